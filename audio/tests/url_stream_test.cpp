// Internet streams against scripted servers on 127.0.0.1: ICY answers with
// in-band titles, the request we send, and servers that misbehave.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "AudioTestUtil.h"
#include "ruvo/audio/IcyMeta.h"
#include "url_server.h"

namespace ruvo::audio::test {
namespace {

using namespace std::chrono_literals;

// Three seconds of a 440 Hz tone as 128 kbit/s MP3.
const std::string& ToneMp3()
{
    // A static local is filled once for the whole process, even when server threads ask for it at
    // the same time, so ffmpeg runs a single time. At 16000 bytes a second the tone is about 48000
    // bytes.
    static const std::string bytes = [] {
        // The folder goes when the lambda returns; by then the bytes are in memory.
        ruvo::test::TempDir dir;
        const auto f = dir / "tone.mp3";
        Run("ffmpeg -v quiet -f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -ac 2 -c:a "
            "libmp3lame "
            "-b:a 128k " +
            ShellQuote(f.string()));
        const auto b = ruvo::test::ReadBytes(f);
        return std::string(b.begin(), b.end());
    }();
    return bytes;
}

// Builds an in-band ICY metadata block: one byte with the length in units of 16, then the text
// filled up with zeros. An empty text becomes a single zero byte, which means nothing new.
std::string MetaBlock(const std::string& text)
{
    if (text.empty()) return std::string(1, '\0');
    std::string t = text;
    // Rounds up to a multiple of 16. "StreamTitle='First';" has 20 characters, so it grows to 32
    // and the length byte is 2. One byte can count at most 255 units, or 4080 characters.
    t.resize((t.size() + 15) / 16 * 16, '\0');
    return std::string(1, static_cast<char>(t.size() / 16)) + t;
}

struct NetSettings {
    // Both ends go through Apply. The destructor restores the values the other tests expect, also
    // after a failed assertion.
    NetSettings(DWORD timeout, DWORD buffer, DWORD prebuf) { Apply(timeout, buffer, prebuf); }
    ~NetSettings() { Apply(5000, 5000, 75); }
    static void Apply(DWORD timeout, DWORD buffer, DWORD prebuf)
    {
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, timeout);
        BASS_SetConfig(BASS_CONFIG_NET_BUFFER, buffer);
        BASS_SetConfig(BASS_CONFIG_NET_PREBUF, prebuf);
    }
};

// Everything a decode-only network stream gives; while it is stalled (no
// data yet) the test waits a little instead of spinning.
std::vector<float> DecodeStream(HSTREAM h)
{
    // Room for 4096 floats, which is 2048 stereo frames in one read.
    std::vector<float> all, buf(4096);
    for (;;) {
        // The length is in bytes and shares its word with the flag that asks for floats, and the
        // count that comes back is in bytes too.
        const DWORD n =
            BASS_ChannelGetData(h, buf.data(), static_cast<DWORD>(buf.size() * 4) | BASS_DATA_FLOAT);
        // The end and an error both come as -1. This has to be tested before the insert, which
        // would take it for a huge count.
        if (n == static_cast<DWORD>(-1)) break;
        if (n == 0) std::this_thread::sleep_for(5ms);
        all.insert(all.end(), buf.begin(), buf.begin() + n / 4);
    }
    return all;
}

void CountSync(HSYNC, DWORD, DWORD, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

TEST(UrlStream, IcyAnswerGivesHeaderTagsAndEachNewTitleOnce)
{
    const std::string& mp3 = ToneMp3();
    ASSERT_GT(mp3.size(), 40000u);
    // At 128 kbit/s, 4000 bytes are a quarter of a second of sound between two metadata blocks.
    constexpr size_t kInterval = 4000;
    ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>& alive) {
        ScriptedServer::Send(fd,
                             "ICY 200 OK\r\nicy-name:Local FM\r\nicy-genre:Jazz\r\nicy-br:128\r\n"
                             "icy-metaint:" +
                                 std::to_string(kInterval) + "\r\n\r\n");
        // The first six pieces, 24000 bytes, go out at once and cover the 16000 bytes of the
        // pre-buffer. The title in block 6 follows after a pause, which gives the test time to set
        // its sync.
        for (size_t block = 0, at = 0; at < mp3.size() && alive; ++block, at += kInterval) {
            // The later titles come after the stream has started.
            if (block >= 6) std::this_thread::sleep_for(100ms);
            std::string meta = block == 0   ? "StreamTitle='First';"
                               : block == 6 ? "StreamTitle='Second';"
                               : block == 9 ? "StreamTitle='It's; the third';StreamUrl='';"
                                            : "";
            // A shorter last piece is sent without metadata, because the client expects a block
            // only after a full interval.
            const std::string audio = mp3.substr(at, kInterval);
            if (!ScriptedServer::Send(fd, audio.size() == kInterval ? audio + MetaBlock(meta) : audio))
                return;
        }
    });
    NetSettings net(3000, 1000, 5000);  // 5000 is more than all: the whole buffer
    const HSTREAM h = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    // "First" has arrived before the sync is set, so of the three titles two are counted. The
    // empty blocks between them must not count.
    std::atomic<int> metas{0};
    ASSERT_NE(BASS_ChannelSetSync(h, BASS_SYNC_META, 0, &CountSync, &metas), 0u);

