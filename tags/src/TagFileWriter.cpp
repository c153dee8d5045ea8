/*
 * Changes a file through a write guard, either patching bytes where they stand or building a new
 * file. Open has to succeed before the other calls, which work on the guard's file. WriteInPlace
 * saves the bytes it will cover through ReadAt and puts them back on failure, while Rebuild gives
 * ReplaceGuardedFile a function that produces the new content. Both leave the reason of a failure
 * in error_.
 */
#include "TagFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ruvo::tags {

TTagFileWriter::TTagFileWriter(const std::string& utf8Path) : guard_(utf8Path) {}

bool TTagFileWriter::Open()
{
    error_ = guard_.Error();
    return guard_.Ok();
}

int64_t TTagFileWriter::FileSize()
{
    return guard_.File().Size();
}

std::vector<uint8_t> TTagFileWriter::ReadAt(int64_t offset, int64_t count)
{
    std::vector<uint8_t> bytes;
    if (offset < 0 || count <= 0 || guard_.File().Seek(offset, SeekOrigin::Begin) != offset) return bytes;
    bytes.resize(static_cast<size_t>(count));
    const int64_t n = guard_.File().Read(bytes.data(), count);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

bool TTagFileWriter::WriteInPlace(const std::vector<TPatch>& patches, int64_t newSize)
{
    const int64_t oldSize = FileSize();
    std::vector<std::vector<uint8_t>> old;
    for (const TPatch& p : patches) {
        // Only bytes that exist can be saved: a 20-byte patch at 90 in a 100-byte file saves 10,
        // and SetSize removes the rest on failure. Saving ends before the first write, so
        // overlapping patches still save original bytes.
        const int64_t end = std::min(oldSize, p.Offset + int64_t(p.Bytes.size()));
        old.push_back(end > p.Offset ? ReadAt(p.Offset, end - p.Offset) : std::vector<uint8_t>());
    }
    auto writeAt = [&](int64_t offset, const std::vector<uint8_t>& b) {
        if (guard_.File().Seek(offset, SeekOrigin::Begin) != offset) return false;
        return b.empty() ||
               guard_.File().Write(b.data(), static_cast<int64_t>(b.size())) == int64_t(b.size());
    };
    bool ok = true;
    for (const TPatch& p : patches) ok = ok && writeAt(p.Offset, p.Bytes);
    if (ok && newSize >= 0 && newSize != FileSize()) ok = guard_.File().SetSize(newSize);
    if (ok) ok = guard_.File().Flush();
    if (!ok) {
        // Taken before the restore, whose calls can change errno; EIO stands in when no reason was
        // set.
        const int e = errno ? errno : EIO;
        error_ = guard_.Name() + ": " + std::strerror(e);
        for (size_t i = patches.size(); i-- > 0;) writeAt(patches[i].Offset, old[i]);
        guard_.File().SetSize(oldSize);
        guard_.File().Flush();
        errno = e;  // the reason of the failure, not of the restore
    }
    return ok;
}

bool TTagFileWriter::Rebuild(const std::vector<uint8_t>& head, int64_t from, int64_t to,
                             const std::vector<uint8_t>& tail)
{
    // A negative end means up to the end of the file.
    if (to < 0) to = FileSize();
    auto render = [&](TRuvoStream& out) {
        if (!head.empty()) out.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
        if (to > from) {
            if (guard_.File().Seek(from, SeekOrigin::Begin) != from) return false;
            if (out.CopyFrom(guard_.File(), to - from) != to - from) return false;
        }
        if (!tail.empty()) out.WriteBuffer(tail.data(), static_cast<int64_t>(tail.size()));
        return true;
    };
    error_.clear();
    return ReplaceGuardedFile(guard_, render, &error_);
}

}  // namespace ruvo::tags
