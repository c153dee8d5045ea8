// The update check against a scripted HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "QtApp.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/UpdateCheck.h"
#include "ruvo/platform/UpdateInfo.h"
#include "ruvo/scripted_server.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

// Builds an update description: the mark at 0, the build number at 8, the version at 12 in 32
// bytes and the address at 44 in 256 bytes, 300 in all. Longer texts are cut at their field,
// shorter ones are padded with zeros. A different size cuts or extends the finished block.
std::string Description(uint32_t build, const std::string& version, const std::string& url, size_t size = 300)
{
    std::string d(300, '\0');
    std::memcpy(d.data(), "#RUVO", 5);
    // Lowest byte first, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) d[size_t(8 + i)] = char(build >> (8 * i));
    std::memcpy(d.data() + 12, version.data(), std::min<size_t>(version.size(), 32));
    std::memcpy(d.data() + 44, url.data(), std::min<size_t>(url.size(), 256));
    d.resize(size);
    return d;
}

// The parser accepts a block of the full length that begins with the mark. One byte less, or one
// wrong letter in the mark, gives no result.
TEST(UpdateInfo, FieldsAreReadWithinTheirBounds)
{
    const std::string d = Description(0x01020304, "2.5 beta", "https://example.org/get");
    auto info = ParseUpdateInfo(std::span(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Build, 0x01020304u);
    EXPECT_EQ(info->Version, u"2.5 beta");
    EXPECT_EQ(info->DownloadUrl, "https://example.org/get");

    // Fields with no zero byte end at their field.
    const std::string full = Description(1, std::string(40, 'v'), "http://" + std::string(300, 'u'));
    info = ParseUpdateInfo(std::span(reinterpret_cast<const uint8_t*>(full.data()), full.size()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Version.size(), 32u);
    EXPECT_EQ(info->DownloadUrl.size(), 256u);

    const std::string shortOne = Description(1, "x", "http://a", 299);
    EXPECT_FALSE(
        ParseUpdateInfo(std::span(reinterpret_cast<const uint8_t*>(shortOne.data()), shortOne.size())));
    std::string wrong = Description(1, "x", "http://a");
    wrong[1] = 'X';
    EXPECT_FALSE(ParseUpdateInfo(std::span(reinterpret_cast<const uint8_t*>(wrong.data()), wrong.size())));
}

// An address needs the http or https scheme, in upper or lower case, and something after it.
// Spaces and line breaks are refused, as are other schemes, plain paths and the empty string.
TEST(UpdateInfo, OnlyWebAddressesAreOpened)
{
    for (const char* good : {"http://example.org/a", "HTTPS://example.org/setup?x=1"})
        EXPECT_TRUE(IsWebAddress(good));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://example.org/x",
                            "http://exa mple.org", "http://a\nb", "/usr/bin/xterm", ""})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

TEST(UpdateInfo, ReleaseNotesBecomePlainText)
{
    struct Case {
        const char* rtf;
        const char16_t* text;
    } cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}\f0 Fixed\par Added\tab x})",
         u"Fixed\nAdded\tx"},
        {R"({\rtf1 caf\'e9 \u8364? and \{braces\} \\ end})", u"caf\u00e9 \u20ac and {braces} \\ end"},
        {R"({\rtf1 a{\*\generator Riched20;}b{\pict\pngblip 89504e47}c})", u"abc"},
        {R"({\rtf1\uc2 x\u20320\'c4\'e3y})", u"x\u4f60y"},
        {"plain text, no rtf", u"plain text, no rtf"},
        {R"({\rtf1 unclosed {\b bold)", u"unclosed bold"},
        {R"(\u-10 x)", u"\uFFF6"},  // the fallback character after \u is skipped
        {"end\\", u"end\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(RtfToPlainText(c.rtf), c.text) << c.rtf;
}

// Serves the description and notes the test sets; "hang" never answers.
class UpdateServer {
public:
    UpdateServer()
        : server_([this](int fd, const std::string& request, const std::atomic<bool>& alive) {
              // Holds the connection open without a reply until the server shuts down, so that
              // stopping it does not wait for ever.
              if (hang_) {
                  while (alive) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  return;
              }
              // The description has a fixed path; other requests receive the notes.
              const bool info = request.find("GET /ruvo/update.info ") == 0;
              const std::string body = info ? description_ : notes_;
              test::ScriptedServer::Send(fd, "HTTP/1.0 200 OK\r\nContent-Length: " +
                                                 std::to_string(body.size()) + "\r\n\r\n" + body);
          })
    {
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    std::string description_;
    std::string notes_ = R"({\rtf1 New {\b things}\par})";
    std::atomic<bool> hang_{false};
    // Declared last, so the texts and the flag its handler reads are built before the server and
    // destroyed after it.
    test::ScriptedServer server_;
};

struct Seen {
    // The status starts as "-", which tells a status set to empty from one not set at all.
    WideString status = u"-", version, notes;
    bool download = false, check = true;
    int asked = 0;
    std::vector<std::string> opened;
};

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        // With no post function set, Wait has to run the posted calls itself by draining them on
        // the test's thread.
        SetPostFunction({});
        SetMessageBoxHook([this](const WideString&, const WideString& caption, MessageKind) {
            EXPECT_EQ(caption, u"Ruvo Classic Update");
            ++seen_.asked;
            // Ok accepts the offer, so an offered update goes on to OpenUrl.
            return MessageResult::Ok;
        });
    }
    // The hook refers to this fixture and must not outlast it.
    void TearDown() override { SetMessageBoxHook({}); }
    std::unique_ptr<TRuvoUpdateCheck> Checker(const std::string& server, int timeoutMs = 3000)
    {
        TUpdateOptions o;
        o.Server = server;
        // Builds are compared with 1000: 1001 counts as newer, 1000 and 999 do not.
        o.OwnBuild = 1000;
        o.DataFolder = Utf8ToWide(data_.path().string());
        o.Limits.TotalTimeoutMs = timeoutMs;
        auto c = std::make_unique<TRuvoUpdateCheck>(o);
        // Records the address instead of starting a browser.
        c->OpenUrl = [this](const std::string& url) { seen_.opened.push_back(url); };
        return c;
    }
    TUpdateView View()
    {
        // The setters are matched by position. The three text setters share a type, as do the two
        // switches, so a swapped pair would still compile.
        return {[this](const WideString& t) { seen_.status = t; },
                [this](const WideString& t) { seen_.version = t; },
                [this](const WideString& t) { seen_.notes = t; }, [this](bool on) { seen_.download = on; },
                [this](bool on) { seen_.check = on; }};
    }
    static void Wait(TRuvoUpdateCheck& c)
    {
        // Gives the check 1000 turns of 5 ms, about five seconds, before the test fails. The view
        // is updated by calls drained here, so it changes on the test's thread.
        for (int i = 0; i < 1000 && c.Busy(); ++i) {
            DrainPostedCalls();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(c.Busy());
    }

    test::TempDir data_;
    Seen seen_;
};

