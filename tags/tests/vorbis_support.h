// Fixtures and oracles shared by the Ogg, FLAC and WMA tag tests: files made
// by real encoders at test time, read back by mutagen, ffmpeg and metaflac.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "ruvo/testsupport.h"

namespace ruvo::test {

inline std::string Oracle()
{
    return std::string("/usr/bin/python3 ") + RUVO_TEST_DATA "/vorbis_oracle.py ";
}

// Runs a command that must succeed and returns its standard output.
inline std::string MustRun(const std::string& command)
{
    std::string out;
    int rc = Run(command, &out);
    EXPECT_EQ(rc, 0) << command;
    return out;
}

// A 3-second stereo sine encoded by ffmpeg with the codec and options given.
inline void MakeAudio(const std::filesystem::path& file, const std::string& codecArgs, double seconds = 3)
{
    MustRun("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=" +
            std::to_string(seconds) + " -ac 2 " + codecArgs + " " + ShellQuote(file.string()));
}

// mutagen's view of the file's tags, as JSON text.
inline std::string MutagenDump(const std::filesystem::path& file)
{
    return MustRun(Oracle() + "dump " + ShellQuote(file.string()));
}

// A checksum of the encoded audio packets, independent of the tags.
inline std::string AudioMd5(const std::filesystem::path& file)
{
    return MustRun("ffmpeg -nostdin -loglevel error -i " + ShellQuote(file.string()) +
                   " -map 0:a -c copy -f md5 -");
}

// The value ffprobe reports for a format tag (ffprobe's own key).
inline std::string ProbeTag(const std::filesystem::path& file, const std::string& key)
{
    std::string out = MustRun("ffprobe -v error -show_entries format_tags=" + key + ":stream_tags=" + key +
                              " -of default=nw=1:nk=1 " + ShellQuote(file.string()));
    // Ogg keeps its comments on the stream, the other formats on the file.
    size_t start = out.find_first_not_of('\n');
    if (start == std::string::npos) return "";
    return out.substr(start, out.find('\n', start) - start);
}

// Runs body in a child whose file size limit is 'limit' bytes, as a disk
// that fills up mid-write would; returns the child's exit status.
inline int RunWithFileSizeLimit(rlim_t limit, const std::function<bool()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in a folder, to see that no temporary file stays behind.
inline std::vector<std::string> FolderNames(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ruvo::test
