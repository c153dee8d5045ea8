// The table of the ruvo tool's commands and the dispatch from the command
// line. A new command adds one row here (and its file); --help, the manual
// page, the shell completion and the convention tests follow the table.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "play_options.h"
#include "ruvo/common/FileUtils.h"

namespace ruvo::cli {

// Turns a command line into one call of a command's run function. RunTool answers requests for
// help, version, manual page and completion script itself. For anything else it finds the table
// row named by the first argument, checks the remaining arguments against that row's options and
// those of a chosen subcommand, and calls the row's function. That check is a gate: its parsed
// result is dropped and the function receives the plain argument list, subcommand name included.
// The options of play are not written in the table but come from a function the row points to.
int RunInfo(const Args& args);
int RunTags(const Args& args);
int RunDecode(const Args& args);
int RunPlay(const Args& args);
int RunPlaylist(const Args& args);
int RunConfig(const Args& args);
int RunPlugins(const Args& args);
// Declared in builds without RUVO_HAVE_SKINS too. A declaration needs no definition until
// something uses the function, and the table row that does sits inside the same #ifdef; RunRemote
// and RUVO_HAVE_REMOTE work the same way.
int RunSkin(const Args& args);
int RunCd(const Args& args);
int RunConvert(const Args& args);
int RunRename(const Args& args);
int RunRecord(const Args& args);
int RunRemote(const Args& args);

namespace {

// Shared by several rows so that the option reads the same wherever it appears. The fields are
// long name, short name, value name and help text; a null value name marks a flag, a null short
// name means there is none.
const Option kJson{"--json", nullptr, nullptr, "one JSON object per line"};
const Option kRecursive{"--recursive", "-r", nullptr, "descend into folders (no symbolic links to folders)"};

}  // namespace

// Builds the table on the first call and returns the same object from then on, so references and
// pointers into it stay good for the rest of the run. The table is const: a caller that needs more
// options, as RunTool does for a subcommand, has to work on a copy.
const std::vector<Command>& AllCommands()
{
    // A row gives name, summary, run function, usage text, options, subcommands and, for play, a
    // function that returns its options. PlayTableOptions is named here without being called: its
    // groups are registered by static objects in several files, so the list is put together when
    // asked for and not when this table is built. Usage texts are written by hand beside the
    // options, so a changed option needs both edited. Rows inside an #ifdef exist only in builds
    // that define the macro, and elsewhere their names are unknown commands.
    static const std::vector<Command> commands = {
        {"info",
         "file information of files as JSON lines",
         RunInfo,
         "[--json] [-r] FILE...",
         {kJson, kRecursive}},
        {"tags",
         "every tag block of files, raw; --set FIELD=VALUE writes fields",
         RunTags,
         "[--json] [-r] FILE... | --set FIELD=VALUE... FILE... | --replaygain [--peak sample|true] FILE...",
         {kJson,
          kRecursive,
          {"--set", nullptr, "FIELD=VALUE",
           "write a field: title, artist, album, year, genre, comment, track"},
          {"--replaygain", nullptr, nullptr,
           "scan the files as one album and write REPLAYGAIN_* track and album gain and peak"},
          {"--peak", nullptr, "sample|true",
           "the peak --replaygain writes (default: true, as ReplayGain 2.0)"},
          {"--jobs", "-j", "N", "files --replaygain decodes at once (default: every core)"}}},
        {"decode",
         "a file decoded to a WAV file",
         RunDecode,
         "[-v] SOURCE -o OUT.wav",
         {{"--output", "-o", "OUT", "the WAV file to write (- for standard output)"},
          {"--verbose", "-v", nullptr, "say on standard error which decoder is used"}}},
        {"play",
         "plays through the engine",
         RunPlay,
         "[--device default|null|wav:PATH|N|list] [--json] [options] SOURCE...",
         {},
         {},
         PlayTableOptions},
        {"playlist",
         "playlist entries as JSON lines, or converted",
         RunPlaylist,
         "cat|convert ...",
         {},
         {{"cat",
           "[-r] [--code-page CP] FILE...",
           "the entries of playlist files as JSON lines",
           {kRecursive,
            {"--code-page", nullptr, "CP",
             "code page of M3U and PLS lines that are not UTF-8 (default: the tag code page, "
             "WINDOWS-1252)"}}},
          {"convert",
           "[--relative] IN OUT",
           "to the format of OUT's extension, or a track list (.txt, .html)",
           {{"--relative", nullptr, nullptr, "write paths relative to the playlist"}}}}},
        {"config",
         "folders and mode; settings with defaults",
         RunConfig,
         "paths|defaults|show ...",
         {},
         {{"paths", "", "where the player keeps its files"},
          {"defaults", "", "every setting with its default"},
          {"show", "RUVO.INI", "the settings of a configuration file, defaults filled in"}}},
        {"plugins",
         "plug-ins of a folder and what loads",
         RunPlugins,
         "[--json] [--utils] [FOLDER]",
         {kJson, {"--utils", nullptr, nullptr, "as the utilities program loads them (codec records too)"}}},
#ifdef RUVO_HAVE_SKINS
        {"skin",
         "a skin package's contents, or a window drawn from it",
         RunSkin,
         "info|render ...",
         {},
         {{"info", "[--json] FILE.rskn", "name, author, entries with sizes, themes and fonts", {kJson}},
          {"render",
           "FILE.rskn --window main|equalizer|tray [--theme N] [--scale 1|2] [--no-playlist] -o OUT.png",
           "the window drawn off screen, its shape as alpha",
           {{"--window", nullptr, "WINDOW", "main, equalizer or tray"},
            {"--theme", nullptr, "N", "the theme value"},
            {"--scale", nullptr, "1|2", "the bitmap scale"},
            {"--no-playlist", nullptr, nullptr, "the main window without its playlist part"},
            {"--output", "-o", "OUT.png", "the PNG file to write"}}}}},
#endif
        {"cd",
         "CD drives and images, a disc's tracks and names, tracks ripped to WAV",
         RunCd,
         "list|info|rip ...",
         {},
         {{"list", "[--json]", "the drives and images (number, description, path)", {kJson}},
          {"info",
           "[--json] [--offline] DRIVE",
           "the table of contents with the CD database's names; DRIVE: a number, /dev/sr0, cdda://sr0 or a "
           "cue sheet",
           {kJson, {"--offline", nullptr, nullptr, "use the CD database cache only"}}},
          {"rip",
           "[-o FOLDER] [--offline] [--json] DRIVE [TRACK...]",
           "tracks (numbers from 1; all audio tracks by default) to WAV files, never replacing one",
           {kJson,
            {"--offline", nullptr, nullptr, "use the CD database cache only"},
            {"--output", "-o", "FOLDER", "where the WAV files go (default: the current folder)"}}}}},
        {"convert",
         "files or CD tracks converted by an encoder, never replacing a file",
         RunConvert,
         "[--encoder wav|mp3|ogg|wma|flac|opus] [--setting N | --bitrate K --quality Q] [--pattern N] "
         "[--jobs N] [-o FOLDER] SOURCE...",
         {{"--encoder", nullptr, "NAME", "wav, mp3, ogg, wma, flac or opus (default: mp3)"},
          {"--setting", nullptr, "N", "the encoder's packed setting value (default: its own default)"},
          {"--bitrate", nullptr, "K",
           "MP3 or WMA at a constant bit rate, Ogg Vorbis at a mean one, Opus VBR, in kbit/s, stereo"},
          {"--quality", nullptr, "Q", "MP3 VBR quality 0 (best) to 9, at most K; FLAC level 0 to 8"},
          {"--pattern", nullptr, "N",
           "output names: 0 source name, 1 Track 01, 2 01. Title, 3 Artist - 01. Title, 4 01 - Artist. "
           "Title, "
           "5 01 - Artist. Album - Title, 6 Artist. Album - Title, 7 Title, 8 Artist - Title"},
          {"--jobs", "-j", "N", "files converted at once (default: the physical cores)"},
          {"--output", "-o", "FOLDER", "where the outputs go (default: beside each source)"}}},
        {"rename",
         "files renamed or moved by a pattern of their tags, never replacing a file; --undo puts the last "
         "run "
         "back",
         RunRename,
         "--pattern P [--move FOLDER] [--case N] [--dry-run] FILE... | --undo",
         {{"--pattern", "-p", "P",
           "%1 artist, %T title, %A album, %Y year, %G genre, %C comment, %3 track, %2 number in the run, %F "
           "present name; / starts a sub-folder"},
          {"--move", nullptr, "FOLDER", "put the files under FOLDER instead of their own folders"},
          {"--case", nullptr, "N",
           "tag values as written (0), Each Word (1), First letter (2), UPPER (3), lower (4)"},
          {"--dry-run", "-n", nullptr, "print each file and its new name, rename nothing"},
          {"--undo", nullptr, nullptr, "put back the files of the last run that are unchanged since"}}},
        {"record",
         "records a device's input through the noise gate into an encoder; a sink's monitor records what "
         "plays",
         RunRecord,
         "[--device N|NAME] [--list] [--input N] [--encoder E] [--setting N] [--threshold T] [--seconds S] "
         "-o FILE",
         {{"--device", nullptr, "N|NAME", "the device's number or name (default: the default device)"},
          {"--list", nullptr, nullptr, "list the devices (number, name, description) and their inputs"},
          {"--input", nullptr, "N", "the device's input (default: 0)"},
          {"--encoder", nullptr, "E", "the encoder's name or extension: wav, mp3, ogg... (default: wav)"},
          {"--setting", nullptr, "N", "the encoder's packed setting value (default: its own default)"},
          {"--threshold", nullptr, "T", "the noise gate, 0..100: quieter blocks are skipped (default: 0)"},
          {"--seconds", nullptr, "S", "stop after S seconds (default: at Ctrl+C or SIGTERM)"},
          {"--output", "-o", "FILE", "the file to write; an existing one is never replaced"}}},
#ifdef RUVO_HAVE_REMOTE
        {"remote",
         "drives a running cRuvo of this user",
         RunRemote,
         "status|play|pause|stop|next|prev|volume N|seek S|add FILE...|playlists|now [--json]",
         {kJson},
         {{"status",
           "[--json]",
           "state, volume, position and length in seconds, shuffle and repeat",
           {kJson}},
          {"play", "", "the play button"},
          {"pause", "", "the pause button"},
          {"stop", "", "the stop button"},
          {"next", "", "the next track"},
          {"prev", "", "the previous track"},
          {"volume", "N", "sets the volume, 0 to 100"},
          {"seek", "S", "seeks to S seconds into the playing track"},
          {"add", "FILE...", "hands files to the player, as opening them with cRuvo does"},
          {"playlists", "[--json]", "the open playlists: index, name, entries, duration", {kJson}},
          {"now", "[--json]", "the playing track's information", {kJson}}}},
#endif
    };
    return commands;
}

// Works through the cases in order, and the order matters: the tool's own switches are tested
// before the command lookup, and help for a command is tested before its options are checked. A
// bad command line ends in kExitUsage or UsageError, an answered request in kExitOk, and otherwise
// the command's own result is returned.
int RunTool(int argc, char** argv)
{
    // No command at all is a usage error, so the help goes to standard error; help that was asked
    // for goes to standard output. Past this test argv[1] exists and argv + 2 is at most the end
    // of the array.
    if (argc < 2) {
        std::fputs(ToolHelp().c_str(), stderr);
        return kExitUsage;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        // The count is tested before argv[2] is read. Only the word help takes a command name:
        // "ruvo help cd" shows the help of cd, while "ruvo --help cd" shows the general one, as
        // does a name that FindCommand does not know.
        const Command* c = argc > 2 && first == "help" ? FindCommand(argv[2]) : nullptr;
        std::fputs(c ? CommandHelp(*c).c_str() : ToolHelp().c_str(), stdout);
        return kExitOk;
    }
    if (first == "--version" || first == "-V") {
        std::printf("ruvo %s\n", RUVO_VERSION);
        return kExitOk;
    }
    // Made at build time from the table; not listed in the help.
    if (first == "--man-page") return std::fputs(ManPage().c_str(), stdout), kExitOk;
    // Needs exactly one shell name after it, hence argc == 3 with the program and the switch. With
    // another count the word goes on to the command lookup below.
    if (first == "--completion" && argc == 3) {
        const std::string script = CompletionScript(argv[2]);
        // An empty script is how CompletionScript reports a shell it has no script for.
        if (script.empty()) return UsageError("--completion", "bash or zsh");
        return std::fputs(script.c_str(), stdout), kExitOk;
    }
    const Command* c = FindCommand(first);
    if (!c) {
        // rfind with position 0 can match only at the start, so this tests for a leading dash
        // without searching the whole word: "--foo" is reported as an option, "foo" as a command.
        PrintError(first.rfind('-', 0) == 0 ? "unknown option " + first + " (see ruvo --help)"
                                            : "unknown command " + first + " (see ruvo --help)");
        return kExitUsage;
    }
    // Drops the program and command names: "ruvo cd rip --json 1" leaves rip, --json and 1. The
    // list is empty when the command stands alone.
    const Args args(argv + 2, argv + argc);
    const Subcommand* sub = nullptr;
    // A subcommand is recognised only as the very first argument. With an option in front of it
    // sub stays null, and the arguments are checked against the command's own options alone.
    for (const Subcommand& s : c->subcommands)
        if (!args.empty() && args[0] == s.name) sub = &s;
    // Runs before the option check, so help is shown even when other arguments are wrong. The scan
    // ends at "--", after which "-h" can be an ordinary argument such as a file name.
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(CommandHelp(*c, sub).c_str(), stdout);
            return kExitOk;
        }
    }
    // Every option is checked against the table here, so an unknown one is
    // reported the same way by every command.
    std::vector<Option> table = c->AllOptions();
    // Extends the local copy, so the shared table stays as it is. The options of the other
    // subcommands are left out: --offline passes for "cd rip" but is not in the table for "cd
    // list".
    if (sub) table.insert(table.end(), sub->options.begin(), sub->options.end());
    ParsedArgs parsed;
    std::string error;
    // The subcommand's name is skipped for the check, as it is neither an option nor an operand:
    // for "cd rip --json 1" the parser sees --json and 1. sub is set only when args has a first
    // element, so begin() + 1 is valid.
    if (!ParseArgs(table, sub ? Args(args.begin() + 1, args.end()) : args, parsed, error))
        return UsageError(sub ? std::string(c->name) + " " + sub->name : c->name, error);
    // Passes args whole, with the subcommand's name still in front, so a command with subcommands
    // can choose by args[0].
    return c->run(args);
}

}  // namespace ruvo::cli
