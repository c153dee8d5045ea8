// The radio options of ruvo play: the connection through TURLThread, the
// station line when a stream connects, and the capture of what it plays.
#include <cstdio>
#include <memory>

#include "play_options.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Radio.h"

namespace ruvo::cli {

namespace {

using namespace ruvo::playback;

// Registers the options for internet streams and connects a radio object to the player. The checks
// run while the command line is parsed; the setup then fills the settings, builds the radio from
// them, binds the callbacks that print station and capture lines, and installs it. With --capture
// it also wraps the player's OnStart, so that a capture begins when a stream's channel starts. The
// settings have to be complete before the radio is constructed, and the callbacks bound before it
// is installed.
bool Format(const std::string& value, std::string& error)
{
    if (value == "wav" || value == "mp3") return true;
    error = "expects wav or mp3";
    return false;
}

// Compares texts, not numbers, with the six rates of CaptureBitrate, so "0128" is refused although
// it reads as 128.
bool Bitrate(const std::string& value, std::string& error)
{
    for (int i = 0; i < 6; ++i)
        if (value == std::to_string(CaptureBitrate(i))) return true;
    error = "expects 96, 128, 160, 192, 256 or 320";
    return false;
}

// Prints one line per call, as JSON or as plain text. The JSON keeps the artist text unchanged
// beside the name, which has lost a single closing colon: "Jazz FM:" gives the name "Jazz FM".
void PrintStation(const TRuvoPlaylistEntry& info, bool json)
{
    const std::string artist = WideToUtf8(info.GetText(slArtist));
    // The engine shows the station as "Name:"; the event gives the name.
    const std::string name =
        !artist.empty() && artist.back() == ':' ? artist.substr(0, artist.size() - 1) : artist;
    const std::string genre = WideToUtf8(info.GetText(slGenre));
    const std::string file = WideToUtf8(info.GetText(slFileName));
    if (json)
        std::printf(
            "{\"event\":\"station\",\"file\":%s,\"name\":%s,\"artist\":%s,\"genre\":%s,\"bitrate\":%u,"
            "\"samplerate\":%u,\"channels\":%u}\n",
            JsonString(file).c_str(), JsonString(name).c_str(), JsonString(artist).c_str(),
            JsonString(genre).c_str(), info.Numbers.Bitrate, info.Numbers.SampleRate, info.Numbers.Channels);
    else
        std::printf("Station: %s (%s, %u kbit/s)\n", name.c_str(), genre.c_str(), info.Numbers.Bitrate);
    // Output to a pipe is buffered, so without the flush a reader might get the line long after
    // the event.
    std::fflush(stdout);
}

void PrintCapture(bool started, const WideString& file, bool mp3, bool json)
{
    const std::string name = WideToUtf8(file);
    if (json)
        std::printf("{\"event\":\"%s\",\"file\":%s,\"format\":\"%s\"}\n", started ? "capture" : "capture_end",
                    JsonString(name).c_str(), mp3 ? "mp3" : "wav");
    else
        std::printf("%s %s\n", started ? "Capturing to" : "Captured", name.c_str());
    std::fflush(stdout);
}

const PlayOptionGroup radioOptions(
    {
        {"--capture", "FOLDER", "record internet streams into the folder", nullptr},
        {"--capture-format", "wav|mp3", "capture file format (wav; mp3 when libmp3lame is there)", Format},
        {"--capture-bitrate", "KBPS", "MP3 capture bit rate, 96..320 (128)", Bitrate},
        {"--prebuf", "MS", "network buffer in ms (5000)", IntegerIn(100, 60000)},
        {"--timeout", "MS", "network time-out in ms (5000)", IntegerIn(100, 60000)},
    },
    [](const PlayOptions& o, TRuvoClassicPlayer& p) {
        // Starts from the defaults of the type; prebuf, timeout and folder are replaced only when
        // their options were given.
        TRuvoStreamingSettings settings;
        if (o.Has("--prebuf")) settings.PreBuf = std::stoi(o.Value("--prebuf"));
        if (o.Has("--timeout")) settings.TimeOut = std::stoi(o.Value("--timeout"));
        if (o.Has("--capture")) {
            // A folder asked for on the command line is made, not replaced by
            // the documents folder.
            settings.CapFolder = WideExpandFileName(Utf8ToWide(o.Value("--capture")));
            WideForceDirectories(settings.CapFolder);
        }
        // A missing option gives an empty text, which is not "mp3", so the format is then 0.
        settings.CaptureFMT = o.Value("--capture-format") == "mp3" ? 1 : 0;
        // Stores the position of the rate in the list, not the rate itself. Without the option the
        // empty text matches no rate and the default stays.
        for (int i = 0; i < 6; ++i)
            if (o.Value("--capture-bitrate") == std::to_string(CaptureBitrate(i))) settings.CaptureBPS = i;
        auto radio = std::make_shared<TRuvoRadio>(p, settings);
        const bool json = o.json;
        // The capture callback is stored inside the radio, so holding the shared pointer there
        // would make the radio own itself and never be freed. The plain pointer needs the radio to
        // live as long as the handlers that use it.
        TRuvoRadio* r = radio.get();
        radio->OnNotice = [&p, json](int notice, const std::string&) {
            if (notice == rnConnected) PrintStation(p.StreamInfo, json);
        };
        radio->Capture.OnCapture = [r, json](bool started, const WideString& file) {
            PrintCapture(started, file, r->Capture.IsMp3(), json);
        };
        InstallRadio(p, radio);
        if (!o.Has("--capture")) return;
        // Read after InstallRadio, so a handler bound by that call or by another group is kept and
        // called first.
        auto previous = p.OnStart;
        p.OnStart = [previous, r](TRuvoClassicPlayer& player, HCHANNEL channel) {
            if (previous) previous(player, channel);
            // Starts a capture only for the channel the player holds as its current one, and not
            // while another capture runs.
            if (player.SourceKind == 2 && player.Channel == channel && !r->Capture.Capturing())
                r->StartCapture();
        };
    });

}  // namespace

}  // namespace ruvo::cli
