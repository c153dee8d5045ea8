// Bounds-checked reading of on-disk structures from a byte span. A read past
// the end yields zeros and marks the reader failed, so parsers can read a
// whole header and check ok() once instead of testing every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ruvo::tags {

inline uint16_t GetU16LE(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint16_t GetU16BE(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t GetU24BE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
inline uint32_t GetU32LE(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t GetU32BE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint64_t GetU64LE(const uint8_t* p)
{
    return uint64_t(GetU32LE(p)) | (uint64_t(GetU32LE(p + 4)) << 32);
}
// Four 7-bit groups, most significant first (ID3v2 sizes).
inline uint32_t GetSyncsafe32(const uint8_t* p)
{
    return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) | (uint32_t(p[2] & 0x7F) << 7) |
           uint32_t(p[3] & 0x7F);
}

inline void PutU32BE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
inline void PutU32LE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}
inline void PutSyncsafe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t((v >> 21) & 0x7F), p[1] = uint8_t((v >> 14) & 0x7F), p[2] = uint8_t((v >> 7) & 0x7F),
    p[3] = uint8_t(v & 0x7F);
}

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool ok() const { return !failed_; }
    bool atEnd() const { return pos_ >= size_; }
    const uint8_t* current() const { return data_ + pos_; }

    // Moves to an absolute position; a position past the end fails and stops at the end.
    bool seek(size_t pos)
    {
        if (pos > size_) return fail();
        pos_ = pos;
        return true;
    }
    bool skip(size_t count)
    {
        if (count > remaining()) return fail();
        pos_ += count;
        return true;
    }

    uint8_t u8() { return take(1) ? data_[pos_ - 1] : 0; }
    uint16_t u16le() { return take(2) ? GetU16LE(data_ + pos_ - 2) : 0; }
    uint16_t u16be() { return take(2) ? GetU16BE(data_ + pos_ - 2) : 0; }
    uint32_t u24be() { return take(3) ? GetU24BE(data_ + pos_ - 3) : 0; }
    uint32_t u32le() { return take(4) ? GetU32LE(data_ + pos_ - 4) : 0; }
    uint32_t u32be() { return take(4) ? GetU32BE(data_ + pos_ - 4) : 0; }
    uint64_t u64le() { return take(8) ? GetU64LE(data_ + pos_ - 8) : 0; }
    uint32_t syncsafe32() { return take(4) ? GetSyncsafe32(data_ + pos_ - 4) : 0; }

    // The next count bytes; an empty span (and failure) when fewer remain.
    std::span<const uint8_t> bytes(size_t count)
    {
        if (!take(count)) return {};
        return {data_ + pos_ - count, count};
    }
    std::string str(size_t count)
    {
        auto b = bytes(count);
        return std::string(b.begin(), b.end());
    }
    // Up to count bytes: what remains when fewer are there (no failure).
    std::span<const uint8_t> bytesUpTo(size_t count)
    {
        size_t n = count < remaining() ? count : remaining();
        pos_ += n;
        return {data_ + pos_ - n, n};
    }

private:
    bool fail()
    {
        failed_ = true;
        pos_ = size_;
        return false;
    }
    bool take(size_t count)
    {
        if (count > remaining()) return fail();
        pos_ += count;
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace ruvo::tags