// An update is offered when its build is newer than 1000 and its address is a web address; build
// 2000 with a file or script address is not. Version and notes are shown in all five cases,
// offered or not.
TEST_F(UpdateCheck, NewerEqualOlderAndUnsafeAddresses)
{
    UpdateServer server;
    struct Case {
        uint32_t build;
        std::string url;
        bool offered;
    } cases[] = {
        {1001, "https://example.org/download", true}, {1000, "https://example.org/download", false},
        {999, "https://example.org/download", false}, {2000, "file:///etc/passwd", false},
        {2000, "javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        // Clears what the previous case recorded, so the counts and opened addresses belong to
        // this one.
        seen_ = Seen();
        server.description_ = Description(c.build, "v" + std::to_string(c.build), c.url);
        auto check = Checker(server.Base());
        ASSERT_TRUE(check->StartUpdateCheck(View(), true));
        EXPECT_FALSE(check->StartUpdateCheck(View(), true));  // one at a time
        // The check button is off while a check runs and on again at its end.
        EXPECT_FALSE(seen_.check);
        Wait(*check);
        EXPECT_TRUE(seen_.check);
        EXPECT_EQ(seen_.status, u"");
        EXPECT_EQ(seen_.version, Utf8ToWide("v" + std::to_string(c.build)));
        EXPECT_EQ(seen_.notes, u"New things\n");
        EXPECT_EQ(seen_.download, c.offered) << c.build << " " << c.url;
        EXPECT_EQ(seen_.asked, c.offered ? 1 : 0);
        EXPECT_EQ(seen_.opened, c.offered ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_FALSE(check->Done());  // a user's check does not stop the automatic ones
    }
    // The description and the notes are kept in the data folder as they were received, the notes
    // still as RTF.
    EXPECT_EQ(test::ReadBytes(data_ / "update.dat").size(), 300u);
    EXPECT_EQ(test::ReadText(data_ / "update.rtf"), server.notes_);
}

TEST_F(UpdateCheck, BadDescriptionsAndSilentServers)
{
    UpdateServer server;
    // One block is a byte short, one has the right length but no valid mark, and one is empty. All
    // three end with the same message and no offer.
    for (const std::string& d :
         {Description(1001, "x", "https://a", 299), std::string(300, '#'), std::string()}) {
        seen_ = Seen();
        server.description_ = d;
        auto check = Checker(server.Base());
        check->StartUpdateCheck(View(), true);
        Wait(*check);
        EXPECT_EQ(seen_.status, u"Impossible to get info");
        EXPECT_FALSE(seen_.download);
        EXPECT_EQ(seen_.asked, 0);
    }

    server.hang_ = true;
    seen_ = Seen();
    auto check = Checker(server.Base(), 300);
    const auto start = std::chrono::steady_clock::now();
    check->StartUpdateCheck(View(), true);
    Wait(*check);
    // The limit is 300 ms here. Staying under three seconds shows that this limit was used and not
    // the default of 3000 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(seen_.status, u"Impossible to get info");
    server.hang_ = false;
}

// A completed automatic check sets Done even when the build is not newer, and later ticks then
// send nothing. The request count is compared to prove this.
TEST_F(UpdateCheck, AutomaticChecksStopAfterOneSuccessAndNeedAServer)
{
    UpdateServer server;
    server.description_ = Description(1000, "same", "https://example.org");
    auto check = Checker(server.Base());
    check->AutomaticTick();
    Wait(*check);
    EXPECT_TRUE(check->Done());
    const size_t requests = server.server_.Requests().size();
    check->AutomaticTick();
    EXPECT_FALSE(check->Busy());
    EXPECT_EQ(server.server_.Requests().size(), requests);
    ASSERT_TRUE(check->StartUpdateCheck(View(), true));  // a manual check still works
    Wait(*check);
    EXPECT_GT(server.server_.Requests().size(), requests);

    // No server set: automatic checks do nothing, a manual one says so.
    auto none = Checker("");
    none->AutomaticTick();
    EXPECT_FALSE(none->Busy());
    // The empty status was left by the manual check before; the automatic tick has not touched it.
    EXPECT_EQ(seen_.status, u"");
    EXPECT_FALSE(none->StartUpdateCheck(View(), true));
    EXPECT_EQ(seen_.status, u"Impossible to get info");
}

}  // namespace
}  // namespace ruvo