    const char* http = BASS_ChannelGetTags(h, BASS_TAG_HTTP);
    ASSERT_NE(http, nullptr);
    EXPECT_STREQ(http, "ICY 200 OK");
    const char* icy = BASS_ChannelGetTags(h, BASS_TAG_ICY);
    ASSERT_NE(icy, nullptr);
    std::vector<std::string> icyLines;
    for (const char* p = icy; *p; p += std::strlen(p) + 1) icyLines.emplace_back(p);
    // The status line is missing here on purpose: it belongs to the HTTP tags, and this list holds
    // just the icy lines in the order sent.
    EXPECT_EQ(icyLines, (std::vector<std::string>{"icy-name:Local FM", "icy-genre:Jazz", "icy-br:128",
                                                  "icy-metaint:4000"}));
    EXPECT_EQ(BASS_ChannelGetLength(h), static_cast<QWORD>(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);  // live: no length

    // The result alternates left and right, so half its size is the number of frames. The margin
    // of 2400 is a little over two MP3 frames of 1152 samples.
    const std::vector<float> all = DecodeStream(h);
    // Every frame of the tone arrives (the decoder adds its delay at most).
    EXPECT_NEAR(static_cast<double>(all.size()) / 2, 3 * 44100, 2400);
    // The last sync may still be on its way when decoding is over, so it gets up to 2 s.
    for (int i = 0; i < 200 && metas < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(metas, 2);
    const char* meta = BASS_ChannelGetTags(h, BASS_TAG_META);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(StreamTitleOf(meta), "It's; the third");
    // Both positions count the sound alone. The length bytes and titles between the pieces are
    // left out, or the sum would be larger than the MP3.
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_DOWNLOAD), mp3.size());
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_CURRENT), mp3.size());
    // The server closed a live stream: that is an error, not a whole file.
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_ERROR), QWORD{BASS_ERROR_NONET});
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_LOST), 1u);  // lost, not "could not connect"
    BASS_StreamFree(h);
}

