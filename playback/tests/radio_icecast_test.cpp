// Internet radio through the engine from a private Icecast server: the
// station's headers, title changes, capture to WAV and MP3, the playlist
// address, and a second address while the first still connects.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "../../audio/tests/icecast_fixture.h"
#include "ruvo/playback/LameLibrary.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/scripted_server.h"
#include "ruvo/testsupport.h"

extern char** environ;

namespace ruvo::playback {
namespace {

using namespace std::chrono_literals;
using audio::test::IcecastServer;
using test::ShellQuote;

// A source client that sends the bit-rate header too (ffmpeg's Icecast
// output has none): ffmpeg encodes, a few lines of Python put it on the mount.
constexpr const char* kSource = R"(
import base64, socket, sys
port, mount, name, genre, br = sys.argv[1:6]
s = socket.create_connection(("127.0.0.1", int(port)))
auth = base64.b64encode(b"source:srcpw").decode()
s.sendall(("PUT %s HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic %s\r\nContent-Type: audio/mpeg\r\n"
           "ice-name: %s\r\nice-genre: %s\r\nice-bitrate: %s\r\n\r\n" % (mount, auth, name, genre, br)).encode())
while True:
    b = sys.stdin.buffer.read1(4096)
    if not b:
        break
    s.sendall(b)
)";

class Station {
public:
    ~Station()
    {
        if (group_ > 0) {
            kill(-group_, SIGKILL);
            waitpid(group_, nullptr, 0);
        }
    }
    // A 440 Hz tone at the rate and channel count, kbps MP3, on the mount.
    bool Start(const IcecastServer& ice, const std::string& mount, const std::string& name,
               const std::string& genre, int kbps, int rate, int channels)
    {
        url_ = ice.Url(mount);
        const std::string base = ice.Url("");
        const std::string port = base.substr(base.rfind(':') + 1);
        const std::string cmd =
            "ffmpeg -nostdin -loglevel error -re -f lavfi -i sine=frequency=440:sample_rate=" +
            std::to_string(rate) + " -ac " + std::to_string(channels) + " -c:a libmp3lame -b:a " +
            std::to_string(kbps) + "k -f mp3 - | /usr/bin/python3 -c " + ShellQuote(kSource) + " " + port +
            " " + ShellQuote(mount) + " " + ShellQuote(name) + " " + ShellQuote(genre) + " " +
            std::to_string(kbps);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
        const int rc = posix_spawn(&group_, "/bin/sh", &fa, &attr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) return group_ = -1, false;
        // Listed once a listener gets a 200 answer.
        for (int i = 0; i < 100; ++i) {
            std::string code;
            test::Run("curl -s --noproxy '*' --max-time 1 -o /dev/null -w '%{http_code}' " + ShellQuote(url_),
                      &code);
            if (code == "200") return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    const std::string& Url() const { return url_; }

private:
    pid_t group_ = -1;
    std::string url_;
};

TRuvoPlaylistEntry Address(const std::string& url)
{
    TRuvoPlaylistEntry e;
    e.SetText(slFileName, Utf8ToWide(url));
    return e;
}

class RadioIcecast : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = IcecastServer::Missing(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(ice_.Start(), "");
        settings_.PreBuf = 1000;
        settings_.TimeOut = 5000;
        settings_.CapFolder = Utf8ToWide(dir_.path().string());
        radio_ = std::make_shared<TRuvoRadio>(player_, settings_);
        radio_->OnNotice = [this](int n, const std::string& text) { notices_.emplace_back(n, text); };
        InstallRadio(player_, radio_);
    }
    void TearDown() override
    {
        player_.Stop(true);
        DrainPostedCalls();
    }
    // Lets the owner's events run until the condition holds (bounded).
    template <typename F>
    bool Until(F done, int seconds = 20)
    {
        for (int i = 0; i < seconds * 50 && !done(); ++i) player_.Clock().Wait(20);
        return done();
    }
    bool Noticed(int code, const std::string& text = {}) const
    {
        for (const auto& [n, t] : notices_)
            if (n == code && (text.empty() || t.find(text) != std::string::npos)) return true;
        return false;
    }
    static std::string Probe(const WideString& file)
    {
        std::string out;
        test::Run(
            "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,bit_rate -of csv=p=0 " +
                ShellQuote(WideToUtf8(file)),
            &out);
        return out;
    }

    IcecastServer ice_;
    test::TempDir dir_;
    TRuvoStreamingSettings settings_;
    TRuvoClassicPlayer player_;
    std::shared_ptr<TRuvoRadio> radio_;
    std::vector<std::pair<int, std::string>> notices_;
};

TEST_F(RadioIcecast, StationHeadersAndEveryTitleChange)
{
    Station jazz;
    ASSERT_TRUE(jazz.Start(ice_, "/jazz.mp3", "Jazz FM", "Smooth Jazz", 128, 44100, 2));
    ASSERT_TRUE(ice_.SetTitle("/jazz.mp3", "First Song"));
    const TRuvoPlaylistEntry entry = Address(jazz.Url());
    // The station starts through the engine's Play, as every track does.
    int plays = 0;
    std::vector<std::string> notes;
    player_.OnPlay = [&](TRuvoClassicPlayer&) { ++plays; };
    player_.Hooks.AddonEvent = [&](int event) { notes.push_back("addon " + std::to_string(event)); };
    player_.Hooks.WinampMessage = [&](int w, intptr_t l) {
        notes.push_back("winamp " + std::to_string(w) + " " + std::to_string(l));
    };
    ASSERT_EQ(player_.Open(&entry), 0);
    EXPECT_EQ(player_.SourceKind, 2);
    EXPECT_EQ(BASS_ChannelIsActive(player_.Channel), DWORD{BASS_ACTIVE_PLAYING});
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"addon 1", "winamp 2 603"}));
    // A live stream is not faded in: it plays at the engine's volume at once.
    DWORD volume = 0;
    BASS_ChannelGetAttributes(player_.Channel, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, static_cast<DWORD>(player_.Volume * player_.SoundOn));
    EXPECT_EQ(BASS_ChannelIsSliding(player_.Channel), 0u);
    player_.OnPlay = nullptr;  // the counters go with this scope
    player_.Hooks.AddonEvent = nullptr;
    player_.Hooks.WinampMessage = nullptr;
    const TRuvoPlaylistEntry& info = player_.CurrentInfo();
    EXPECT_EQ(&info, &player_.StreamInfo);
    EXPECT_EQ(info.GetText(slArtist), u"Jazz FM:");
    EXPECT_EQ(info.GetText(slGenre), u"Smooth Jazz");
    EXPECT_EQ(info.Numbers.Bitrate, 128u);
    EXPECT_EQ(info.Numbers.SampleRate, 44100u);
    EXPECT_EQ(info.Numbers.Channels, 2);
    EXPECT_EQ(info.GetText(slTitle), u"First Song");
    EXPECT_EQ(info.GetText(slFileName), Utf8ToWide(jazz.Url()));

    ASSERT_TRUE(Until([&] { return Noticed(rnConnected); }));
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_.front().first, rnConnecting);
    EXPECT_TRUE(Noticed(rnTitle, "First Song"));
    EXPECT_TRUE(Noticed(rnStatus, "icy-name:Jazz FM")) << "the library's status lines";
    EXPECT_FALSE(Noticed(rnFailed));

    const std::vector<std::string> changes = {"Second Song", "Third: it's; here", "Fourth Song"};
    for (const std::string& title : changes) {
        ASSERT_TRUE(ice_.SetTitle("/jazz.mp3", title));
        ASSERT_TRUE(Until([&] { return Noticed(rnTitle, title); })) << title;
        EXPECT_EQ(player_.StreamInfo.GetText(slTitle), Utf8ToWide(title));
    }
    EXPECT_FALSE(radio_->Connecting());
}

