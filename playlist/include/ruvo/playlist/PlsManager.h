// Playlist files: one handler per format (PLC, PLA, M3U, PLS) reading or
// writing entries one at a time, the program's playlist manager that keeps
// the open handlers, and the load, save and track-list export built on them.
// Handlers parse a stream, so every format is tested from bytes in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/playlist/Playlist.h"

namespace ruvo {

// The playlist formats the manager reads and writes, as a mask list.
inline constexpr const char16_t* kPlaylistFileMasks = u"*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;";

class TCustomPlsManager {
public:
    TCustomPlsManager(const WideString& fileName, bool writing, bool fullPath)
        : FileName(fileName), Writing(writing), FullPath(fullPath)
    {
    }
    virtual ~TCustomPlsManager() = default;
    TCustomPlsManager(const TCustomPlsManager&) = delete;
    TCustomPlsManager& operator=(const TCustomPlsManager&) = delete;

    virtual int EntryCount() const = 0;
    // Read mode: the next entry into `entry` (false after the last one).
    // Write mode: appends `entry`.
    virtual bool TransferEntry(TRuvoPlaylistEntry& entry) = 0;
    // Write mode: appends a copy of the entry's fields; false in read mode.
    virtual bool Append(const TRuvoPlaylistEntry& entry) = 0;
    // Read mode: the next entry itself, or null after the last one.
    virtual std::unique_ptr<TRuvoPlaylistEntry> TakeEntry() = 0;
    // Read mode: parses the playlist; names are resolved against FileName.
    virtual void ReadFrom(TRuvoStream& stream) = 0;
    // Write mode: the bytes of the file made of the entries written so far.
    virtual void WriteTo(TRuvoStream& stream) = 0;

    const WideString FileName;
    const bool Writing;
    const bool FullPath;
    // Read mode: the file could not be read to its end (the entries parsed
    // before the error are kept).
    bool ReadFailed = false;
    // Called for each entry as it is parsed, so its final texts are built
    // while the parse allocates (a big list then reuses the memory it frees).
    std::function<void(TRuvoPlaylistEntry& entry)> OnEntryRead;
};

class TPLC_PlsManager : public TCustomPlsManager {
public:
    using TCustomPlsManager::TCustomPlsManager;
    int EntryCount() const override { return static_cast<int>(Writing ? written_ : parsed_.size()); }
    bool TransferEntry(TRuvoPlaylistEntry& entry) override;
    bool Append(const TRuvoPlaylistEntry& entry) override;
    std::unique_ptr<TRuvoPlaylistEntry> TakeEntry() override;
    void ReadFrom(TRuvoStream& stream) override;
    void WriteTo(TRuvoStream& stream) override;

protected:
    virtual void ReadLine(WideString& line);
    virtual void WriteEntry(const TRuvoPlaylistEntry& entry);
    virtual bool AnsiFile() const { return false; }
    // An 8-bit file always in UTF-8, whatever the system code page.
    virtual bool Utf8File() const { return false; }
    virtual WideString Header() const { return {}; }
    // Appends to what is written: text in the file's encoding, and names
    // too, except that an 8-bit file in UTF-8 holds a name's bytes as they are
    // on the disk.
    void Put(const WideString& text);
    void PutName(const WideString& name);
    std::string EncodeText(const WideString& text) const;
    // The entry's file name as this playlist stores it.
    WideString StoredName(const TRuvoPlaylistEntry& entry) const;
    // Keeps a parsed entry unless it names nothing.
    void Keep(TRuvoPlaylistEntry&& entry);

