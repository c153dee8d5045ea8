// The subcommands of the ruvo tool. Each lives in its own file and is listed
// once in the table in main.cpp.
#pragma once

#include <string>
#include <vector>

namespace ruvo::cli {

// Exit statuses every subcommand keeps: 0 success, 1 a file could not be
// handled (the others are still done), 2 bad usage.
constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* summary;  // one line for --help
    int (*run)(const Args& args);
};

// Every subcommand known to this build.
const std::vector<Command>& AllCommands();

// One error line on standard error.
void PrintError(const std::string& text);

}  // namespace ruvo::cli