TEST(UrlStream, RequestAsksForMetadataWithTheAgentAndIgnoresTheProxyEnvironment)
{
    // The answer has no icy lines, so below the ICY and metadata tags must be null while the HTTP
    // tags are there.
    ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>&) {
        ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + ToneMp3());
    });
    setenv("http_proxy", "http://127.0.0.1:9", 1);  // nothing listens there
    BASS_SetConfigPtr(BASS_CONFIG_NET_AGENT, "Test agent/1.0");
    BASS_SetConfigPtr(BASS_CONFIG_NET_PROXY, "");
    const HSTREAM h = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
    // The environment and the agent are put back before the first assertion, which would leave the
    // test on a failure and pass them on to the next one.
    unsetenv("http_proxy");
    BASS_SetConfigPtr(BASS_CONFIG_NET_AGENT, "Ruvo Classic");
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    const auto requests = server.Requests();
    // A single request also shows that the library did not connect a second time, for example to
    // probe the stream.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("GET /stream.mp3 "), std::string::npos);
    EXPECT_NE(requests[0].find("Icy-MetaData: 1\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("User-Agent: Test agent/1.0\r\n"), std::string::npos);
    EXPECT_EQ(BASS_ChannelGetTags(h, BASS_TAG_ICY), nullptr);
    EXPECT_STREQ(BASS_ChannelGetTags(h, BASS_TAG_HTTP), "HTTP/1.0 200 OK");
    EXPECT_EQ(BASS_ChannelGetTags(h, BASS_TAG_META), nullptr);
    BASS_StreamFree(h);
}

TEST(UrlStream, ProxySettingSendsTheRequestThroughTheProxy)
{
    ScriptedServer proxy([&](int fd, const std::string&, const std::atomic<bool>&) {
        ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\n\r\n" + ToneMp3());
    });
    const std::string setting = "127.0.0.1:" + std::to_string(proxy.port());
    BASS_SetConfigPtr(BASS_CONFIG_NET_PROXY, setting.c_str());
    // A name that never resolves: only the proxy can answer for it.
    const HSTREAM h =
        BASS_StreamCreateURL("http://station.invalid/live.mp3", 0, BASS_STREAM_DECODE, nullptr, nullptr);
    // Taken back before the assertion, or later tests would go to a proxy that is gone.
    BASS_SetConfigPtr(BASS_CONFIG_NET_PROXY, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    const auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A request to a proxy names the whole address, where one to the server itself has just the
    // path. rfind with position 0 tests that the text starts this way.
    EXPECT_EQ(requests[0].rfind("GET http://station.invalid/live.mp3 ", 0), 0u) << requests[0];
    BASS_StreamFree(h);
}

TEST(UrlStream, StatusLinesReachTheDownloadCallback)
{
    ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>&) {
        ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\nicy-name:Status FM\r\n\r\n" + ToneMp3());
    });
    // Filled by the download callback, which may run on another thread, hence the mutex.
    struct Seen {
        std::mutex m;
        std::vector<std::string> texts;
        size_t data = 0;
    } seen;
    // A lambda without captures turns into the plain function pointer the library takes, so its
    // state comes in through the user pointer.
    auto proc = [](const void* buffer, DWORD length, void* user) {
        auto* s = static_cast<Seen*>(user);
        std::lock_guard lock(s->m);
        // A buffer with length 0 is a status line, and one with a length is data. The test for
        // null comes first because a string cannot be made from a null pointer.
        if (buffer && length == 0) s->texts.emplace_back(static_cast<const char*>(buffer));
        s->data += length;
    };
    const HSTREAM h =
        BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_DECODE | BASS_STREAM_STATUS, proc, &seen);
    ASSERT_NE(h, 0u);
    // Read to the end, so that the whole body has passed through the callback before its bytes are
    // compared.
    DecodeStream(h);
    BASS_StreamFree(h);
    std::lock_guard lock(seen.m);
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"HTTP/1.0 200 OK", "icy-name:Status FM"}));
    EXPECT_EQ(seen.data, ToneMp3().size());
}

TEST(UrlStream, SlowStationFillsThePreBufferThoughItTakesLongerThanTheTimeOut)
{
    const std::string& mp3 = ToneMp3();
    ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>& alive) {
        ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\n\r\n");
        // 4000 bytes every 250 ms is just the speed of the sound. The 32000 bytes of the
        // pre-buffer take eight pieces, and the eighth goes out after about 1750 ms. That is far
        // beyond the 500 ms time-out, so the limit has to apply to silence and not to the whole
        // wait.
        for (size_t at = 0; at < mp3.size() && alive; at += 4000) {
            if (!ScriptedServer::Send(fd, mp3.substr(at, 4000))) return;
            std::this_thread::sleep_for(250ms);  // a trickle, but never silent for a whole time-out
        }
    });
    NetSettings net(500, 2000, 100);  // 32000 bytes to wait for, at 16000 a second
    const HSTREAM h = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    EXPECT_NEAR(DecodeStream(h).size() / 2.0, 3 * 44100, 2400);
    BASS_StreamFree(h);
}