    std::vector<std::unique_ptr<TRuvoPlaylistEntry>> parsed_;
    size_t next_ = 0;
    WideString out_;     // UTF-16 files
    std::string bytes_;  // 8-bit files
    int written_ = 0;
};

class TPLA_PlsManager : public TPLC_PlsManager {
public:
    using TPLC_PlsManager::TPLC_PlsManager;

protected:
    void ReadLine(WideString& line) override;
    void WriteEntry(const TRuvoPlaylistEntry& entry) override;
};

// M3U in the system code page, or ".m3u8" (utf8) always in UTF-8.
class TM3U_PlsManager : public TPLC_PlsManager {
public:
    TM3U_PlsManager(const WideString& fileName, bool writing, bool fullPath, bool utf8 = false)
        : TPLC_PlsManager(fileName, writing, fullPath), utf8_(utf8)
    {
    }
    void ReadFrom(TRuvoStream& stream) override;

protected:
    void ReadLine(WideString& line) override;
    void WriteEntry(const TRuvoPlaylistEntry& entry) override;
    bool AnsiFile() const override { return true; }
    bool Utf8File() const override { return utf8_; }
    WideString Header() const override { return u"#EXTM3U\r\n"; }

private:
    const bool utf8_;
    WideString pending_;  // the last "#EXTINF" information, carried forward
};

class TPLS_PlsManager : public TPLC_PlsManager {
public:
    using TPLC_PlsManager::TPLC_PlsManager;
    void ReadFrom(TRuvoStream& stream) override;

protected:
    void WriteEntry(const TRuvoPlaylistEntry& entry) override;
    bool AnsiFile() const override { return true; }
    WideString Header() const override;
};

// XSPF: tracks with their first location (a URI), title, creator, album and
// duration; written in UTF-8 with locations as URIs.
class TXSPF_PlsManager : public TPLC_PlsManager {
public:
    using TPLC_PlsManager::TPLC_PlsManager;
    void ReadFrom(TRuvoStream& stream) override;
    void WriteTo(TRuvoStream& stream) override;
    // For the parser: a finished track.
    void KeepParsed(TRuvoPlaylistEntry&& entry);

protected:
    void WriteEntry(const TRuvoPlaylistEntry& entry) override;
};

// A handler for the file's extension (compared ignoring case), or null.
std::unique_ptr<TCustomPlsManager> CreatePlsHandler(const WideString& fileName, bool writing, bool fullPath);

class TRuvoPlaylistManager {
public:
    static constexpr int kMaxHandlers = 10;

    // The extension is one of "*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;",
    // ignoring case.
    static bool IsPlaylistFile(WideStringView name);

    // A handler with the whole file read, or null for another extension, a
    // file that cannot be opened, or when all slots are taken.
    TCustomPlsManager* OpenRead(const WideString& fileName, int& count,
                                std::function<void(TRuvoPlaylistEntry& entry)> onEntryRead = {});
    TCustomPlsManager* OpenWrite(const WideString& fileName, bool fullPath);
    // Reads the next entry or writes one; a negative duration becomes 0.
    bool TransferEntry(TCustomPlsManager* handler, TRuvoPlaylistEntry* entry);
    // Reads the next entry as a new object (null after the last).
    std::unique_ptr<TRuvoPlaylistEntry> TakeEntry(TCustomPlsManager* handler);
    // Writes an entry without changing it.
    bool WriteEntry(TCustomPlsManager* handler, const TRuvoPlaylistEntry& entry);
    // Frees the handler. A writing handler replaces its file atomically
    // first: false when that failed (the old file is then untouched).
    bool Close(TCustomPlsManager* handler);

private:
    int SlotOf(const TCustomPlsManager* handler) const;
    TCustomPlsManager* Store(std::unique_ptr<TCustomPlsManager> handler);
    mutable std::mutex lock_;
    std::unique_ptr<TCustomPlsManager> slots_[kMaxHandlers];
};

TRuvoPlaylistManager& PlaylistManager();

// Progress of loading, saving and exporting: text and percent, then -1 when
// done. The window layer shows a dialog; by default nothing is shown.
using TPlaylistProgressHook = std::function<void(const WideString& text, int percent)>;
void SetPlaylistProgressHook(TPlaylistProgressHook hook);

// Appends the playlist's entries; returns how many were read, or -1 when the
// file could not be read (missing, not a playlist, a read error), which an
// empty playlist (0) never is.
int LoadPlaylist(const WideString& fileName, TPlaylistItems& items, bool withEntries);
// Reads the playlist's entries straight into a document at the position (-1
// appends), as AddList does; returns how many were read, or -1 as above.
int LoadPlaylistInto(const WideString& fileName, TRuvoPlaylist& playlist, int position, bool scan);
// 1 when the file was written, 0 otherwise (the old file then stays).
int SavePlaylist(const WideString& fileName, const TRuvoPlaylist& playlist, bool silent);
int SaveEntries(const WideString& fileName, const std::vector<const TRuvoPlaylistEntry*>& entries,
                bool fullPath, bool silent);
// A numbered track list, text or HTML, in the system code page; the file
// name's extension becomes ".txt" or ".html". False when it cannot be written.
bool ExportTrackList(const WideString& fileName, const std::vector<const TRuvoPlaylistEntry*>& entries,
                     bool html);
// The text ExportTrackList writes.
WideString TrackListText(const std::vector<const TRuvoPlaylistEntry*>& entries, bool html);

}  // namespace ruvo
