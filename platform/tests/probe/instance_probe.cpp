// Stands in for a program start in the single-instance tests:
//   instance_probe TITLE TIMEOUT_MS [--hold] ARGUMENTS...
// Hands the arguments over, or becomes the running copy, prints "PRIMARY"
// and then one "BATCH n" line followed by the n lines of every arrival.
// With --hold it takes the lock but never listens. Exit status 0 after a
// hand-over, 1 with one error line when the start failed.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "ruvo/common/Unicode.h"
#include "ruvo/platform/SingleInstance.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    ruvo::TInstanceOptions options{ruvo::Utf8ToWide(argv[1]), u"cRuvo", std::atoi(argv[2])};
    int first = 3;
    const bool hold = argc > 3 && std::strcmp(argv[3], "--hold") == 0;
    if (hold) ++first;
    ruvo::TWideStrArr arguments;
    for (int i = first; i < argc; ++i) arguments.push_back(ruvo::Utf8ToWide(argv[i]));
    ruvo::TRuvoSingleInstance instance(options);
    switch (instance.BecomeOrHandOver(ruvo::StartUpFrame(arguments))) {
        case ruvo::TInstanceStart::HandedOver:
            return 0;
        case ruvo::TInstanceStart::Failed:
            std::fprintf(stderr, "%s\n", instance.Error().c_str());
            return 1;
        case ruvo::TInstanceStart::Primary:
            break;
    }
    if (hold) {
        std::printf("PRIMARY\n");
        std::fflush(stdout);
        pause();
        return 0;
    }
    QCoreApplication app(argc, argv);
    if (!instance.Listen()) {
        std::fprintf(stderr, "%s\n", instance.Error().c_str());
        return 1;
    }
    std::printf("PRIMARY\n");
    std::fflush(stdout);
    instance.SetCommandHandler([](const ruvo::TWideStrArr& lines) {
        std::printf("BATCH %zu\n", lines.size());
        for (const auto& line : lines) std::printf("%s\n", ruvo::WideToUtf8(line).c_str());
        std::fflush(stdout);
    });
    return app.exec();
}
