// The conventions every ruvo command keeps, checked over the command table so
// a new command is covered as soon as it is listed: --help on standard output
// with status 0, usage errors on standard error with status 2. Commands that
// read files have a row in kFileCommands below (add yours): each gets the
// reasons of the files it cannot handle, "-", -r and names that are not
// UTF-8.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "Commands.h"
#include "CliTestSupport.h"
#include "ruvo/scripted_server.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// A command that reads files, and how to call it on one.
struct FileCommand {
    const char* command;  // with its subcommand: "playlist cat"
    const char* before;   // arguments before the file
    const char* after;    // after it ("{out}" is a file to write in the test's folder)
    const char* valid;    // a file it handles: "wav", "m3u" or "ini"
    const char* notMine;  // the reason for a text file of another kind
    bool emptyIsFine;     // an empty file is a valid one (a playlist without entries)
    bool stdinToo;        // "-" reads standard input
    bool recursive;       // -r descends into folders
    bool json;            // --json is among its options
};

const FileCommand kFileCommands[] = {
    {"info", "", "", "wav", "not an audio file", false, true, true, true},
    {"tags", "", "", "wav", "", false, true, true, true},
    {"decode", "", "-o {out}.wav", "wav", "not an audio file", false, true, false, false},
    {"play", "--device null --seconds 1", "", "wav", "not an audio file", false, false, false, true},
    {"playlist cat", "", "", "m3u", "", true, false, true, false},
    {"config show", "", "", "ini", "not a configuration file (no INI text)", true, true, false, false},
    {"convert", "--encoder wav", "-o {out}", "wav", "not an audio file", false, false, false, false},
};

std::string Call(const FileCommand& c, const std::string& extra, const fs::path& file, const fs::path& dir)
{
    std::string after = c.after;
    if (const size_t at = after.find("{out}"); at != std::string::npos)
        after.replace(at, 5, ShellQuote((dir / "out").string()));
    return std::string(c.command) + " " + c.before + " " + extra + " " +
           (file == "-" ? std::string("-") : ShellQuote(file.string())) + " " + after;
}

void MakeValid(const FileCommand& c, const fs::path& file)
{
    const std::string kind = c.valid;
    if (kind == "wav") WriteToneWav(file, 0.2);
    if (kind == "m3u") WriteText(file, "#EXTM3U\n/music/a.mp3\n");
    if (kind == "ini") WriteText(file, "[System]\r\nVolume=80\r\n");
}

TEST(CliConventions, EveryCommandAndSubcommandAnswersHelp)
{
    for (const cli::Command& c : cli::AllCommands()) {
        for (const char* help : {"--help", "-h"}) {
            const Result r = RunRuvo(std::string(c.name) + " " + help);
            EXPECT_EQ(r.status, 0) << c.name;
            EXPECT_EQ(r.out.rfind(std::string("Usage: ruvo ") + c.name + " ", 0), 0u)
                << c.name << ": " << r.out;
            EXPECT_EQ(r.err, "") << c.name;
        }
        for (const cli::Subcommand& s : c.subcommands) {
            const Result r = RunRuvo(std::string(c.name) + " " + s.name + " --help");
            EXPECT_EQ(r.status, 0) << c.name << " " << s.name;
            EXPECT_EQ(r.out.rfind(std::string("Usage: ruvo ") + c.name + " " + s.name, 0), 0u) << r.out;
        }
    }
}

TEST(CliConventions, BadUsageGoesToStandardErrorWithStatusTwo)
{
    for (const cli::Command& c : cli::AllCommands()) {
        const Result r = RunRuvo(std::string(c.name) + " --no-such-option x");
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find("--no-such-option"), std::string::npos) << c.name << ": " << r.err;
    }
    EXPECT_EQ(RunRuvo("no-such-command").status, 2);
    EXPECT_EQ(RunRuvo("").status, 2);
}