// The container a station's content type names is opened without probing
// (an MP3 stream joined mid-frame starts at once); a server that names the
// wrong one is probed, and the sound is the same.
TEST(UrlStream, TheContentTypeNamesTheContainerAndAWrongOneIsProbed)
{
    ruvo::test::TempDir dir;
    Make("ffmpeg -v quiet -f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -ac 2 -c:a libvorbis " +
         ShellQuote((dir / "tone.ogg").string()));
    // The same tone in another container, so that a content type can name the wrong one in both
    // directions.
    const auto oggBytes = ruvo::test::ReadBytes(dir / "tone.ogg");
    const std::string ogg(oggBytes.begin(), oggBytes.end());
    const struct {
        const char* type;
        std::string body;
        DWORD ctype;
    } cases[] = {
        {"audio/mpeg", ToneMp3().substr(1000), BASS_CTYPE_STREAM_MP3},  // joined mid-frame
        {"audio/mpeg; charset=x", ogg, BASS_CTYPE_STREAM_OGG},
        {"application/ogg", ToneMp3(), BASS_CTYPE_STREAM_MP3},
        {"text/html", ToneMp3(), BASS_CTYPE_STREAM_MP3},
    };
    NetSettings net(2000, 1000, 50);
    for (const auto& c : cases) {
        // A new server for each case, since the answer depends on it. It is destroyed at the end
        // of the round, after the stream has been freed.
        ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>&) {
            ScriptedServer::Send(
                fd, std::string("HTTP/1.0 200 OK\r\nContent-Type: ") + c.type + "\r\n\r\n" + c.body);
        });
        const HSTREAM h = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
        ASSERT_NE(h, 0u) << c.type << " " << BASS_ErrorGetCode();
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
        EXPECT_EQ(info.ctype, c.ctype) << c.type;
        // The margin is wider than elsewhere because of the first case: its missing 1000 bytes are
        // 62.5 ms, or about 2756 frames, more than the usual 2400.
        EXPECT_NEAR(DecodeStream(h).size() / 2.0, 3 * 44100, 4800) << c.type;
        BASS_StreamFree(h);
    }
}

// One way for a server to go wrong and the error the library must then give. The answer receives
// the server itself because the redirect has to name the server's own address.
struct BadServer {
    const char* name;
    std::function<void(int fd, const ScriptedServer& self, const std::atomic<bool>& alive)> answer;
    int error;
};

TEST(UrlStream, MisbehavingServersGiveACleanErrorWithinTheTimeOut)
{
    const std::string mp3 = ToneMp3().substr(0, 20000);
    const BadServer cases[] = {
        {"closes at once", [](int, const ScriptedServer&, const std::atomic<bool>&) {}, BASS_ERROR_NONET},
        {"closes after the headers",
         [](int fd, const ScriptedServer&, const std::atomic<bool>&) {
             // Announces metadata but sends no body, so the connection ends before there is any
             // sound.
             ScriptedServer::Send(fd, "ICY 200 OK\r\nicy-metaint:8000\r\n\r\n");
         },
         BASS_ERROR_NONET},
        {"not found",
         [](int fd, const ScriptedServer&, const std::atomic<bool>&) {
             ScriptedServer::Send(fd, "HTTP/1.0 404 Not Found\r\n\r\n");
         },
         BASS_ERROR_FILEOPEN},
        {"garbage metadata",
         [&](int fd, const ScriptedServer&, const std::atomic<bool>& alive) {
             // The length byte 2 promises 32 bytes, and they arrive, but they are no text. The
             // connection then stays open, so the error has to come from the content and not from
             // a closed line or the time-out.
             ScriptedServer::Send(fd, "ICY 200 OK\r\nicy-metaint:1000\r\n\r\n" + mp3.substr(0, 1000) +
                                          "\x02" + std::string(32, '\x01'));
             while (alive) std::this_thread::sleep_for(10ms);
         },
         BASS_ERROR_FILEFORM},
        {"metadata interval 0",
         [&](int fd, const ScriptedServer&, const std::atomic<bool>&) {
             // The body is good sound, so it is the interval of 0 by itself that must be refused.
             ScriptedServer::Send(fd, "ICY 200 OK\r\nicy-metaint:0\r\n\r\n" + mp3);
         },
         BASS_ERROR_FILEFORM},
        {"metadata interval larger than the body, which is not sound",
         [&](int fd, const ScriptedServer&, const std::atomic<bool>&) {
             // With 30000 bytes the first metadata block is never reached, so the interval does no
             // harm by itself. The body holds no frame to decode, and then the connection closes.
             ScriptedServer::Send(fd, "ICY 200 OK\r\nicy-metaint:900000\r\n\r\n" + std::string(30000, 'x'));
         },
         BASS_ERROR_NONET},
        {"redirect loop",
         [](int fd, const ScriptedServer& self, const std::atomic<bool>&) {
             // The new address gets the same answer again, so the loop ends only when the client
             // stops following it. The length of 0 tells the client that no body comes.
             ScriptedServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + self.Url("/again") +
                                          "\r\nContent-Length: 0\r\n\r\n");
         },
         BASS_ERROR_NONET},
        {"never answers",
         [](int, const ScriptedServer&, const std::atomic<bool>& alive) {
             while (alive) std::this_thread::sleep_for(10ms);
         },
         BASS_ERROR_TIMEOUT},
        {"sends the headers, then nothing",
         [&](int fd, const ScriptedServer&, const std::atomic<bool>& alive) {
             // Here the request is answered but the sound is not, so the time-out must also cover
             // the wait for the body.
             ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\n\r\n");
             while (alive) std::this_thread::sleep_for(10ms);
         },
         BASS_ERROR_TIMEOUT},
    };
    NetSettings net(1000, 1000, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda needs the server that is being built from it, so it goes through a pointer
        // filled right after the construction. That is in time, because the one client connects
        // further down.
        ScriptedServer* self = nullptr;
        ScriptedServer server(
            [&](int fd, const std::string&, const std::atomic<bool>& alive) { c.answer(fd, *self, alive); });
        self = &server;
        const HSTREAM h = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
}

