// Loading a 20 MB UTF-16 text file (with mark) into a string list and into
// an INI store. The file is RUVO_BENCH_FILE when set, else one written to
// the temporary folder at start. bench/common_vs_wc.sh runs this beside wc -l.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/StringList.h"
#include "ruvo/common/Unicode.h"

using namespace ruvo;

namespace {

// INI-shaped lines: a section every 64 lines, keys with mixed-script values.
std::string MakeFile(size_t bytes)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/ruvo-bench-XXXXXX";
    // mkstemp replaces the X's inside path itself and creates the file, which reserves the name.
    // The descriptor is closed at once because the stream below opens the file again by that name.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) std::abort();
    ::close(fd);
    WideString text;
    // Two bytes per UTF-16 unit: 20971520 bytes make 10485760 units. The loop stops after the line
    // that passes the target, and the spare 256 units hold that overshoot, so the text never has
    // to be reallocated.
    text.reserve(bytes / 2 + 256);
    for (size_t line = 0; text.size() * 2 < bytes; ++line) {
        if (line % 64 == 0)
            text += u"[Section" + AsciiToWide(std::to_string(line / 64)) + u"]\r\n";
        else
            text += u"Key" + AsciiToWide(std::to_string(line)) + u"=/home/user/Музыка/Artist - Title " +
                    AsciiToWide(std::to_string(line * 7)) + u".mp3\r\n";
    }
    TRuvoFileStreamW out(path, TRuvoFileStreamW::fmCreate);
    // The little-endian UTF-16 mark. It has to come first in the file, and it is not counted in
    // the requested size.
    const uint8_t mark[2] = {0xFF, 0xFE};
    out.WriteBuffer(mark, 2);
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
    return path;
}

// Holds the path of the input and whether this process made it. Only a file made here is removed
// at the end; one named by the environment is left alone.
struct BenchFile {
    std::string path;
    bool owned = false;
    BenchFile()
    {
        if (const char* f = std::getenv("RUVO_BENCH_FILE")) {
            path = f;
        } else {
            path = MakeFile(20u << 20);
            owned = true;
        }
    }
    ~BenchFile()
    {
        if (owned) std::remove(path.c_str());
    }
};

const std::string& File()
{
    // Built on the first call and destroyed at normal exit, so the benchmarks share one file and
    // its removal needs no call from them.
    static BenchFile file;
    return file.path;
}

int64_t FileBytes()
{
    // Asks for the real size, since a file from the environment can have any length and a
    // generated one slightly exceeds 20 MB.
    TRuvoFileStreamW f(File(), TRuvoFileStreamW::fmOpenRead);
    return f.Size();
}

void BM_StringListLoadFromFile(benchmark::State& state)
{
    const WideString name = Utf8ToWide(File());
    for (auto _ : state) {
        // A new list for each pass, so no pass starts with lines or storage left by the one
        // before. Its destruction is part of the measured time.
        TRuvoStringListW list;
        list.LoadFromFile(name);
        benchmark::DoNotOptimize(list.Count());
    }
    // Total bytes over all passes, from which the library reports a throughput that can be set
    // beside the plain read.
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

void BM_IniFileLoad(benchmark::State& state)
{
    const WideString name = Utf8ToWide(File());
    for (auto _ : state) {
        // The constructor is given the file name and does the loading, so there is no separate
        // load call to time.
        TRuvoIniFileW ini(name);
        benchmark::DoNotOptimize(ini.SectionCount());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

// The floor: the bytes read into memory, nothing decoded.
void BM_ReadAllBytes(benchmark::State& state)
{
    for (auto _ : state) {
        TRuvoFileStreamW f(File(), TRuvoFileStreamW::fmOpenRead);
        benchmark::DoNotOptimize(f.ReadAll().size());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

// 200,000 sections of one key each, as a big CD cache or bookmark file has:
// loading, finding every key, and Clear (aim: each under 1 s).
const std::string& ManySections()
{
    // About 200,000 short sections in one 8-bit string without a mark, built once and kept for the
    // three benchmarks below.
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 200000; ++i)
            t += "[Disc" + std::to_string(i) + "]\r\nTitle=Album " + std::to_string(i) + "\r\n";
        return t;
    }();
    return text;
}

void BM_IniManySectionsLoad(benchmark::State& state)
{
    for (auto _ : state) {
        TRuvoIniFileW ini;
        TRuvoMemoryStream in(ManySections().data(), ManySections().size());
        ini.LoadFromStream(in);
        benchmark::DoNotOptimize(ini.SectionCount());
    }
}

void BM_IniManySectionsLookUpEveryKey(benchmark::State& state)
{
    // One store, filled before the loop and only read inside it, so the loop measures lookups
    // alone.
    TRuvoIniFileW ini;
    TRuvoMemoryStream in(ManySections().data(), ManySections().size());
    ini.LoadFromStream(in);
    std::vector<WideString> names;
    // The names are in lower case while the text has "Disc" and "Title", so each lookup has to
    // bridge a difference in case. They are built here to keep string making out of the timing.
    for (int i = 0; i < 200000; ++i) names.push_back(u"disc" + AsciiToWide(std::to_string(i)));
    for (auto _ : state) {
        size_t found = 0;
        // A missing key gives the empty default and adds 0. With every key found, the sum is
        // 2,288,890 characters.
        for (const WideString& n : names) found += ini.ReadString(n, u"title", u"").size();
        benchmark::DoNotOptimize(found);
    }
}

void BM_IniManySectionsClear(benchmark::State& state)
{
    for (auto _ : state) {
        // Clear needs a full store each time, so the store is refilled on every pass with the
        // clock stopped.
        state.PauseTiming();
        TRuvoIniFileW ini;
        TRuvoMemoryStream in(ManySections().data(), ManySections().size());
        ini.LoadFromStream(in);
        state.ResumeTiming();
        ini.Clear();
        benchmark::DoNotOptimize(ini.SectionCount());
    }
}

}  // namespace

BENCHMARK(BM_IniManySectionsLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniManySectionsLookUpEveryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniManySectionsClear)->Unit(benchmark::kMillisecond);

// Benchmarks run in the order they are registered, so the plain read comes just before the two
// loaders it is compared with.
BENCHMARK(BM_ReadAllBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringListLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniFileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
