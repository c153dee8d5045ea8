// ruvo play [--device default|null|wav:PATH|N] [--json] FILE...: plays the
// files one after another through the audio library.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "Commands.h"
#include "ruvo/audio/IcyMeta.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"

namespace ruvo::cli {

namespace {

std::string JsonString(const std::string& s)
{
    std::string o = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            o += '\\', o += static_cast<char>(c);
        else if (c == '\n')
            o += "\\n";
        else if (c == '\r')
            o += "\\r";
        else if (c == '\t')
            o += "\\t";
        else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
        } else
            o += static_cast<char>(c);
    }
    return o + "\"";
}

struct EndWait {
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
};

void OnEnd(HSYNC, DWORD, DWORD, void* user)
{
    auto* w = static_cast<EndWait*>(user);
    std::lock_guard lock(w->m);
    w->ended = true;
    w->cv.notify_all();
}

// A radio stream's titles as they change (on the library's thread).
struct TitleSink {
    std::string file;
    bool json = false;
};

void PrintTitle(DWORD channel, const TitleSink& sink)
{
    const char* meta = BASS_ChannelGetTags(channel, BASS_TAG_META);
    const auto title = meta ? audio::StreamTitleOf(meta) : std::nullopt;
    if (!title) return;
    if (sink.json)
        std::printf("{\"event\":\"title\",\"file\":%s,\"title\":%s}\n", JsonString(sink.file).c_str(),
                    JsonString(*title).c_str());
    else
        std::printf("Title: %s\n", title->c_str());
    std::fflush(stdout);
}

void OnMeta(HSYNC, DWORD channel, DWORD, void* user)
{
    PrintTitle(channel, *static_cast<const TitleSink*>(user));
}

// Opens the output the option names; the default device falls back to the
// null device with one line when no sound server or card answers.
bool OpenDevice(const std::string& device)
{
    int number = -1;
    if (device == "null" || device.rfind("wav:", 0) == 0) {
        BASS_SetConfigPtr(BASS_CONFIG_RUVO_DEVICE, device.c_str());
    } else if (device != "default") {
        try {
            number = std::stoi(device);
        } catch (...) {
            PrintError("play: bad device " + device);
            return false;
        }
    }
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 100);
    BASS_SetConfig(BASS_CONFIG_BUFFER, 500);
    if (BASS_Init(number, 44100, 0, nullptr, nullptr)) return true;
    if (device != "default") {
        PrintError("play: cannot open device " + device + ": " + audio::ErrorText(BASS_ErrorGetCode()));
        return false;
    }
    std::fprintf(stderr, "ruvo: no sound server or sound card answered; playing to the null device\n");
    BASS_SetConfigPtr(BASS_CONFIG_RUVO_DEVICE, "null");
    return BASS_Init(-1, 44100, 0, nullptr, nullptr) != 0;
}

}  // namespace

int RunPlay(const Args& args)
{
    std::string device = "default";
    bool json = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (args[i] == "--device" && i + 1 < args.size())
            device = args[++i];
        else if (args[i].rfind("--device=", 0) == 0)
            device = args[i].substr(9);
        else if (!args[i].empty() && args[i][0] == '-')
            return PrintError("play: unknown option " + args[i]), kExitUsage;
        else
            files.push_back(args[i]);
    }
    if (files.empty()) {
        PrintError("usage: ruvo play [--device default|null|wav:PATH|N] [--json] FILE...");
        return kExitUsage;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    audio::LoadAddons((self.parent_path() / "Plugins").string());
    if (!OpenDevice(device)) return kExitFileFailed;
    int status = kExitOk;
    for (const std::string& file : files) {
        const bool url = file.rfind("http://", 0) == 0 || file.rfind("https://", 0) == 0;
        const HSTREAM h =
            url ? BASS_StreamCreateURL(file.c_str(), 0, 0, nullptr, nullptr) : audio::OpenAnyFile(file, 0);
        if (!h) {
            const int code = BASS_ErrorGetCode();
            if (json)
                std::printf("{\"event\":\"error\",\"file\":%s,\"code\":%d,\"text\":%s}\n",
                            JsonString(file).c_str(), code, JsonString(audio::ErrorText(code)).c_str());
            else
                PrintError(file + ": " + audio::ErrorText(code) + " (error " + std::to_string(code) + ")");
            std::fflush(stdout);
            status = kExitFileFailed;
            continue;
        }
        EndWait wait;
        BASS_ChannelSetSync(h, BASS_SYNC_END, 0, &OnEnd, &wait);
        const QWORD length = BASS_ChannelGetLength(h);
        const long long ms = length == static_cast<QWORD>(-1)
                                 ? -1
                                 : static_cast<long long>(BASS_ChannelBytes2Seconds(h, length) * 1000);
        if (json)
            std::printf("{\"event\":\"start\",\"file\":%s,\"length_ms\":%lld}\n", JsonString(file).c_str(),
                        ms);
        else
            std::printf("Playing %s (%lld:%02lld)\n", file.c_str(), ms / 60000, ms / 1000 % 60);
        std::fflush(stdout);
        TitleSink titles{file, json};
        if (url) {
            PrintTitle(h, titles);
            BASS_ChannelSetSync(h, BASS_SYNC_META, 0, &OnMeta, &titles);
        }
        BASS_ChannelPlay(h, TRUE);
        {
            std::unique_lock lock(wait.m);
            // The end sync wakes us; the state is checked as well in case the
            // channel stopped another way.
            while (!wait.ended && BASS_ChannelIsActive(h) != BASS_ACTIVE_STOPPED)
                wait.cv.wait_for(lock, std::chrono::milliseconds(200));
        }
        // A radio stream that ends has lost its server.
        const int lost = url ? static_cast<int>(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_ERROR)) : 0;
        BASS_StreamFree(h);
        if (lost) {
            if (json)
                std::printf("{\"event\":\"error\",\"file\":%s,\"code\":%d,\"text\":%s}\n",
                            JsonString(file).c_str(), lost, JsonString(audio::ErrorText(lost)).c_str());
            else
                PrintError(file + ": " + audio::ErrorText(lost) + " (error " + std::to_string(lost) + ")");
            status = kExitFileFailed;
        }
        if (json) std::printf("{\"event\":\"end\",\"file\":%s}\n", JsonString(file).c_str());
        std::fflush(stdout);
    }
    BASS_Free();
    return status;
}

}  // namespace ruvo::cli