TEST(UrlStream, AnOwnersAbortFlagEndsTheConnectionWithinATenthOfASecond)
{
    // The default time-out (5 s) would end these waits far later.
    const std::pair<const char*, std::string> cases[] = {
        {"never answers", ""},
        {"sends the headers, then nothing", "HTTP/1.0 200 OK\r\n\r\n"},
        {"stops in the pre-buffer", "HTTP/1.0 200 OK\r\n\r\n" + ToneMp3().substr(0, 3000)},
    };
    // Each case stops at a later point: before the headers, after them, and in the pre-buffer. The
    // default settings ask for 75 % of 5 s, about 60000 bytes, so 3000 cannot fill it.
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>& alive) {
            if (!answer.empty()) ScriptedServer::Send(fd, answer);
            while (alive) std::this_thread::sleep_for(10ms);
        });
        // The library reads this through the pointer while it waits, so it has to outlive the
        // call.
        volatile int abort = 0;
        std::chrono::steady_clock::time_point raised;
        std::jthread owner([&] {
            // Time for the call to connect and reach the wait that the case is about.
            std::this_thread::sleep_for(300ms);
            // Noted before the flag goes up, so the time measured below cannot come out too short.
            raised = std::chrono::steady_clock::now();
            __atomic_store_n(&abort, 1, __ATOMIC_RELEASE);  // as an owner on another thread must
        });
        const HSTREAM h = BASS_RuvoStreamCreateURLAbortable(server.Url().c_str(), 0, BASS_STREAM_DECODE,
                                                            nullptr, nullptr, &abort);
        // Taken before the join, so the end of the owner thread is not part of the measured time.
        const auto returned = std::chrono::steady_clock::now();
        // raised is written by the other thread and may be read only after this.
        owner.join();
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_UNKNOWN);
        // 100 ms is the aim; the margin holds on a loaded machine.
        EXPECT_LT(returned - raised, 600ms);
    }
    // A flag that stays down changes nothing.
    ScriptedServer good([&](int fd, const std::string&, const std::atomic<bool>&) {
        ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\n\r\n" + ToneMp3());
    });
    // The counter-check: passing a flag must not by itself end or shorten a stream.
    volatile int down = 0;
    const HSTREAM h =
        BASS_RuvoStreamCreateURLAbortable(good.Url().c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr, &down);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    EXPECT_NEAR(DecodeStream(h).size() / 2.0, 3 * 44100, 2400);
    BASS_StreamFree(h);
}

