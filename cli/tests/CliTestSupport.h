// Running the ruvo tool from the tests: its status, standard output and
// standard error, with given input and environment, from the build tree or
// from a program folder of the test's own (with its own Plugins/).
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ruvo/testsupport.h"

namespace ruvo::test {

struct Result {
    int status = -1;
    std::string out, err;
};

// A program folder: the tool linked in, and the plug-ins a test puts there.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::filesystem::create_directories(dir_ / "Plugins");
        std::filesystem::create_hard_link(std::string(RUVO_PROGRAM_DIR) + "/ruvo", dir_ / "ruvo");
    }
    // A plug-in of the build (bin/Plugins) or of the test plug-ins.
    void AddPlugin(const std::string& name)
    {
        for (const std::filesystem::path& from : {std::filesystem::path(RUVO_PROGRAM_DIR) / "Plugins" / name,
                                                  std::filesystem::path(RUVO_TEST_PLUGIN_DIR) / name})
            if (std::filesystem::exists(from)) {
                std::filesystem::copy_file(from, dir_ / "Plugins" / name);
                return;
            }
        ADD_FAILURE() << "no plug-in " << name;
    }
    std::filesystem::path Tool() const { return dir_ / "ruvo"; }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
};

inline std::string BuiltTool()
{
    return std::string(RUVO_PROGRAM_DIR) + "/ruvo";
}

// Runs `tool args` through the shell; `env` goes before it ("A=1 B=2").
inline Result RunTool(const std::string& tool, const std::string& args,
                      const std::string& input = "/dev/null", const std::string& env = "")
{
    TempDir dir;
    const std::filesystem::path err = dir / "stderr";
    Result r;
    r.status = Run(env + (env.empty() ? "" : " ") + ShellQuote(tool) + " " + args + " <" + ShellQuote(input) +
                       " 2>" + ShellQuote(err.string()),
                   &r.out);
    r.err = ReadText(err);
    return r;
}

inline Result RunRuvo(const std::string& args, const std::string& input = "/dev/null")
{
    return RunTool(BuiltTool(), args, input);
}

// 16-bit samples of a WAV file's data chunk (the first one).
inline std::vector<int16_t> WavData(const std::filesystem::path& file)
{
    const auto bytes = ReadBytes(file);
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size =
            bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | uint32_t(bytes[at + 7]) << 24;
        if (std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4) ==
            "data") {
            const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            std::vector<int16_t> out(n);
            std::memcpy(out.data(), &bytes[at + 8], n * 2);
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// A 16-bit mono WAV file of a quiet tone.
inline void WriteToneWav(const std::filesystem::path& file, double seconds, uint32_t rate = 44100)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * rate), data = frames * 2;
    std::vector<uint8_t> b(44 + data);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(b.data(), "RIFF", 4);
    put(4, 36 + data, 4);
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, rate, 4);
    put(28, rate * 2, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(b.data() + 36, "data", 4);
    put(40, data, 4);
    for (uint32_t i = 0; i < frames; ++i) put(44 + 2 * i, static_cast<uint16_t>(i % 100 * 20), 2);
    WriteBytes(file, b);
}

}  // namespace ruvo::test
