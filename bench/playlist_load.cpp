// One load of a playlist file into a playlist document, with its time and the
// process's peak memory: bench_playlist_load --make DIR writes the 100,000-
// entry files, bench_playlist_load FILE loads one, and
// bench_playlist_load --string-list FILE loads a text file into a string list
// (aim for a big 8-bit list: a peak under twice the file's size).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "playlist_common.h"
#include "ruvo/common/StringList.h"
#include "ruvo/playlist/PlsManager.h"

using namespace ruvo;

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        auto entries = bench::MakeEntries(100000);
        std::vector<const TRuvoPlaylistEntry*> pointers;
        for (const auto& e : entries) pointers.push_back(e.get());
        for (const char* name : {"list.plc", "list.m3u", "list.pls", "list.xspf"})
            if (!SaveEntries(Utf8ToWide((std::filesystem::path(argv[2]) / name).string()), pointers, true,
                             true))
                return 1;
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--string-list") == 0) {
        const auto start = std::chrono::steady_clock::now();
        TRuvoStringListW list;
        list.LoadFromFile(Utf8ToWide(argv[2]));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s: %d lines in %.3f s, peak %.1f MB\n", argv[2], list.Count(), seconds,
                    usage.ru_maxrss / 1024.0);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_playlist_load --make DIR | --string-list FILE | FILE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    TRuvoPlaylist pl;
    LoadPlaylistInto(Utf8ToWide(argv[1]), pl, -1, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %d entries in %.3f s, peak %.1f MB\n", argv[1], pl.Count(), seconds,
                usage.ru_maxrss / 1024.0);
    return pl.Count() > 0 ? 0 : 1;
}