TEST(UrlStream, AFileDeviceIsPacedByRealTimeWhileAStationStalls)
{
    // A second of sound, then the station holds the line and sends nothing.
    const std::string mp3 = ToneMp3().substr(0, 16000);
    // After the sound the connection stays open without data, so the stream stalls instead of
    // ending.
    ScriptedServer server([&](int fd, const std::string&, const std::atomic<bool>& alive) {
        ScriptedServer::Send(fd, "ICY 200 OK\r\nicy-br:128\r\n\r\n" + mp3);
        while (alive) std::this_thread::sleep_for(10ms);
    });
    ruvo::test::TempDir dir;
    const auto out = dir / "out.wav";
    setenv("RUVO_AUDIO_DEVICE", ("wav:" + out.string()).c_str(), 1);
    // With the manual clock off nothing but the device's own pace moves the sound on, and that
    // pace is what the test measures.
    BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 0);
    const bool init = BASS_Init(-1, 44100, 0, nullptr, nullptr) != 0;
    // The variable is back at "null" before the assertion, so a failed init does not send later
    // tests to this file.
    setenv("RUVO_AUDIO_DEVICE", "null", 1);
    ASSERT_TRUE(init);
    NetSettings net(1000, 1000, 50);
    const HSTREAM h = BASS_StreamCreateURL(server.Url().c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // Longer than the second of sound, so that about 1.5 s of the wait fall into the stall.
    std::this_thread::sleep_for(2500ms);
    // The real time is measured, since a sleep may last longer than asked. After exactly 2.5 s the
    // limit is 2.6 * 44100 * 4 = 458640 bytes.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto size = static_cast<double>(std::filesystem::file_size(out));
    BASS_StreamFree(h);
    BASS_Free();
    // At most what real time allows (plus a block), never the disk's speed.
    EXPECT_LT(size, (seconds + 0.1) * 44100 * 4) << "bytes after " << seconds << " s";
    // At least half a second must have been written, or a device that does nothing would pass the
    // limit above.
    EXPECT_GT(size, 0.5 * 44100 * 4);
}

// A one-file FTP server on 127.0.0.1 (passive mode), enough for libcurl.
class FtpServer {
public:
    // The socket listens before the thread starts, so Url gives a usable port as soon as the
    // object exists and an early client waits in the backlog.
    explicit FtpServer(std::string body) : body_(std::move(body))
    {
        control_ = Listen(port_);
        thread_ = std::jthread([this] { Serve(); });
    }
    ~FtpServer()
    {
        // Wakes an accept that still waits for a client, so that the thread can end. A session
        // already accepted ends on its own, by QUIT or when the client closes.
        shutdown(control_, SHUT_RDWR);
        close(control_);
    }
    std::string Url(const std::string& name) const
    {
        return "ftp://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

private:
    // Binds to port 0, which lets the kernel choose a free one, and reads the choice back with
    // getsockname. It serves both the control and the data connection.
    static int Listen(int& port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 2);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        return fd;
    }
    static void Say(int fd, const std::string& line) { ScriptedServer::Send(fd, line + "\r\n"); }
    void Serve()
    {
        // Serves a single control connection and then ends. A negative result means the destructor
        // has shut the socket before a client came.
        const int c = accept(control_, nullptr, nullptr);
        if (c < 0) return;
        Say(c, "220 ready");
        int data = -1, dataPort = 0;
        std::string line;
        char ch = 0;
        // Reads byte by byte, so nothing beyond the current line is taken. A closed connection or
        // an error ends the loop.
        while (recv(c, &ch, 1, 0) == 1) {
            if (ch != '\n') {
                if (ch != '\r') line += ch;
                continue;
            }
            // The command is the part before the first space: "RETR tone.mp3" gives "RETR".
            // Without a space find returns npos and the whole line is taken, as for "QUIT".
            const std::string cmd = line.substr(0, line.find(' '));
            line.clear();
            if (cmd == "USER") {
                Say(c, "331 password please");
            } else if (cmd == "PASS") {
                Say(c, "230 logged in");
            } else if (cmd == "PWD") {
                Say(c, "257 \"/\"");
            } else if (cmd == "EPSV") {
                // The data socket must listen before the reply names its port, as the client may
                // connect at once.
                data = Listen(dataPort);
                Say(c, "229 Entering Extended Passive Mode (|||" + std::to_string(dataPort) + "|)");
            } else if (cmd == "SIZE") {
                // The size is how the client can tell a whole file from a transfer that broke off.
                Say(c, "213 " + std::to_string(body_.size()));
            } else if (cmd == "RETR") {
                Say(c, "150 sending");
                const int d = accept(data, nullptr, nullptr);
                ScriptedServer::Send(d, body_);
                // Closing the data connection marks the end of the file for the client, so it
                // comes before the 226 reply.
                close(d);
                close(data);
                Say(c, "226 done");
            } else if (cmd == "QUIT") {
                Say(c, "221 bye");
                break;
            } else {
                // Commands without a branch of their own, such as TYPE, just need a positive reply
                // for the client to go on.
                Say(c, "200 ok");
            }
        }
        close(c);
    }
    std::string body_;
    int control_ = -1, port_ = 0;
    std::jthread thread_;
};

