// Fixture helpers of the ID3, APEv2 and Lyrics3 tests: real MP3 audio made by
// lame, the byte-level fixtures of gen_fixtures.py, mutagen as the oracle.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ruvo/testsupport.h"

namespace ruvo::tags::test {

namespace fs = std::filesystem;
using ruvo::test::ReadBytes;
using ruvo::test::ShellQuote;
using ruvo::test::WriteBytes;

inline const char* Python()
{
    return "/usr/bin/python3";
}

// The mutagen names the scripts of the tests use.
constexpr const char* kMutagenId3 =
    "from mutagen.id3 import ID3, TIT2, TIT1, TPE1, TALB, TRCK, TCON, COMM, TCOP, TLAN, WXXX, TDRC, TYER, "
    "APIC, "
    "TXXX, USLT, PictureType\n";

// Runs a Python snippet (mutagen imported as the caller writes it); its
// standard output, with a failed test when it exits non-zero.
inline std::string Py(const std::string& code)
{
    std::string out;
    const int rc = ruvo::test::Run(std::string(Python()) + " -c " + ShellQuote(code) + " 2>&1", &out);
    EXPECT_EQ(rc, 0) << code << "\n" << out;
    return out;
}

// A short mono MP3 made by lame, without tags; made once per test program.
inline const std::vector<uint8_t>& PlainMp3()
{
    static std::vector<uint8_t> bytes = [] {
        const fs::path dir = ruvo::test::TestHome() / "mp3-source";
        fs::create_directories(dir);
        const std::string wav = (dir / "a.wav").string(), mp3 = (dir / "a.mp3").string();
        ruvo::test::Run("ffmpeg -loglevel error -y -f lavfi -i sine=f=440:d=0.5 -ac 1 -ar 22050 " +
                        ShellQuote(wav) + " && lame --quiet -b 32 " + ShellQuote(wav) + " " +
                        ShellQuote(mp3));
        return ReadBytes(mp3);
    }();
    return bytes;
}

inline fs::path MakeMp3(const ruvo::test::TempDir& dir, const std::string& name)
{
    const fs::path p = dir / name;
    WriteBytes(p, PlainMp3());
    return p;
}

// The fixtures of gen_fixtures.py, made once per test program.
inline fs::path Fixture(const std::string& name)
{
    static const fs::path dir = [] {
        const fs::path d = ruvo::test::TestHome() / "generated-fixtures";
        ruvo::test::Run(std::string(Python()) + " " + RUVO_SOURCE_DIR "/tags/tests/gen_fixtures.py " +
                        ShellQuote(d.string()));
        return d;
    }();
    return dir / name;
}

inline fs::path CopyFixture(const ruvo::test::TempDir& dir, const std::string& name)
{
    const fs::path p = dir / name;
    fs::copy_file(Fixture(name), p, fs::copy_options::overwrite_existing);
    return p;
}

// Size of the ID3v2 tag at the start of bytes, counted independently of the reader under test.
inline size_t ID3v2Length(const std::vector<uint8_t>& b)
{
    if (b.size() < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3') return 0;
    return 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
}

// The audio part: what lies between a leading ID3v2 tag and a trailing ID3v1 tag.
inline std::vector<uint8_t> AudioPart(const std::vector<uint8_t>& b)
{
    size_t end = b.size();
    if (end >= 128 && b[end - 128] == 'T' && b[end - 127] == 'A' && b[end - 126] == 'G') end -= 128;
    const size_t start = std::min(ID3v2Length(b), end);
    return std::vector<uint8_t>(b.begin() + start, b.begin() + end);
}

// Runs body in a child process whose files may not grow past limit bytes,
// as a full disk would stop a write half way; returns the child's exit code.
inline int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file without any write permission bit, which must be refused even as root.
inline void MakeReadOnly(const fs::path& p)
{
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
}

}  // namespace ruvo::tags::test
