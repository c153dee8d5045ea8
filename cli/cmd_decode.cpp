// ruvo decode SOURCE -o OUT.wav: a decode-only stream of the audio library
// written to a WAV file, 16-bit at the source's own rate and channels.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Commands.h"
#include "wav_out.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::cli {

int RunDecode(const Args& args)
{
    std::string source, out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            out = args[++i];
        else if (!args[i].empty() && args[i][0] == '-')
            return PrintError("decode: unknown option " + args[i]), kExitUsage;
        else if (source.empty())
            source = args[i];
        else
            return PrintError("decode: one SOURCE only"), kExitUsage;
    }
    if (source.empty() || out.empty()) {
        PrintError("usage: ruvo decode SOURCE -o OUT.wav");
        return kExitUsage;
    }
    audio::LoadAddons(WideToUtf8(ProgramFolder() + u"Plugins"));
    const HSTREAM h = audio::OpenAnyFile(source, BASS_STREAM_DECODE);
    if (!h) {
        const int code = BASS_ErrorGetCode();
        PrintError(source + ": " + audio::ErrorText(code) + " (error " + std::to_string(code) + ")");
        return kExitFileFailed;
    }
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(h, &info);
    FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) {
        PrintError(out + ": cannot write the file");
        BASS_StreamFree(h);
        return kExitFileFailed;
    }
    uint8_t header[44];
    WavHeader(header, info.freq, static_cast<uint16_t>(info.chans), 0);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<uint8_t> buf(65536);
    uint64_t total = 0;
    for (DWORD n;
         ok && (n = BASS_ChannelGetData(h, buf.data(), static_cast<DWORD>(buf.size()))) != DWORD(-1);) {
        ok = std::fwrite(buf.data(), 1, n, f) == n;
        total += n;
    }
    BASS_StreamFree(h);
    WavHeader(header, info.freq, static_cast<uint16_t>(info.chans), total);
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, f) == sizeof header;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        PrintError(out + ": write failed");
        return kExitFileFailed;
    }
    return kExitOk;
}

}  // namespace ruvo::cli