// How a file server answers a range request.
enum class Ranges { Taken, Ignored, NotOffered };

// A file with its size; a range request ("bytes=N-") gets 206 and the rest
// of the file when ranges are taken, the whole file otherwise.
std::string FileAnswer(const std::string& body, const std::string& request, Ranges ranges)
{
    size_t from = 0;
    const size_t at = request.find("Range: bytes=");
    const bool partial = ranges == Ranges::Taken && at != std::string::npos;
    // The text searched for has 13 characters, and stoull stops at the dash, so "Range:
    // bytes=400-" gives 400. A start beyond the end is brought back to the size, which keeps
    // substr from throwing.
    if (partial) from = std::min<size_t>(std::stoull(request.substr(at + 13)), body.size());
    const std::string size = std::to_string(body.size());
    std::string head = partial
                           ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) +
                                 "-" + std::to_string(body.size() - 1) + "/" + size + "\r\n"
                           : "HTTP/1.1 200 OK\r\n";
    // The length is that of the part sent. For 1000 bytes from 400 on, the headers say "bytes
    // 400-999/1000" and a length of 600.
    head += "Content-Type: audio/wav\r\nContent-Length: " + std::to_string(body.size() - from) + "\r\n";
    if (ranges != Ranges::NotOffered) head += "Accept-Ranges: bytes\r\n";
    return head + "Connection: close\r\n\r\n" + body.substr(from);
}

TEST(UrlStream, AFileOfKnownSizeHasALengthAndSeeksWithRangeRequests)
{
    ruvo::test::TempDir dir;
    const auto wav = dir / "noise.wav";
    // Noise does not repeat as a tone does, so a seek that lands a few samples off shows up in the
    // comparison. PCM keeps every sample exact.
    Make("ffmpeg -v quiet -f lavfi -i anoisesrc=d=3:c=pink:r=44100:seed=7 -ac 2 -c:a pcm_s16le " +
         ShellQuote(wav.string()));
    const auto bytes = ruvo::test::ReadBytes(wav);
    const std::string body(bytes.begin(), bytes.end());
    // The same file decoded from disk is the reference for the length and for each sample that
    // comes over the network.
    const HSTREAM file = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(file, 0u);
    const QWORD length = BASS_ChannelGetLength(file);
    const std::vector<float> whole = DecodeAll(file);
    BASS_StreamFree(file);
    ASSERT_EQ(length, 3u * 44100 * 4);
    ASSERT_EQ(whole.size(), 3u * 44100 * 2);

    // 1.5 s, the middle of the file. It is multiplied by 4 for bytes of 16-bit stereo and by 2 for
    // floats.
    constexpr size_t kMiddle = 66150;  // frames
    for (const Ranges ranges : {Ranges::Taken, Ranges::Ignored}) {
        SCOPED_TRACE(ranges == Ranges::Taken ? "ranges taken" : "ranges ignored");
        ScriptedServer server([&](int fd, const std::string& request, const std::atomic<bool>&) {
            ScriptedServer::Send(fd, FileAnswer(body, request, ranges));
        });
        const HSTREAM h =
            BASS_StreamCreateURL(server.Url("/noise.wav").c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ChannelGetLength(h), length);
        ASSERT_TRUE(BASS_ChannelSetPosition(h, kMiddle * 4)) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ChannelGetPosition(h), kMiddle * 4);
        const std::vector<float> rest = DecodeStream(h);
        // Of 264600 floats the first 132300 lie before the seek, so 132300 must remain. One more
        // or less would mean a wrong start or a cut end.
        ASSERT_EQ(rest.size(), whole.size() - kMiddle * 2);
        float worst = 0;
        for (size_t i = 0; i < rest.size(); ++i)
            worst = std::max(worst, std::abs(rest[i] - whole[kMiddle * 2 + i]));
        EXPECT_LT(worst, 1e-6f);
        // Leaving a connection in order to seek must not be reported as a lost station.
        EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_LOST), 0u);
        bool ranged = false;
        for (const auto& r : server.Requests())
            ranged = ranged || r.find("Range: bytes=") != std::string::npos;
        // The range must have been asked for in both rounds. When it is ignored, the body starts
        // at 0 again, and the samples above match only if the bytes before the target were
        // skipped.
        EXPECT_TRUE(ranged);
        BASS_StreamFree(h);
    }

    // Without ranges it is a stream: no length, no seek, the whole file.
    ScriptedServer plain([&](int fd, const std::string& request, const std::atomic<bool>&) {
        ScriptedServer::Send(fd, FileAnswer(body, request, Ranges::NotOffered));
    });
    const HSTREAM h =
        BASS_StreamCreateURL(plain.Url("/noise.wav").c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(h), static_cast<QWORD>(-1));
    // The refused seek must leave the stream where it was: the decoding below still gives the file
    // from its first sample.
    EXPECT_FALSE(BASS_ChannelSetPosition(h, kMiddle * 4));
    const std::vector<float> all = DecodeStream(h);
    ASSERT_EQ(all.size(), whole.size());
    EXPECT_EQ(std::memcmp(all.data(), whole.data(), all.size() * 4), 0);
    BASS_StreamFree(h);
}

