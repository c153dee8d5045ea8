// Builds the default skin package from its sources: renders the SVG drawings
// into bitmaps at 1x and 2x and packs them with the descriptions and the font.
// A build tool only; the program itself just reads packages.
//
//   ruvo_skin_packer MANIFEST OUTDIR
//
// writes OUTDIR/default.rskn and the loose resources OUTDIR/tray.ini and
// OUTDIR/imglist.bmp that the program also embeds.
#include <cstdio>
#include <cstring>
#include <vector>

#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>

namespace {

// One record of the package. The order of the vector is the order in the packed area, and the data
// stays uncompressed until Pack().
struct Entry {
    QByteArray name;
    QByteArray data;
};

// Ends the process at once, so callers need no error path and code after a failed check can rely
// on it. std::exit does not unwind main(), so its local objects are not destroyed.
[[noreturn]] void Fail(const QString& text)
{
    std::fprintf(stderr, "ruvo_skin_packer: %s\n", qPrintable(text));
    std::exit(1);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Fail(path + ": cannot be read");
    return f.readAll();
}

// The 2x image is drawn anew from the vectors rather than enlarged: a drawing of 16 x 16 gives 32
// x 32 pixels at scale 2.
QImage Render(const QString& svg, int scale)
{
    QSvgRenderer r(svg);
    if (!r.isValid()) Fail(svg + ": not a valid SVG drawing");
    QImage img(r.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, places the drawing leaves bare would
    // have random alpha.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p);
    p.end();
    // Back to straight alpha, because KeyedBmp() weights the colours by alpha itself;
    // premultiplied ones would be darkened twice.
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Skin bitmaps have no alpha: what is drawn more than half becomes opaque
// over the matte colour, the rest becomes the magenta key.
QByteArray KeyedBmp(const QImage& argb, QColor matte)
{
    QImage out(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Rows are fetched one by one because QImage may pad each to a 4-byte boundary.
        uchar* o = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb px = in[x];
            const int a = qAlpha(px);
            int r = 255, g = 0, b = 255;
            // Alpha 127 still becomes the key, 128 is blended: red 200 over a black matte gives
            // 200 * 128 / 255 = 100.
            if (a >= 128) {
                r = (qRed(px) * a + matte.red() * (255 - a)) / 255;
                g = (qGreen(px) * a + matte.green() * (255 - a)) / 255;
                b = (qBlue(px) * a + matte.blue() * (255 - a)) / 255;
                // The key colour itself must not appear by accident.
                if (r == 255 && g == 0 && b == 255) g = 1;
            }
            o[3 * x] = static_cast<uchar>(r);
            o[3 * x + 1] = static_cast<uchar>(g);
            o[3 * x + 2] = static_cast<uchar>(b);
        }
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!out.save(&buf, "BMP")) Fail("a bitmap cannot be written");
    return bytes;
}

// A one-bit mask: black where the drawing covers, white (the key) elsewhere.
QByteArray MonoBmp(const QImage& argb)
{
    QImage out(argb.size(), QImage::Format_Mono);
    out.setColor(0, qRgb(0, 0, 0));
    out.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // On a one-bit image setPixel() takes an index into the two colours above. The threshold
        // is the one KeyedBmp() uses, so a mask and a bitmap of the same drawing share their
        // edges.
        for (int x = 0; x < argb.width(); ++x) out.setPixel(x, y, qAlpha(in[x]) >= 128 ? 0 : 1);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!out.save(&buf, "BMP")) Fail("a mask cannot be written");
    return bytes;
}

QByteArray TwoX(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return name.left(dot) + "@2x" + name.mid(dot);
}

// Shifting writes the low byte first on any host: 300 (0x12C) becomes 2C 01 00 00. The unsigned
// cast keeps the bit pattern of negative values.
void PutI32(QByteArray& out, int32_t v)
{
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Writes exactly 32 bytes. Refusing a length of 32 guarantees at least one closing zero, so
// "main.bmp" is followed by 24 of them.
void PutName(QByteArray& out, const QByteArray& name)
{
    if (name.size() >= 32) Fail("entry name too long: " + QString::fromLatin1(name));
    out.append(name);
    out.append(QByteArray(32 - name.size(), '\0'));
}

// Method 2: the whole entry area as one zlib stream.
QByteArray Pack(const QByteArray& skinName, const QByteArray& author, const std::vector<Entry>& entries)
{
    QByteArray area;
    // Records follow each other without padding, 36 bytes of name and length before the data, so a
    // 100-byte entry takes 136.
    for (const Entry& e : entries) {
        PutName(area, e.name);
        PutI32(area, static_cast<int32_t>(e.data.size()));
        area.append(e.data);
    }
    // compress2() takes the buffer's capacity in packedSize and leaves the real length there,
    // which is why only that many bytes are appended below.
    uLongf packedSize = compressBound(static_cast<uLong>(area.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(area.constData()),
                  static_cast<uLong>(area.size()), 9) != Z_OK)
        Fail("zlib failed");
    // The header stays uncompressed and comes to kHeaderSize: 4 + 1 + 32 + 32 + 3 + 4 = 76 bytes.
    QByteArray out("RSKN");
    out.append('\x02');
    PutName(out, skinName);
    PutName(out, author);
    out.append(QByteArray(3, '\0'));
    PutI32(out, static_cast<int32_t>(entries.size()));
    out.append(reinterpret_cast<const char*>(packed.data()), static_cast<qsizetype>(packedSize));
    return out;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) Fail(path + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication, which picks its platform plugin when constructed;
    // "offscreen" lets the build run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application exists, since Qt takes the options it knows out of argc and
    // argv.
    if (argc != 3) Fail("usage: ruvo_skin_packer MANIFEST OUTDIR");
    const QString manifest = QString::fromLocal8Bit(argv[1]);
    // Source paths in the manifest are relative to its own folder, while OUTDIR is relative to the
    // working directory.
    const QDir src = QFileInfo(manifest).absoluteDir();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QSettings ini(manifest, QSettings::IniFormat);

    const QColor matte(ini.value("Package/Matte", "#000000").toString());
    std::vector<Entry> entries;
    QByteArray trayIni, imglist;

    // Returns a section as pairs of entry name and value, sorted so that the order in the package
    // depends on the keys alone. endGroup() must follow, or later look-ups such as "Package/Name"
    // would be prefixed with the section.
    auto group = [&](const char* name) {
        ini.beginGroup(name);
        QStringList keys = ini.childKeys();
        keys.sort();
        std::vector<std::pair<QByteArray, QString>> items;
        for (const QString& k : keys) items.emplace_back(k.toLatin1(), ini.value(k).toString());
        ini.endGroup();
        return items;
    };
    for (const auto& [name, file] : group("Bitmaps")) {
        for (int scale : {1, 2}) {
            const QByteArray bmp = KeyedBmp(Render(src.filePath(file), scale), matte);
            entries.push_back({scale == 1 ? name : TwoX(name), bmp});
            if (scale == 1 && name == "imglist.bmp") imglist = bmp;
        }
    }
    for (const auto& [name, file] : group("Masks"))
        for (int scale : {1, 2})
            entries.push_back({scale == 1 ? name : TwoX(name), MonoBmp(Render(src.filePath(file), scale))});
    for (const auto& [name, file] : group("Files")) {
        entries.push_back({name, ReadFile(src.filePath(file))});
        if (name == "tray.ini") trayIni = entries.back().data;
    }
    // Each link is two name fields, alias then target, which makes the 64 bytes of
    // kAliasRecordSize.
    QByteArray links;
    for (const auto& [alias, target] : group("Links")) {
        PutName(links, alias);
        PutName(links, target.toLatin1());
    }
    if (!links.isEmpty()) entries.push_back({"links.system", links});

    const QByteArray package = Pack(ini.value("Package/Name").toString().toLatin1(),
                                    ini.value("Package/Author").toString().toLatin1(), entries);
    // Reached only after everything is rendered and packed, so an earlier failure leaves OUTDIR
    // untouched. mkpath(".") creates the folder itself and its parents.
    out.mkpath(".");
    Write(out.filePath("default.rskn"), package);
    // When the manifest lists no such entry the bytes are empty, and an empty file is written.
    Write(out.filePath("tray.ini"), trayIni);
    Write(out.filePath("imglist.bmp"), imglist);
    return 0;
}
