#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "ruvo/common/FileUtils.h"

namespace ruvo::cli {

void PrintError(const std::string& text)
{
    std::fprintf(stderr, "ruvo: %s\n", text.c_str());
}

int RunInfo(const Args& args);
int RunTags(const Args& args);
int RunDecode(const Args& args);
int RunPlay(const Args& args);
int RunPlaylist(const Args& args);
int RunConfig(const Args& args);
int RunPlugins(const Args& args);
int RunSkin(const Args& args);

const std::vector<Command>& AllCommands()
{
    static const std::vector<Command> commands = {
        {"info", "file information of files as JSON lines (info [--json] FILE...)", RunInfo},
        {"tags", "every tag block of files, raw; --set FIELD=VALUE writes fields", RunTags},
        {"decode", "a file decoded to a WAV file (decode SOURCE -o OUT.wav)", RunDecode},
        {"play", "plays through the engine ([--device default|null|wav:PATH|N] [--json] [options] SOURCE...)",
         RunPlay},
        {"playlist", "playlist entries as JSON lines (cat FILE), or converted (convert IN OUT)", RunPlaylist},
        {"config", "folders and mode (paths); settings with defaults (defaults, show FILE)", RunConfig},
        {"plugins", "plug-ins of a folder and what loads ([--json] [--utils] [FOLDER])", RunPlugins},
#ifdef RUVO_HAVE_SKINS
        {"skin", "a skin package's contents (info [--json] FILE), or a window drawn from it (render)",
         RunSkin},
#endif
    };
    return commands;
}

namespace {

void PrintHelp()
{
    std::printf(
        "Usage: ruvo COMMAND [OPTIONS] [ARGUMENTS]\n"
        "       ruvo --help | --version\n"
        "\n"
        "The command-line companion of Ruvo Classic: file information, tags,\n"
        "decoding, playback and playlists from scripts.\n");
    if (!AllCommands().empty()) {
        std::printf("\nCommands:\n");
        for (const Command& c : AllCommands()) std::printf("  %-10s %s\n", c.name, c.summary);
    }
    std::printf("\nExit status: 0 success, 1 a file could not be handled, 2 bad usage.\n");
}

}  // namespace
}  // namespace ruvo::cli

int main(int argc, char** argv)
{
    using namespace ruvo::cli;
    std::setlocale(LC_ALL, "");
    ruvo::SetCommandLineArgs(argc, argv);
    if (argc < 2) {
        PrintHelp();
        return kExitUsage;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp();
        return kExitOk;
    }
    if (first == "--version") {
        std::printf("ruvo %s\n", RUVO_VERSION);
        return kExitOk;
    }
    for (const Command& c : AllCommands()) {
        if (first == c.name) return c.run(Args(argv + 2, argv + argc));
    }
    PrintError("unknown command: " + first + " (see ruvo --help)");
    return kExitUsage;
}