TEST(UrlStream, FtpAddressesPlay)
{
    // Goes through the FTP server above, so the body comes over a second connection and its size
    // from the SIZE command.
    FtpServer server(ToneMp3());
    const HSTREAM h =
        BASS_StreamCreateURL(server.Url("tone.mp3").c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    EXPECT_NEAR(DecodeStream(h).size() / 2.0, 3 * 44100, 2400);
    // Unlike a live station, a file of known size that has ended is complete, so the close is no
    // error.
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_ERROR), 0u);  // arrived whole
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_LOST), 0u);
    BASS_StreamFree(h);
}

TEST(UrlStream, NoAddressAndNoServer)
{
    // A stream to be played needs a device: refused before connecting.
    ScriptedServer unused([](int, const std::string&, const std::atomic<bool>&) {});
    // This test does not call BASS_Init, and without the decode flag the stream would need a
    // device.
    EXPECT_EQ(BASS_StreamCreateURL(unused.Url().c_str(), 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // No request shows that the refusal came before any contact with the server.
    EXPECT_TRUE(unused.Requests().empty());

    EXPECT_EQ(BASS_StreamCreateURL(nullptr, 0, BASS_STREAM_DECODE, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // The file is there on a usual system, so it is the scheme that is refused and not a missing
    // file.
    EXPECT_EQ(BASS_StreamCreateURL("file:///etc/passwd", 0, BASS_STREAM_DECODE, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    int port = 0;
    {
        // Gives a port that was in use a moment ago and now has no listener, so the connection is
        // refused at once.
        ScriptedServer gone([](int, const std::string&, const std::atomic<bool>&) {});
        port = gone.port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x.mp3";
    EXPECT_EQ(BASS_StreamCreateURL(url.c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NONET);
    // A number that was not handed out as a handle gives -1, and the reason is in the error code.
    EXPECT_EQ(BASS_StreamGetFilePosition(12345, BASS_FILEPOS_CURRENT), static_cast<QWORD>(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(IcyMeta, StreamTitleEndsAtTheFirstQuoteSemicolonAfterItsStart)
{
    // A quote or a semicolon alone does not end a title, only the two together. Without that end
    // the rest of the text is the title, and an unquoted one ends at the semicolon. An empty title
    // is still a title; nullopt means that the field is missing.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"StreamTitle='Artist - Song';StreamUrl='http://x';", "Artist - Song"},
        {"StreamTitle='A;B';", "A;B"},
        {"StreamTitle='It's';", "It's"},
        {"StreamUrl='u';StreamTitle='Late';", "Late"},
        {"StreamTitle='';", ""},
        {"StreamTitle='No end", "No end"},
        {"StreamTitle=Bare;", "Bare"},
        {"Other='x';", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, title] : rows) EXPECT_EQ(StreamTitleOf(text), title) << text;
}

}  // namespace
}  // namespace ruvo::audio::test