TEST(CliConventions, VersionAndToolHelp)
{
    for (const char* v : {"--version", "-V"}) {
        const Result r = RunRuvo(v);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string("ruvo ") + RUVO_VERSION + "\n");
    }
    const Result help = RunRuvo("--help");
    EXPECT_EQ(help.status, 0);
    for (const cli::Command& c : cli::AllCommands())
        EXPECT_NE(help.out.find(std::string("  ") + c.name + " "), std::string::npos) << c.name;
}

// Each file a command cannot handle gets one line on standard error naming
// it with the true reason, and the status 1.
TEST(CliConventions, FileErrorsSayTheReasonOnceNamingTheFile)
{
    for (const FileCommand& c : kFileCommands) {
        SCOPED_TRACE(c.command);
        TempDir dir;
        const std::string ext = std::string(".") + c.valid;
        fs::create_directories(dir / ("folder" + ext));
        WriteText(dir / ("empty" + ext), "");
        WriteText(dir / ("other" + ext), "\x01\x02 something else entirely \x03\x04\x00\x05");
        MakeValid(c, dir / ("locked" + ext));
        fs::permissions(dir / ("locked" + ext), fs::perms::none);
        struct Case {
            std::string name, reason;
        };
        std::vector<Case> cases = {{"missing" + ext, "no such file"}, {"folder" + ext, "is a folder"}};
        if (!c.emptyIsFine) cases.push_back({"empty" + ext, "empty file"});
        if (*c.notMine) cases.push_back({"other" + ext, c.notMine});
        if (geteuid() != 0) cases.push_back({"locked" + ext, "permission denied"});  // root reads anything
        for (const Case& k : cases) {
            const fs::path file = dir / k.name;
            const Result r = RunRuvo(Call(c, "", file, dir.path()));
            EXPECT_EQ(r.status, 1) << k.name << ": " << r.err;
            EXPECT_EQ(r.err, "ruvo: " + file.string() + ": " + k.reason + "\n") << k.name;
            EXPECT_EQ(r.err.find("error "), std::string::npos) << "no library error numbers: " << r.err;
        }
        EXPECT_FALSE(fs::exists(dir / "out.wav")) << "a failed decode leaves no output";
    }
}

// "-" is standard input; -r reads a folder tree once, through no link loop.
TEST(CliConventions, StandardInputAndFolders)
{
    for (const FileCommand& c : kFileCommands) {
        SCOPED_TRACE(c.command);
        TempDir dir;
        const std::string ext = std::string(".") + c.valid;
        MakeValid(c, dir / ("a" + ext));
        if (c.stdinToo) {
            const Result r = RunRuvo(Call(c, "", "-", dir.path()), (dir / ("a" + ext)).string());
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }
        if (c.recursive) {
            fs::create_directories(dir / "tree" / "sub");
            MakeValid(c, dir / "tree" / ("one" + ext));
            MakeValid(c, dir / "tree" / "sub" / ("two" + ext));
            WriteText(dir / "tree" / "notes.txt", "not for us\n");
            fs::create_directory_symlink("..", dir / "tree" / "sub" / "loop");
            const Result r = RunRuvo(Call(c, c.json ? "-r --json" : "-r", dir / "tree", dir.path()));
            EXPECT_EQ(r.status, 0) << r.err;
            if (c.json) {
                // One line per file for the info reader; tags has one per block or "blocks":0.
                for (const char* name : {"one", "two"})
                    EXPECT_NE(r.out.find(std::string(name) + ext + "\""), std::string::npos) << r.out;
                EXPECT_EQ(r.out.find("notes.txt"), std::string::npos);
                EXPECT_EQ(r.out.find("loop"), std::string::npos);
            }
        }
    }
}

