// The subcommands of the ruvo tool. Each lives in its own file and is listed
// once in the table in main.cpp, with its options: --help, the man page and
// the shell completion are all made from that table.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Messages.h"

namespace ruvo::cli {

// Exit statuses every subcommand keeps: 0 success, 1 a file could not be
// handled (the others are still done), 2 bad usage; 128 + the signal when
// stopped by one.
constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

struct Option {
    const char* name;       // "--json"
    const char* shortName;  // "-r", or null
    const char* arg;        // "FILE" for an option with a value, null for a flag
    const char* help;
};

struct Subcommand {
    const char* name;
    const char* usage;  // what follows "ruvo COMMAND NAME"
    const char* summary;
    std::vector<Option> options = {};
};

struct Command {
    const char* name;
    const char* summary;  // one line for the list of commands
    int (*run)(const Args& args);
    const char* usage = nullptr;  // what follows "ruvo NAME"; the summary stands in when null
    std::vector<Option> options = {};
    std::vector<Subcommand> subcommands = {};
    // Options kept in a table of their own elsewhere (play's), listed after these.
    std::vector<Option> (*moreOptions)() = nullptr;

    std::vector<Option> AllOptions() const;
};

// Every subcommand known to this build.
const std::vector<Command>& AllCommands();
const Command* FindCommand(std::string_view name);

// Options as given: each with its long name and value (empty for a flag),
// in order, and the other arguments.
struct ParsedArgs {
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;

    bool Has(std::string_view name) const;
    // The last value given, or the empty text.
    std::string Value(std::string_view name) const;
    std::vector<std::string> Values(std::string_view name) const;
};

// Reads args against an option table: "--name VALUE", "--name=VALUE",
// "-n VALUE", a run of short flags ("-rj"); "--" ends the options and "-"
// is an operand (standard input or output). False with the reason on an
// unknown option or a missing value.
bool ParseArgs(const std::vector<Option>& table, const Args& args, ParsedArgs& out, std::string& error);

// The whole of text as a number from low to high (decimal, or hexadecimal
// with "0x"); false for anything else.
bool WholeNumber(const std::string& text, long long low, long long high, long long& value);

// The --help text of a command or one of its subcommands.
std::string CommandHelp(const Command& command, const Subcommand* sub = nullptr);
// The whole tool's --help text.
std::string ToolHelp();
// The manual page (roff) and shell completion scripts ("bash", "zsh").
std::string ManPage();
std::string CompletionScript(std::string_view shell);

// The whole command line: the entry point of the tool.
int RunTool(int argc, char** argv);

}  // namespace ruvo::cli
