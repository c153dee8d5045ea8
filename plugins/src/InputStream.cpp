#include "ruvo/plugins/InputStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Posting.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/PluginItem.h"

namespace ruvo {

namespace {

bool Low(RUVO_BOOL b)
{
    return (b & 0xFF) != 0;
}

// The list of open plug-in streams. The user data of each library stream is
// its TRuvoInputStream; callbacks look it up here and hold a reference while
// they run, so a stream released meanwhile stays valid until they return.
std::mutex g_listMutex;
std::vector<std::shared_ptr<TRuvoInputStream>> g_streams;

std::shared_ptr<TRuvoInputStream> FindByObject(void* user)
{
    std::lock_guard lock(g_listMutex);
    for (const auto& s : g_streams)
        if (s.get() == user) return s;
    return nullptr;
}

std::shared_ptr<TRuvoInputStream> FindByChannel(uint32_t channel)
{
    std::lock_guard lock(g_listMutex);
    for (const auto& s : g_streams)
        if (channel && s->Channel == channel) return s;
    return nullptr;
}

void Remove(TRuvoInputStream* stream)
{
    std::lock_guard lock(g_listMutex);
    std::erase_if(g_streams, [&](const auto& s) { return s.get() == stream; });
}

DWORD DataProc(HSTREAM, void* buffer, DWORD length, void* user)
{
    const auto s = FindByObject(user);
    if (!s) return BASS_STREAMPROC_END;
    std::lock_guard lock(s->Lock);
    if (s->Closed) return BASS_STREAMPROC_END;
    const int32_t room = static_cast<int32_t>(std::min<DWORD>(length, 0x7FFFFFFF));
    int32_t got = room;
    const bool more = Low(s->Record->Read(s->Handle, buffer, &got));
    if (got < 0 || got > room) {
        s->BadSize = true;  // reported after the fact; the stream ends here
        return BASS_STREAMPROC_END;
    }
    // Bytes delivered with "no more" still count. Nothing delivered is the
    // end too: a player plug-in has no way to say "not yet".
    if (!more || got == 0) return static_cast<DWORD>(got) | BASS_STREAMPROC_END;
    return static_cast<DWORD>(got);
}

QWORD LengthProc(HSTREAM, void* user)
{
    const auto s = FindByObject(user);
    if (!s || !s->Record->GetLength) return 0;
    std::lock_guard lock(s->Lock);
    if (s->Closed) return 0;
    int64_t length = 0, second = 0;
    s->Record->GetLength(s->Handle, &length, &second);
    return length > 0 ? static_cast<QWORD>(length) : 0;
}

// A negative result refuses the seek and leaves the position; otherwise the
// plug-in says where it got to, which may differ from the position asked.
QWORD SeekProc(HSTREAM, QWORD pos, void* user)
{
    constexpr QWORD kRefused = static_cast<QWORD>(-1);
    const auto s = FindByObject(user);
    if (!s || !s->Record->Seek || pos > static_cast<QWORD>(INT64_MAX)) return kRefused;
    std::lock_guard lock(s->Lock);
    if (s->Closed) return kRefused;
    const int64_t reached = s->Record->Seek(s->Handle, static_cast<int64_t>(pos));
    return reached < 0 ? kRefused : static_cast<QWORD>(reached);
}

void ReleaseProc(HSTREAM, void* user)
{
    const auto s = FindByObject(user);
    if (!s) return;
    Remove(s.get());
    std::lock_guard lock(s->Lock);  // waits for a callback that is running
    if (!s->Closed) {
        s->Closed = true;
        s->Record->Close(s->Handle);
    }
    if (s->BadSize) {
        // Any thread may free a channel; messages belong to the main thread.
        const WideString text =
            s->Path + u": the player plug-in delivered more bytes than asked for; the stream ended";
        PostToMainThread([text] { PluginMessage(text); });
    }
}

const BASS_STREAMFUNCS kFuncs = {DataProc, LengthProc, nullptr, nullptr, ReleaseProc, SeekProc};

}  // namespace

WideString InfoText(const void* field, size_t width)
{
    // Packed fields may be unaligned: copied out unit by unit.
    const auto* bytes = static_cast<const unsigned char*>(field);
    WideString text;
    for (size_t i = 0; i < width; ++i) {
        char16_t c;
        std::memcpy(&c, bytes + 2 * i, 2);
        if (!c) break;
        text += c;
    }
    return text;
}

TRuvoFileInfoRecord EmptyFileInfo()
{
    TRuvoFileInfoRecord r;
    std::memset(&r, 0, sizeof r);
    r.Size = RUVO_FILEINFO_SIZE;
    return r;
}

void CopyFileInfo(const TRuvoFileInfoRecord& info, TRuvoPlaylistEntry& entry)
{
    const WideString artist = InfoText(info.Artist, 32), album = InfoText(info.Album, 32),
                     genre = InfoText(info.Genre, 12), year = InfoText(info.Year, 12),
                     title = InfoText(info.Title, 32);
    entry.SetTexts(
        {{slArtist, artist}, {slAlbum, album}, {slGenre, genre}, {slYear, year}, {slTitle, title}});
    TFullInfoNumbers& n = entry.Numbers;
    n.Channels = info.Channels;
    n.Rating = static_cast<uint8_t>(info.Rating & 0xFF);
    n.Bitrate = info.Bitrate;
    n.Duration = info.Duration;
    n.SampleRate = info.SampleRate;
    n.FileSize = static_cast<int64_t>(info.FileSize);
    n.Track = static_cast<int32_t>(info.Track);
}

bool PlayerFileInfo(const TRuvoPlayerRecord* record, const WideString& path, TRuvoPlaylistEntry& entry)
{
    if (!record || !record->GetFileInfo) return false;
    TRuvoFileInfoRecord info = EmptyFileInfo();
    if (!Low(record->GetFileInfo(path.c_str(), &info))) return false;
    if (info.Size != RUVO_FILEINFO_SIZE) {
        PluginMessage(path + u": the player plug-in changed the size of the file information record");
        return false;
    }
    CopyFileInfo(info, entry);
    return true;
}

uint32_t CreatePlayerStream(const TRuvoPlayerRecord* record, const WideString& path,
                            TRuvoPlaylistEntry& entry, uint32_t flags)
{
    if (!record) return 0;
    TRuvoPlayerFormat format{};
    TRuvoFileInfoRecord info = EmptyFileInfo();
    const RUVO_HANDLE h = record->Open(path.c_str(), &format, &info);
    if (!h) return 0;
    if (format.SampleRate < 100 || format.SampleRate > 768000 || format.Channels < 1 ||
        format.Channels > 32 || info.Size != RUVO_FILEINFO_SIZE) {
        PluginMessage(path + u": the player plug-in reported an unusable format");
        record->Close(h);
        return 0;
    }
    CopyFileInfo(info, entry);

    auto stream = std::make_shared<TRuvoInputStream>(record, h, path);
    {
        // Listed before the library can call back.
        std::lock_guard lock(g_listMutex);
        g_streams.push_back(stream);
    }
    const DWORD streamFlags =
        (flags & ~(BASS_SAMPLE_FLOAT | BASS_SAMPLE_8BITS | BASS_UNICODE)) | BASS_STREAM_AUTOFREE;
    const HSTREAM channel =
        BASS_StreamCreateUser(static_cast<DWORD>(format.SampleRate), static_cast<DWORD>(format.Channels),
                              streamFlags, &kFuncs, stream.get());
    if (!channel) {
        // The library does not call the release of a stream it did not make,
        // so the handle is closed here; the flag keeps that to once either way.
        Remove(stream.get());
        std::lock_guard lock(stream->Lock);
        if (!stream->Closed) {
            stream->Closed = true;
            record->Close(h);
        }
        return 0;
    }
    {
        std::lock_guard lock(g_listMutex);
        stream->Channel = channel;
    }
    SetPluginStreamPaused(channel, false);
    return channel;
}

bool SetPluginStreamPaused(uint32_t channel, bool paused)
{
    const auto s = FindByChannel(channel);
    if (!s) return false;
    std::lock_guard lock(s->Lock);
    if (s->Closed) return false;
    if (s->Record->SetPaused) s->Record->SetPaused(s->Handle, paused ? 1 : 0);
    return true;
}

bool IsPluginStream(uint32_t channel)
{
    return FindByChannel(channel) != nullptr;
}

int FreePluginStreamsOf(const TRuvoPlayerRecord* record)
{
    std::vector<uint32_t> channels;
    {
        std::lock_guard lock(g_listMutex);
        for (const auto& s : g_streams)
            if (s->Record == record && s->Channel) channels.push_back(s->Channel);
    }
    // Outside the list's lock: freeing calls the release callback.
    int freed = 0;
    for (const uint32_t ch : channels) freed += BASS_StreamFree(ch) ? 1 : 0;
    return freed;
}

int PluginStreamCount()
{
    std::lock_guard lock(g_listMutex);
    return static_cast<int>(g_streams.size());
}

}  // namespace ruvo