// An Ogg Opus station that chains a logical stream per song: the engine
// takes each one's artist and title (UTF-8) as the station title.
TEST_F(RadioIcecast, ChainedOggStationTitlesReachTheEngine)
{
    const std::vector<std::string> songs = {"Caf\u00e9 Nuit", "Song 2", "Song 3"};
    const std::string chain = IcecastServer::MakeChainedOgg(dir_.path().string(), "opus", songs);
    ASSERT_FALSE(chain.empty());
    ASSERT_TRUE(
        ice_.StartOggFileSource("/chain.opus", chain, IcecastServer::kChainedPartSeconds * songs.size()));
    const TRuvoPlaylistEntry entry = Address(ice_.Url("/chain.opus"));
    ASSERT_EQ(player_.Open(&entry), 0);
    const auto known = [&](const std::string& title) {
        return std::any_of(songs.begin(), songs.end(),
                           [&](const std::string& s) { return title == "Band - " + s; });
    };
    EXPECT_TRUE(known(WideToUtf8(player_.StreamInfo.GetText(slTitle))))
        << WideToUtf8(player_.StreamInfo.GetText(slTitle));
    // Round the songs: every one is announced, the one with an accent too.
    for (const std::string& song : songs)
        ASSERT_TRUE(Until([&] { return Noticed(rnTitle, "Band - " + song); })) << song;
    for (const auto& [n, text] : notices_) {
        if (n == rnTitle) {
            EXPECT_TRUE(known(text)) << text;
        }
    }
    EXPECT_TRUE(known(WideToUtf8(player_.StreamInfo.GetText(slTitle))));
}

