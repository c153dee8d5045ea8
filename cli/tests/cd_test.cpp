// ruvo cd over a CD image made by sox and a CD database server on 127.0.0.1:
// the drives, the table of contents with the database's names, and ripping
// that gives the image's PCM and never replaces a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ruvo/cd_image.h"
#include "ruvo/scripted_server.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

// Run hands back only standard output, so standard error goes through a file. The shell sees args
// as they are; callers quote their paths.
Result Cd(const std::string& args)
{
    TempDir dir;
    const fs::path err = dir / "stderr";
    Result r;
    r.status = Run(ShellQuote(std::string(RUVO_PROGRAM_DIR) + "/ruvo") + " cd " + args + " </dev/null 2>" +
                       ShellQuote(err.string()),
                   &r.out);
    r.err = ReadText(err);
    return r;
}

// The disc id part of a CDDB command in the request line ("cddb+read+rock+ID").
std::string Field(const std::string& request, const std::string& key)
{
    const size_t at = request.find(key);
    if (at == std::string::npos) return {};
    // With key "cddb+read+rock+", the text "cddb+read+rock+09000902&hello" gives "09000902". If no
    // delimiter follows, the count is huge and substr stops at the end of the request.
    return request.substr(at + key.size(), request.find_first_of("+& ", at + key.size()) - at - key.size());
}

// Gives each test a fresh two-track image; tracks_ keeps the PCM that a rip has to reproduce.
class CdCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // Lengths are in CD frames, 75 to a second: 375 is 5 s and 300 is 4 s, the durations the
        // tests expect.
        tracks_ = MakeCdImage(dir_.path(), "disc", {{375, "sine 440"}, {300, "square 660 vol 0.5"}});
        ASSERT_EQ(tracks_.size(), 2u);
        cue_ = (dir_ / "disc.cue").string();
        // A proxy from the environment could otherwise take the requests meant for the local
        // server.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    }
    // Points the configuration's CD database at the server.
    void UseServer(const ScriptedServer& server)
    {
        const fs::path config = TestHome() / "config" / "ruvo";
        fs::create_directories(config);
        const std::string ini = "[CDDB]\r\nServer=" + server.Url("") + "\r\n";
        // Widening char by char is right only for ASCII, which this text is.
        WriteBytes(config / "RUVO.INI", Utf16Bytes(std::u16string(ini.begin(), ini.end())));
    }
    TempDir dir_;
    std::vector<std::vector<uint8_t>> tracks_;
    std::string cue_;
};

TEST_F(CdCommand, ListsAndDescribesAnImageByItsCueOrFolder)
{
    setenv("RUVO_CD_IMAGES", cue_.c_str(), 1);
    Result r = Cd("list --json");
    // Unset before the info calls, so those must find the image from the path alone.
    unsetenv("RUVO_CD_IMAGES");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"description\":\"disc.cue\",\"path\":\"" + cue_ + "\"}"), std::string::npos)
        << r.out;

    for (const std::string& drive : {cue_, dir_.path().string()}) {
        r = Cd("info --json --offline " + ShellQuote(drive));
        EXPECT_EQ(r.status, 0) << r.err;
        // The tracks start at 2 s and 7 s, counting the 2 s lead-in, and the digit sum 2 + 7 gives
        // 09. The playing time of 9 s gives 0009 and the two tracks give 02.
        EXPECT_NE(r.out.find("\"discid\":\"09000902\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("{\"track\":2,\"audio\":true,\"duration\":4000,"), std::string::npos) << r.out;
    }
    r = Cd("info /no/such/disc.cue");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ruvo: /no/such/disc.cue: no such CD drive or image\n");
}

// Goes from a rip with names from the server to an offline one that must reuse them, then checks
// the listing and a track number out of range. Each step relies on what the earlier ones left
// behind.
TEST_F(CdCommand, RipsNamedTracksExactlyAndNeverReplacesAFile)
{
    ScriptedServer server([](int fd, const std::string& request, const std::atomic<bool>&) {
        // The answer to anything but the query and read commands below. Both of those echo the
        // disc id they were asked for, so the test holds no copy of it.
        std::string body = "500 Unrecognized command\r\n";
        if (request.find("cmd=cddb+query+") != std::string::npos)
            body = "200 rock " + Field(request, "cddb+query+") + " Test Artist / Test Album\r\n";
        else if (request.find("cmd=cddb+read+rock+") != std::string::npos)
            body = "210 rock " + Field(request, "cddb+read+rock+") +
                   "\r\nDTITLE=Test Artist / Test "
                   "Album\r\nDYEAR=2001\r\nTTITLE0=One\r\nTTITLE1=Guest / Two/Three\r\n.\r\n";
        ScriptedServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + body);
    });
    UseServer(server);
    const fs::path out = dir_ / "out";
    fs::create_directories(out);

    // The final 2 limits this rip to the second track, so track 1 has no file until the offline
    // rip.
    Result r = Cd("rip --json -o " + ShellQuote(out.string()) + " " + ShellQuote(cue_) + " 2");
    ASSERT_EQ(r.status, 0) << r.err;
    // The title's "/" cannot make a folder of the name.
    const fs::path wav = out / "02 - Two_Three.wav";
    EXPECT_NE(r.out.find("{\"track\":2,\"file\":\"" + wav.string() + "\",\"ok\":true}"), std::string::npos)
        << r.out;
    const std::vector<uint8_t> bytes = ReadBytes(wav);
    // 44 bytes of WAV header, then 300 frames of 2352 bytes. It has to be an ASSERT: the
    // comparison below would read past the end of a shorter file.
    ASSERT_EQ(bytes.size(), 44 + tracks_[1].size());
    EXPECT_TRUE(std::equal(tracks_[1].begin(), tracks_[1].end(), bytes.begin() + 44));
    // Qualified because testing::Test has a Run of its own, which would be found first inside a
    // test body.
    EXPECT_EQ(test::Run("ffprobe -v quiet -show_entries stream=sample_rate,channels -of csv=p=0 " +
                            ShellQuote(wav.string()),
                        &r.out),
              0);
    EXPECT_EQ(r.out, "44100,2\n");

    // From the cache now; the existing file stays as it was.
    const size_t asked = server.Requests().size();
    // Text that no rip would write, so any overwriting shows.
    WriteText(wav, "mine");
    // With no track number, both tracks are tried. Track 2 makes the status 1, yet track 1 must
    // still be written in full.
    r = Cd("rip --offline -o " + ShellQuote(out.string()) + " " + ShellQuote(cue_));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadText(wav), "mine");
    EXPECT_NE(r.err.find("track 2: the file exists (not replaced)"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(out / "01 - One.wav").size(), 44 + tracks_[0].size());
    // An unchanged count proves that the names came without a new request.
    EXPECT_EQ(server.Requests().size(), asked);

    r = Cd("info " + ShellQuote(cue_));
    EXPECT_NE(r.out.find("album: Test Album\n"), std::string::npos) << r.out;
    // TTITLE0 names no artist, so track 1 takes the disc's. TTITLE1 is split at its first " / ",
    // and the later slash stays in the title.
    EXPECT_NE(r.out.find(" 1  audio  0:05.000  Test Artist / One\n 2  audio  0:04.000  Guest / Two/Three\n"),
              std::string::npos)
        << r.out;

    r = Cd("rip " + ShellQuote(cue_) + " 3");
    // A track the disc lacks is a usage error, hence 2 and not the 1 of a failed rip.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no track 3 on the disc (1 to 2)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ruvo::test
