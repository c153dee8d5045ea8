// Helpers of the skin tests: one offscreen QApplication per program, and a
// small package writer, so every package a test reads is made by the test.
#pragma once

#include <zlib.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::skins::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ruvo_skins_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every static of the test program.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct PackEntry {
    std::string Name;
    std::vector<uint8_t> Data;
    // Method 0: the sizes written into the header, when a test wants them to lie.
    std::optional<int32_t> DeclaredSize = {}, DeclaredCompressed = {};
};

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

inline void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

inline void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    std::string n = name.substr(0, 31);
    out.insert(out.end(), n.begin(), n.end());
    out.insert(out.end(), 32 - n.size(), 0);
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, int level = 9)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level);
    out.resize(size);
    return out;
}

// A whole package; the entry count written may differ from the entries'.
inline std::vector<uint8_t> WritePackage(int method, const std::vector<PackEntry>& entries,
                                         const std::string& name = "Test skin",
                                         const std::string& author = "Tests",
                                         std::optional<int32_t> count = {})
{
    std::vector<uint8_t> out = Bytes("RSKN");
    out.push_back(static_cast<uint8_t>(method));
    PutName(out, name);
    PutName(out, author);
    out.insert(out.end(), 3, 0);
    PutI32(out, count.value_or(static_cast<int32_t>(entries.size())));
    if (method == 2) {
        std::vector<uint8_t> area;
        for (const PackEntry& e : entries) {
            PutName(area, e.Name);
            PutI32(area, e.DeclaredSize.value_or(static_cast<int32_t>(e.Data.size())));
            area.insert(area.end(), e.Data.begin(), e.Data.end());
        }
        const std::vector<uint8_t> packed = Deflate(area);
        out.insert(out.end(), packed.begin(), packed.end());
        return out;
    }
    int32_t offset = 0;
    for (const PackEntry& e : entries) {
        const std::vector<uint8_t> packed = Deflate(e.Data);
        PutName(out, e.Name);
        PutI32(out, offset);
        PutI32(out, e.DeclaredSize.value_or(static_cast<int32_t>(e.Data.size())));
        PutI32(out, e.DeclaredCompressed.value_or(static_cast<int32_t>(packed.size())));
        out.insert(out.end(), packed.begin(), packed.end());
        offset += static_cast<int32_t>(packed.size());
    }
    return out;
}

inline std::vector<uint8_t> AliasRecord(const std::string& alias, const std::string& target)
{
    std::vector<uint8_t> out;
    PutName(out, alias);
    PutName(out, target);
    return out;
}

// A 24-bit BMP of an image.
inline std::vector<uint8_t> Bmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.convertToFormat(image.format() == QImage::Format_Mono ? QImage::Format_Mono : QImage::Format_RGB888)
        .save(&buf, "BMP");
    return {bytes.begin(), bytes.end()};
}

}  // namespace ruvo::skins::test