TEST_F(RadioIcecast, CaptureToWavAndToMp3)
{
    if (!test::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is missing";
    Station mono;
    ASSERT_TRUE(mono.Start(ice_, "/mono.mp3", "Mono FM", "Talk", 64, 22050, 1));
    ASSERT_TRUE(ice_.SetTitle("/mono.mp3", "News/Weather: 7?"));
    const TRuvoPlaylistEntry entry = Address(mono.Url());
    ASSERT_EQ(player_.Open(&entry), 0);
    EXPECT_EQ(player_.StreamInfo.Numbers.SampleRate, 22050u);
    EXPECT_EQ(player_.StreamInfo.Numbers.Channels, 1);
    // The first in-band title comes after 16000 bytes of sound, 2 s here,
    // which may be past the pre-buffer: the capture is named after it.
    ASSERT_TRUE(Until([&] { return Noticed(rnTitle, "News/Weather: 7?"); }));

    // WAV: the stream's own format.
    ASSERT_TRUE(radio_->StartCapture());
    const WideString wav = radio_->Capture.CaptureFile();
    EXPECT_EQ(WideExtractFilePath(wav), WideIncludeTrailingBackslash(settings_.CapFolder));
    EXPECT_EQ(WideExtractFileName(wav).substr(0, 19), u"[NewsWeather 7] at ");
    ASSERT_TRUE(Until([&] { return WideFileSize(wav) > 44 + 22050 * 2 * 3 / 2; }));
    EXPECT_FALSE(radio_->StartCapture());  // the command again stops it
    EXPECT_FALSE(radio_->Capture.Capturing());
    EXPECT_EQ(Probe(wav), "pcm_s16le,22050,1,352800\n");

    // MP3 at 96 kbit/s: converted to 44100 Hz stereo, decoded by ffmpeg.
    if (!LameAvailable()) GTEST_SKIP() << "libmp3lame.so.0 is not installed";
    radio_->Settings.CaptureFMT = 1;
    radio_->Settings.CaptureBPS = 0;
    ASSERT_TRUE(radio_->StartCapture());
    ASSERT_TRUE(radio_->Capture.IsMp3());
    const WideString mp3 = radio_->Capture.CaptureFile();
    EXPECT_EQ(WideExtractFileExt(mp3), u".mp3");
    ASSERT_TRUE(Until([&] { return WideFileSize(mp3) > 96000 / 8 * 2; }));
    // The engine letting go of its channel finishes the capture first.
    player_.Stop(true);
    EXPECT_FALSE(radio_->Capture.Capturing());
    EXPECT_EQ(Probe(mp3), "mp3,44100,2,96000\n");
    std::string pcm;
    ASSERT_EQ(test::Run("ffmpeg -v error -i " + ShellQuote(WideToUtf8(mp3)) + " -f s16le -", &pcm), 0);
    std::vector<int16_t> s(pcm.size() / 2);
    std::memcpy(s.data(), pcm.data(), s.size() * 2);
    ASSERT_GT(s.size(), size_t{2 * 44100 * 3 / 2});
    // The station's 440 Hz tone, on both sides.
    size_t at = 0;
    while (at < s.size() && std::abs(s[at]) < 2000) at += 2;
    ASSERT_LT(at + 2 * 44100, s.size());
    int left = 0, right = 0;
    for (size_t i = at; i + 2 < at + 2 * 44100; i += 2) {
        left += (s[i] < 0) != (s[i + 2] < 0);
        right += (s[i + 1] < 0) != (s[i + 3] < 0);
    }
    EXPECT_NEAR(left, 880, 20);
    EXPECT_NEAR(right, 880, 20);
}

TEST_F(RadioIcecast, PlaylistAddressIsDownloadedFirst)
{
    test::TempDir tmp;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    // A file of the name the download once always used is not touched.
    test::WriteText(tmp / "~playlist.m3u", "mine");
    Station jazz;
    ASSERT_TRUE(jazz.Start(ice_, "/jazz.mp3", "Jazz FM", "Jazz", 128, 44100, 2));
    // The server offers each mount as an M3U list too.
    const TRuvoPlaylistEntry entry = Address(jazz.Url() + ".m3u");
    const int code = player_.Open(&entry);
    unsetenv("TMPDIR");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(player_.StreamInfo.GetText(slFileName), Utf8ToWide(jazz.Url()));
    EXPECT_EQ(player_.StreamInfo.GetText(slArtist), u"Jazz FM:");
    // The temporary copy of the list is gone; the other file is as it was.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
    EXPECT_EQ(test::ReadText(tmp / "~playlist.m3u"), "mine");
    ASSERT_TRUE(Until([&] { return Noticed(rnConnected); }));
    EXPECT_EQ(std::count_if(notices_.begin(), notices_.end(),
                            [](const auto& n) { return n.first == rnConnecting; }),
              2);
    // A list address with a query string is a list too.
    player_.Stop(true);
    const TRuvoPlaylistEntry queried = Address(jazz.Url() + ".m3u?x=1");
    ASSERT_EQ(player_.Open(&queried), 0);
    EXPECT_EQ(player_.StreamInfo.GetText(slFileName), Utf8ToWide(jazz.Url()));

    // A list that cannot be downloaded: notice 2 and an error.
    notices_.clear();
    const TRuvoPlaylistEntry missing = Address(ice_.Url("/no-such-list.pls"));
    EXPECT_NE(player_.Open(&missing), 0);
    EXPECT_EQ(player_.Channel, 0u);
    DrainPostedCalls();
    EXPECT_TRUE(Noticed(rnConnecting));
    EXPECT_TRUE(Noticed(rnFailed));
}

// A server that takes the connection and never answers.
test::ScriptedServer SilentServer()
{
    return test::ScriptedServer([](int, const std::string&, const std::atomic<bool>& alive) {
        while (alive) std::this_thread::sleep_for(10ms);
    });
}

TEST(RadioConnect, ANewAddressWhileConnectingOnlyCancelsTheOld)
{
    const auto server = SilentServer();
    TRuvoStreamingSettings settings;
    settings.TimeOut = 1500;
    TRuvoClassicPlayer player;
    auto radio = std::make_shared<TRuvoRadio>(player, settings);
    std::vector<int> notices;
    radio->OnNotice = [&](int n, const std::string&) { notices.push_back(n); };
    InstallRadio(player, radio);
    const TRuvoPlaylistEntry first = Address(server.Url("/first.mp3")),
                             second = Address(server.Url("/second.mp3"));
    int nested = -1;
    bool wasConnecting = false;
    // Runs in the owner's event loop while the first connection waits.
    PostToMainThread([&] {
        wasConnecting = radio->Connecting();
        nested = player.Open(&second);
    });
    const int code = player.Open(&first);
    EXPECT_TRUE(wasConnecting);
    EXPECT_EQ(nested, 0);  // the running connection was told to end; nothing to report
    EXPECT_EQ(code, 0);    // the first gave up without an error of its own
    EXPECT_EQ(player.Channel, 0u);
    EXPECT_FALSE(radio->Connecting());
    DrainPostedCalls();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), int{rnConnected}), 0);

    // Alone, the silent server times out: notice 2 and the library's code.
    notices.clear();
    EXPECT_EQ(player.Open(&first), BASS_ERROR_TIMEOUT);
    DrainPostedCalls();
    EXPECT_NE(std::find(notices.begin(), notices.end(), int{rnFailed}), notices.end());
}

}  // namespace
}  // namespace ruvo::playback

