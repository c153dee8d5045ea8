// Byte streams: files opened by UTF-16 name, memory, and atomic replacement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

// Raised by ReadBuffer/WriteBuffer when fewer bytes than asked could move.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SeekOrigin { Begin, Current, End };

class TRuvoStream {
public:
    virtual ~TRuvoStream() = default;

    // Bytes actually moved; 0 at the end, -1 on an I/O error.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // The new position, or -1 when the seek failed.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Size();
    // Cuts or extends the stream; false on failure.
    virtual bool SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
    int64_t Remaining();

    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // The bytes of an 8-bit string, no terminator.
    void WriteAnsi(const std::string& text) { WriteBuffer(text.data(), static_cast<int64_t>(text.size())); }
    // A text file's body: in the system code page when ansi, otherwise the
    // FF FE mark followed by the UTF-16LE units.
    void WriteText(const WideString& text, bool ansi);
    // Everything from the position to the end.
    std::vector<uint8_t> ReadAll();
    // Copies count bytes (or to the end when count < 0) from source.
    int64_t CopyFrom(TRuvoStream& source, int64_t count = -1);
};

class TRuvoMemoryStream : public TRuvoStream {
public:
    TRuvoMemoryStream() = default;
    explicit TRuvoMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
    TRuvoMemoryStream(const void* bytes, size_t size)
        : data_(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size)
    {
    }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    bool SetSize(int64_t size) override;

    const std::vector<uint8_t>& Bytes() const { return data_; }
    std::vector<uint8_t>& Bytes() { return data_; }

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

// A stream over a file descriptor. Mode 0xFFFF creates (truncates) the file
// for reading and writing; any other mode opens an existing file, the low two
// bits choosing the access (0 read, 1 write, 2 both). The sharing bits (4-7)
// are accepted; Linux locks are advisory, and every rewrite of a file the
// system owns goes through TRuvoAtomicFileW, so readers never see half a file.
// A failed open leaves Handle() at -1 and raises nothing.
class TRuvoFileStreamW : public TRuvoStream {
public:
    static constexpr uint16_t fmCreate = 0xFFFF;
    static constexpr uint16_t fmOpenRead = 0x0000;
    static constexpr uint16_t fmOpenWrite = 0x0001;
    static constexpr uint16_t fmOpenReadWrite = 0x0002;
    static constexpr uint16_t fmShareDenyNone = 0x0040;

    TRuvoFileStreamW(const WideString& fileName, uint16_t mode);
    TRuvoFileStreamW(const std::string& utf8FileName, uint16_t mode);
    ~TRuvoFileStreamW() override;
    TRuvoFileStreamW(const TRuvoFileStreamW&) = delete;
    TRuvoFileStreamW& operator=(const TRuvoFileStreamW&) = delete;

    // A handle is valid when it is 0 or above.
    int Handle() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override;
    bool SetSize(int64_t size) override;
    bool Flush();
    // True once a read has failed (an I/O error, which readers otherwise
    // meet as the end of the file).
    bool ReadFailed() const { return readFailed_; }

private:
    void Open(const std::string& path, uint16_t mode);
    int fd_ = -1;
    bool readFailed_ = false;
};

// Replaces a file atomically: the bytes go to a temporary in the same folder,
// which Commit() flushes and renames over the target (with the target's
// permissions). The temporary is an unnamed file (O_TMPFILE) where the file
// system allows, named only at Commit, so a killed write leaves nothing; else
// a uniquely named one. Without Commit() the temporary goes and the target is
// untouched. A target that exists without any write permission
// bit is refused, whoever runs the program.
class TRuvoAtomicFileW : public TRuvoStream {
public:
    explicit TRuvoAtomicFileW(const WideString& target);
    explicit TRuvoAtomicFileW(const std::string& utf8Target);
    ~TRuvoAtomicFileW() override;
    TRuvoAtomicFileW(const TRuvoAtomicFileW&) = delete;
    TRuvoAtomicFileW& operator=(const TRuvoAtomicFileW&) = delete;

    bool Valid() const { return fd_ >= 0; }
    // Why the temporary could not be made, or why Commit failed.
    const std::string& Error() const { return error_; }
    // The named temporary; empty while the temporary is an unnamed file.
    const std::string& TempPath() const { return temp_; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override;
    bool SetSize(int64_t size) override;

    bool Commit();
    void Discard();

private:
    void Open(const std::string& target);
    bool LinkUnnamed();
    void SyncFolder();
    std::string target_;
    std::string pattern_;  // "<folder>/.<name>~XXXXXX"
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    bool failed_ = false;
    static constexpr int64_t kWritebackStep = 2 << 20;
    int64_t unflushed_ = 0;  // bytes written since writeback was last started
};

// True when the file exists and has no write permission bit at all (the
// check holds for root too, which access(2) does not).
bool IsReadOnlyFile(const std::string& utf8Path);

// Writes bytes to a file through TRuvoAtomicFileW; false (target untouched) on failure.
bool WriteFileAtomically(const std::string& utf8Path, const void* bytes, size_t size,
                         std::string* error = nullptr);

}  // namespace ruvo
