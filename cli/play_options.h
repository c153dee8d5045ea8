// The options of ruvo play as a table that several files fill: each group
// lists its options and sets up the engine from the values given. The engine's
// own options live in play_options.cpp; the sound effects and the radio add
// their groups from their own files with a static PlayOptionGroup.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Commands.h"
#include "ruvo/common/Json.h"

namespace ruvo {
class TRuvoClassicPlayer;
}

namespace ruvo::cli {

// What the command line asked for: the common options, the sources, and the
// value of every table option given (an empty text for a flag).
struct PlayOptions {
    std::string device = "default";
    bool json = false;
    std::vector<std::string> sources;
    std::map<std::string, std::string> values;

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    const std::string& Value(const std::string& name) const;
};

struct PlayOption {
    const char* name;  // "--speed"
    const char* arg;   // "PERCENT"; null for a flag
    const char* help;
    // Checks the value; false with a message for a bad one.
    std::function<bool(const std::string& value, std::string& error)> check;
};

// Called once the engine exists, before the first source opens; may bind
// events and hooks of the engine (chaining to ones already bound).
using PlaySetup = std::function<void(const PlayOptions& options, TRuvoClassicPlayer& player)>;

struct PlayOptionGroup {
    PlayOptionGroup(std::vector<PlayOption> options, PlaySetup setup);
};

// Parses the arguments; false with a message on bad usage.
bool ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options, std::string& error);
// Runs every group's setup.
void SetUpPlayOptions(const PlayOptions& options, TRuvoClassicPlayer& player);
// The usage line and one line per option.
std::string PlayUsage();
// The options of the table, with --device and --json, for the help.
std::vector<Option> PlayTableOptions();

// Checks for the table: an integer in [low, high].
std::function<bool(const std::string&, std::string&)> IntegerIn(int low, int high);
}  // namespace ruvo::cli