namespace ruvo::playback {
namespace {

TEST_F(RadioIcecast, RuvoPlayPrintsTheStationAndCaptures)
{
    const std::string ruvo = std::string(RUVO_PROGRAM_DIR) + "/ruvo";
    if (!std::filesystem::exists(ruvo)) GTEST_SKIP() << "the ruvo tool is not built";
    if (!LameAvailable() || !test::HaveTool("ffprobe")) GTEST_SKIP() << "libmp3lame or ffprobe is missing";
    Station jazz;
    ASSERT_TRUE(jazz.Start(ice_, "/jazz.mp3", "Jazz FM", "Jazz", 128, 44100, 2));
    ASSERT_TRUE(ice_.SetTitle("/jazz.mp3", "On Air \\ Live"));
    std::string out;
    ASSERT_EQ(test::Run(ShellQuote(ruvo) + " play --device null --json --seconds 2 --prebuf 1000 --capture " +
                            ShellQuote((dir_ / "new").string()) +
                            " --capture-format mp3 --capture-bitrate 96 " + ShellQuote(jazz.Url()) + " 2>&1",
                        &out),
              0)
        << out;
    const std::string file = "\"file\":" + std::string("\"") + jazz.Url() + "\"";
    EXPECT_NE(out.find("{\"event\":\"station\"," + file +
                       ",\"name\":\"Jazz FM\",\"artist\":\"Jazz FM:\",\"genre\":\"Jazz\",\"bitrate\":128,"
                       "\"samplerate\":44100,\"channels\":2}"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"event\":\"title\"," + file +
                       ",\"title\":\"On Air \\\\ Live\",\"text\":\"On Air \\\\ Live\""),
              std::string::npos)
        << out;
    const size_t at = out.find("{\"event\":\"capture\",\"file\":\"");
    ASSERT_NE(at, std::string::npos) << out;
    const size_t from = at + std::strlen("{\"event\":\"capture\",\"file\":\"");
    const std::string captured = out.substr(from, out.find('"', from) - from);
    // The folder is made when it is not there.
    EXPECT_EQ(std::filesystem::path(captured).parent_path(), dir_ / "new");
    EXPECT_NE(out.find("{\"event\":\"capture_end\",\"file\":\"" + captured + "\",\"format\":\"mp3\"}"),
              std::string::npos)
        << out;
    EXPECT_LT(out.find("\"event\":\"capture_end\""), out.find("{\"event\":\"end\""));
    EXPECT_EQ(Probe(Utf8ToWide(captured)), "mp3,44100,2,96000\n");
}

}  // namespace
}  // namespace ruvo::playback