// A name that is not UTF-8 still gives valid JSON, with the file-name mapping.
TEST(CliConventions, NamesThatAreNotUtf8GiveValidJson)
{
    for (const FileCommand& c : kFileCommands) {
        if (!c.json) continue;
        SCOPED_TRACE(c.command);
        TempDir dir;
        const fs::path file = dir / (std::string("caf\xe9 \xff.") + c.valid);
        MakeValid(c, file);
        const Result r =
            RunRuvo(Call(c, "--json", file, dir.path()) + " | /usr/bin/python3 -c " +
                    ShellQuote("import json,sys\nfor l in sys.stdin.buffer: json.loads(l.decode('utf-8'))"));
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// SIGINT, SIGTERM and SIGHUP stop play quickly with 128 + the signal.
TEST(CliConventions, SignalsStopPlayWithTheirStatus)
{
    TempDir dir;
    WriteToneWav(dir / "long.wav", 30);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string tool = BuiltTool(), file = (dir / "long.wav").string();
            freopen("/dev/null", "w", stdout);
            execl(tool.c_str(), tool.c_str(), "play", "--device", "null", "--no-fade", file.c_str(), nullptr);
            _exit(127);
        }
        // Once it plays (the tool starts in well under two seconds).
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const auto sent = std::chrono::steady_clock::now();
        kill(child, sig);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_LT(took, std::chrono::seconds(3));
    }
}

// Usage errors that name what was wrong, and the forms beside the files.
TEST(CliConventions, UsageErrorsNameTheirCause)
{
    TempDir dir;
    const fs::path wav = dir / "a.wav";
    WriteToneWav(wav, 0.2);
    const std::string w = ShellQuote(wav.string());
    struct Case {
        std::string args, errPart;
    } cases[] = {
        {"tags --set titel=x " + w,
         "unknown field titel (title, artist, album, year, genre, comment, track)"},
        {"decode " + w + " -o " + ShellQuote((dir / "a.flac").string()), "writes WAV files only"},
        {"play --device 99 " + w, "no device 99 (ruvo play --device list shows them)"},
        {"info", "needs a FILE"},
    };
    for (const Case& c : cases) {
        const Result r = RunRuvo(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_FALSE(fs::exists(dir / "a.flac"));

    const Result devices = RunRuvo("play --device list");
    EXPECT_EQ(devices.status, 0);
    EXPECT_EQ(devices.out.rfind("0\tNo sound\n", 0), 0u) << devices.out;

    // -o - writes the same WAV to standard output as to a file.
    const fs::path out = dir / "out.wav";
    ASSERT_EQ(RunRuvo("decode " + w + " -o " + ShellQuote(out.string())).status, 0);
    const Result piped = RunRuvo("decode " + w + " -o -");
    EXPECT_EQ(piped.status, 0);
    const auto file = ReadBytes(out);
    ASSERT_EQ(piped.out.size(), file.size());
    // The sizes in a pipe's header are "to the end"; the samples are the same.
    EXPECT_EQ(piped.out.substr(44), std::string(file.begin() + 44, file.end()));
    // Writing goes on beside decoding; a write that fails still says why.
    const Result full = RunRuvo("decode " + w + " -o - >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("standard output: no space left on the device"), std::string::npos) << full.err;
}

// Ctrl-C while a station is still connecting: the connection is given up at
// once and nothing is reported about the station.
TEST(CliConventions, ASignalEndsAConnectionThatHangs)
{
    ScriptedServer server([](int, const std::string&, const std::atomic<bool>& alive) {
        while (alive) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    TempDir dir;
    const fs::path err = dir / "stderr";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string tool = BuiltTool(), url = server.Url();
        freopen("/dev/null", "w", stdout);
        freopen(err.c_str(), "w", stderr);
        execl(tool.c_str(), tool.c_str(), "play", "--device", "null", url.c_str(), nullptr);
        _exit(127);
    }
    for (int i = 0; i < 300 && server.Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto sent = std::chrono::steady_clock::now();
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(ReadText(err), "");
}

}  // namespace
}  // namespace ruvo::test
