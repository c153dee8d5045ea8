// TURLThread.Execute.
#include "UrlThread.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ruvo/audio/IcyMeta.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/playback/SourceFunctions.h"

namespace ruvo::playback {

namespace {

using namespace std::chrono_literals;

constexpr size_t kMaxPlaylistBytes = 1 << 20;
constexpr QWORD kPreBufferBytes = 32000;

void OnDownload(const void* buffer, DWORD length, void* user)
{
    // Sound data comes with a length; status lines come with 0.
    if (length != 0 || !buffer) return;
    RadioStatusText(reinterpret_cast<uintptr_t>(user), static_cast<const char*>(buffer));
}

void OnTitle(HSYNC, DWORD channel, DWORD, void* user)
{
    if (const auto title = StationTitle(channel))
        RadioTitleChanged(reinterpret_cast<uintptr_t>(user), channel, *title);
}

// The extension for the temporary file: the address's own when it is a
// plain one (the reader is chosen by it).
// The address without its query and fragment, whose extension says what it
// names ("station.pls?x=1" is a station list).
WideString AddressPath(const WideString& url)
{
    return url.substr(0, url.find_first_of(u"?#"));
}

std::string PlaylistExtension(const WideString& url)
{
    std::string ext = WideToUtf8(WideLowerCase(WideExtractFileExt(AddressPath(url))));
    if (ext.size() < 2 || ext.size() > 6) return ".pls";
    for (size_t i = 1; i < ext.size(); ++i)
        if (!((ext[i] >= 'a' && ext[i] <= 'z') || (ext[i] >= '0' && ext[i] <= '9'))) return ".pls";
    return ext;
}

// Downloads the playlist to a temporary file of its own and takes its first
// address; false when the download failed.
bool ResolvePlaylist(TURLJob& job)
{
    const WideString url = Utf8ToWide(job.URL);
    const std::string ext = PlaylistExtension(url);
    std::string name = WideToUtf8(TempFolder()) + "ruvo-playlist-XXXXXX" + ext;
    const int fd = mkstemps(name.data(), static_cast<int>(ext.size()));
    if (fd < 0) return false;
    const bool ok = DownloadToFile(job.URL, fd, job.Settings, job.Abort, kMaxPlaylistBytes);
    std::string bytes;
    if (ok && lseek(fd, 0, SEEK_SET) == 0) {
        char b[8192];
        for (ssize_t n; (n = ::read(fd, b, sizeof b)) > 0;) bytes.append(b, static_cast<size_t>(n));
    }
    ::close(fd);
    ::unlink(name.c_str());
    if (!ok) return false;
    const WideString first = FirstAddressOfPlaylist(bytes, Utf8ToWide(ext));
    if (!first.empty()) job.URL = WideToUtf8(first);
    return true;
}

// Waits until the pre-buffer holds 32000 bytes beyond what the decoder took,
// or what the library pre-buffered when that is less: at a low bit rate
// 32000 bytes are more sound (8 s at 32 kbit/s) than the PreBuf setting asks.
// Ends early on abort, when the transfer failed (its error code), or when
// nothing arrived for the time-out: a live stream has then failed (40), a
// file of known length has simply arrived whole.
int WaitForPreBuffer(TURLJob& job)
{
    const auto timeout = std::chrono::milliseconds(job.Settings.TimeOut > 0 ? job.Settings.TimeOut : 5000);
    QWORD last = 0;
    auto progress = std::chrono::steady_clock::now();
    const QWORD prebuf = BASS_StreamGetFilePosition(job.Stream, BASS_FILEPOS_RUVO_PREBUF);
    const QWORD enough =
        prebuf != static_cast<QWORD>(-1) ? std::min(kPreBufferBytes, prebuf) : kPreBufferBytes;
    while (!job.Abort) {
        const QWORD downloaded = BASS_StreamGetFilePosition(job.Stream, BASS_FILEPOS_DOWNLOAD);
        const QWORD decoded = BASS_StreamGetFilePosition(job.Stream, BASS_FILEPOS_CURRENT);
        if (downloaded == static_cast<QWORD>(-1) || decoded == static_cast<QWORD>(-1)) return 0;
        if (downloaded >= decoded && downloaded - decoded >= enough) return 0;
        const QWORD error = BASS_StreamGetFilePosition(job.Stream, BASS_FILEPOS_RUVO_ERROR);
        if (error != 0 && error != static_cast<QWORD>(-1)) return static_cast<int>(error);
        const auto now = std::chrono::steady_clock::now();
        if (downloaded != last) {
            last = downloaded;
            progress = now;
        } else if (now - progress >= timeout) {
            return BASS_ChannelGetLength(job.Stream) == static_cast<QWORD>(-1) ? BASS_ERROR_TIMEOUT : 0;
        }
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

void Execute(TURLJob& job)
{
    if (SourceClass(AddressPath(Utf8ToWide(job.URL))) == 2) {
        job.Post(rnConnecting, {});
        if (!ResolvePlaylist(job)) {
            job.Code = BASS_ERROR_NONET;
            job.Post(rnFailed, {});
            return;
        }
        if (job.Abort) return;
    }
    ApplyNetworkSettings(job.Settings);
    job.Post(rnConnecting, {});

    void* sink = reinterpret_cast<void*>(job.SinkId);
    // The abort flag ends the connect itself, not only the waits around it.
    job.Stream = BASS_RuvoStreamCreateURLAbortable(job.URL.c_str(), 0, BASS_STREAM_STATUS, &OnDownload, sink,
                                                   job.Abort.Word());
    job.Code = BASS_ErrorGetCode();
    if (!job.Stream && job.Abort) return;  // given up, not failed: no notice
    if (!job.Stream && (job.Code == BASS_ERROR_FILEFORM || job.Code == BASS_ERROR_CODEC)) {
        job.Stream = BASS_WMA_StreamCreateFile(FALSE, job.URL.c_str(), 0, 0, 0);
        // The first error tells more than the second attempt's.
        if (job.Stream) job.Code = 0;
    }
    if (!job.Stream) {
        if (job.Code == 0) job.Code = BASS_ERROR_UNKNOWN;
        job.Post(rnFailed, {});
        return;
    }
    if (const int error = WaitForPreBuffer(job); error != 0 || job.Abort) {
        BASS_StreamFree(job.Stream);
        job.Stream = 0;
        job.Code = error;
        if (error) job.Post(rnFailed, {});
        return;
    }
    const char* tags = BASS_ChannelGetTags(job.Stream, BASS_TAG_ICY);
    if (!tags || !*tags) tags = BASS_ChannelGetTags(job.Stream, BASS_TAG_HTTP);
    ApplyStationHeaders(tags, static_cast<size_t>(-1), job.Info);
    BASS_CHANNELINFO ci{};
    if (BASS_ChannelGetInfo(job.Stream, &ci)) {
        job.Info.Numbers.SampleRate = ci.freq;
        job.Info.Numbers.Channels = static_cast<uint8_t>(ci.chans);
    }
    job.Info.SetText(slFileName, Utf8ToWide(job.URL));
    BASS_ChannelSetSync(job.Stream, BASS_SYNC_META, 0, &OnTitle, sink);
    BASS_ChannelSetSync(job.Stream, BASS_SYNC_OGG_CHANGE, 0, &OnTitle, sink);
    if (job.Abort) {
        BASS_StreamFree(job.Stream);
        job.Stream = 0;
    }
}

}  // namespace

std::optional<WideString> StationTitle(HCHANNEL channel)
{
    // In-band titles are in the station's own 8-bit charset; Vorbis
    // comments are UTF-8.
    const char* meta = BASS_ChannelGetTags(channel, BASS_TAG_META);
    if (const auto title = meta ? audio::StreamTitleOf(meta) : std::nullopt) return AnsiToWide(*title);
    if (const auto title = audio::OggStreamTitleOf(BASS_ChannelGetTags(channel, BASS_TAG_OGG)))
        return Utf8ToWide(*title);
    return std::nullopt;
}

void ApplyNetworkSettings(const TRuvoStreamingSettings& settings)
{
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, static_cast<DWORD>(std::max(settings.PreBuf, 0)));
    BASS_SetConfig(BASS_CONFIG_NET_PREBUF, static_cast<DWORD>(std::max(settings.PreBuf, 0)));
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, static_cast<DWORD>(std::max(settings.TimeOut, 0)));
    const std::string proxy = WideToUtf8(settings.Proxy);
    BASS_SetConfigPtr(BASS_CONFIG_NET_PROXY, proxy.empty() ? nullptr : proxy.c_str());
}

void RunURLThread(TURLJob& job)
{
    try {
        Execute(job);
    } catch (...) {
        // Nothing may leave the thread; what was made is dropped.
        if (job.Stream) BASS_StreamFree(job.Stream);
        job.Stream = 0;
        job.Code = BASS_ERROR_MEM;
    }
    job.Finished.store(true, std::memory_order_release);
}

}  // namespace ruvo::playback
