// ruvo remote: drives a running cRuvo of this user through its remote
// socket (statuses and commands), its single-instance socket (files to add)
// and its shared block (the playing track).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/InstanceFrame.h"
#include "ruvo/platform/RemoteSocket.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/RemoteInfo.h"
#include "ruvo_addon.h"

namespace ruvo::cli {

namespace {

// Turns a subcommand into one or more exchanges with the player and prints what comes back.
// RunRemote checks the subcommand and its arguments first, so a usage error sends nothing.
// Playback commands, status, volume, seek and playlists go through Ask, which prints the reason
// for a failure itself and leaves its callers the exit code. Add sends a frame to another socket,
// and Now reads the shared block without a message.
constexpr const char* kCommand = "remote";
constexpr const char* kNoPlayer = "no running player";

// One message to the player; false (the error printed) when none answers.
bool Ask(uint32_t message, int64_t wParam, int64_t lParam, int32_t& answer, std::string* text = nullptr)
{
    std::string why;
    const TSendResult r = SendRemoteMessage(message, wParam, lParam, answer, 3000, &why, {}, text);
    if (r == TSendResult::Accepted) return true;
    PrintError(r == TSendResult::NoPeer ? kNoPlayer : why);
    return false;
}

bool Status(int item, int32_t& value)
{
    // The second argument selects the operation: 1 reads an item, 2 sets one (SetStatus), 3 runs a
    // command (RunCommand). Here the value read comes back as the answer.
    return Ask(RUVO_REMOTE_MESSAGE, 1, item, value);
}

int RunCommand(int command)
{
    int32_t answer = 0;
    // The answer is dropped: success means that the player accepted the message, not that its
    // state changed.
    return Ask(RUVO_REMOTE_MESSAGE, 3, command, answer) ? kExitOk : kExitFileFailed;
}

int SetStatus(int item, int value)
{
    int32_t answer = 0;
    // Item and value share one number, the value in the low 16 bits: item 2 with value 50 gives 2
    // * 65536 + 50 = 131122. A value outside 0 to 65535 would spill into the item, so RunRemote
    // checks the range first.
    return Ask(RUVO_REMOTE_MESSAGE, 2, (int64_t{item} << 16) | value, answer) ? kExitOk : kExitFileFailed;
}

// A whole number in first..last, or -1.
long Number(const std::string& text, long first, long last)
{
    // Nine digits at most keep stol from overflowing, since 999999999 fits a 32-bit long. Signs
    // and spaces are refused, while 007 is 7. -1 can mark a failure because the callers' ranges
    // start at 0.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long n = std::stol(text);
    return n >= first && n <= last ? n : -1;
}

const char* StateName(int32_t mode)
{
    return mode == 1 ? "playing" : mode == 2 ? "paused" : mode == 0 ? "stopped" : "unknown";
}

int ShowStatus(bool json)
{
    struct Item {
        const char* key;
        int item;
        int32_t value = 0;
    };
    Item items[] = {{"state", RUVO_STATUS_MODE},        {"volume", RUVO_STATUS_VOLUME},
                    {"position", RUVO_STATUS_POSITION}, {"length", RUVO_STATUS_LENGTH},
                    {"shuffle", RUVO_STATUS_SHUFFLE},   {"repeat", RUVO_STATUS_REPEAT}};
    // The items are all fetched before anything is printed, so a failure halfway leaves standard
    // output empty.
    for (Item& i : items)
        if (!Status(i.item, i.value)) return kExitFileFailed;
    std::string out = json ? "{" : "";
    for (const Item& i : items) {
        const bool state = i.item == RUVO_STATUS_MODE;
        const std::string value =
            state ? (json ? JsonString(StateName(i.value)) : StateName(i.value)) : std::to_string(i.value);
        // out holds just the opening brace at the first item, so a length above 1 means that a
        // comma is due.
        if (json)
            out += (out.size() > 1 ? "," : "") + JsonString(i.key) + ":" + value;
        else
            out += std::string(i.key) + "=" + value + "\n";
    }
    std::fputs((json ? out + "}\n" : out).c_str(), stdout);
    return kExitOk;
}

int Add(const Args& files)
{
    TWideStrArr arguments;
    for (const std::string& f : files) {
        // The paths are checked before anything is sent: if one file is missing, none is added.
        // The test is for existence, so a folder passes too.
        if (access(f.c_str(), F_OK) != 0) return FileError(f, kNoSuchFile);
        arguments.push_back(PathFromNative(f));
    }
    std::string why;
    const std::string path = InstanceSocketPath(u"Ruvo Classic", &why);
    // An empty path means that there is no socket to send to; the reason was asked for in why, and
    // Unsafe leads to the line that prints it.
    const TSendResult r =
        path.empty() ? TSendResult::Unsafe : SendInstanceFrame(path, StartUpFrame(arguments), 5000, &why);
    if (r == TSendResult::Accepted) return kExitOk;
    PrintError(r == TSendResult::NoPeer ? kNoPlayer : why);
    return kExitFileFailed;
}

int Playlists(bool json)
{
    int32_t length = 0;
    std::string text;
    if (!Ask(RUVO_REMOTE_PLAYLISTS, 0, 0, length, &text)) return kExitFileFailed;
    size_t at = 0;
    // index counts lines, skipped ones included, so a line that cannot be split does not shift the
    // numbers after it.
    for (int index = 0; at < text.size(); ++index) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // A line is name, count and duration between tabs. When the first tab is missing, the
        // second search starts at npos and finds nothing either, so testing t2 covers both.
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 == std::string::npos ? t1 : t1 + 1);
        if (t2 == std::string::npos) continue;
        const std::string name = line.substr(0, t1), count = line.substr(t1 + 1, t2 - t1 - 1),
                          duration = line.substr(t2 + 1);
        if (json)
            std::printf("{\"index\":%d,\"name\":%s,\"entries\":%s,\"duration\":%s}\n", index,
                        JsonString(name).c_str(), count.c_str(), duration.c_str());
        else
            std::printf("%d\t%s\t%s entries\t%s ms\n", index, name.c_str(), count.c_str(), duration.c_str());
    }
    return kExitOk;
}

int Now(bool json)
{
    TRuvoFileInfoRecord r{};
    std::string why;
    if (!ReadRemoteBlock(r, &why)) {
        PrintError(why);
        return kExitFileFailed;
    }
    const std::string file = WideToUtf8(InfoText(r.FileName, 256));
    const std::pair<const char*, std::string> texts[] = {{"file", file},
                                                         {"title", WideToUtf8(InfoText(r.Title, 32))},
                                                         {"artist", WideToUtf8(InfoText(r.Artist, 32))},
                                                         {"album", WideToUtf8(InfoText(r.Album, 32))}};
    uint32_t numbers[4];
    // memcpy takes the four bytes as they are, without needing the source to be aligned. The order
    // in numbers must match numberKeys below.
    std::memcpy(&numbers[0], &r.Duration, 4);
    std::memcpy(&numbers[1], &r.Bitrate, 4);
    std::memcpy(&numbers[2], &r.SampleRate, 4);
    numbers[3] = r.Channels;
    const char* numberKeys[] = {"duration", "bitrate", "samplerate", "channels"};
    std::string out = json ? "{" : "";
    for (const auto& [key, value] : texts) {
        if (json)
            out += (out.size() > 1 ? "," : "") + JsonString(key) + ":" + JsonString(value);
        else
            out += std::string(key) + "=" + value + "\n";
    }
    for (int i = 0; i < 4; ++i) {
        if (json)
            out += "," + JsonString(numberKeys[i]) + ":" + std::to_string(numbers[i]);
        else
            out += std::string(numberKeys[i]) + "=" + std::to_string(numbers[i]) + "\n";
    }
    std::fputs((json ? out + "}\n" : out).c_str(), stdout);
    return kExitOk;
}

}  // namespace

int RunRemote(const Args& args)
{
    const Command* self = FindCommand(kCommand);
    ParsedArgs parsed;
    std::string error;
    if (!ParseArgs(self->AllOptions(), args, parsed, error)) return UsageError(kCommand, error);
    const auto& ops = parsed.operands;
    if (ops.empty()) return UsageError(kCommand, "a subcommand is needed");
    const std::string& sub = ops[0];
    const bool json = parsed.Has("--json");
    auto arity = [&](size_t n) { return ops.size() == n + 1; };
    struct Simple {
        const char* name;
        int command;
    };
    static const Simple simple[] = {{"play", RUVO_CMD_PLAY},
                                    {"pause", RUVO_CMD_PAUSE},
                                    {"stop", RUVO_CMD_STOP},
                                    {"next", RUVO_CMD_NEXT},
                                    {"prev", RUVO_CMD_PREVIOUS}};
    for (const Simple& s : simple)
        if (sub == s.name)
            return arity(0) ? RunCommand(s.command) : UsageError(kCommand, sub + " takes no arguments");
    if (sub == "status")
        return arity(0) ? ShowStatus(json) : UsageError(kCommand, "status takes no arguments");
    if (sub == "now") return arity(0) ? Now(json) : UsageError(kCommand, "now takes no arguments");
    if (sub == "playlists")
        return arity(0) ? Playlists(json) : UsageError(kCommand, "playlists takes no arguments");
    if (sub == "volume") {
        // A missing or extra argument gives -1 like a bad number, so both end in the same message,
        // and ops[1] is read only when it exists.
        const long v = arity(1) ? Number(ops[1], 0, 100) : -1;
        return v < 0 ? UsageError(kCommand, "volume takes a number from 0 to 100")
                     : SetStatus(RUVO_STATUS_VOLUME, static_cast<int>(v));
    }
    if (sub == "seek") {
        // 65535 is the largest value the low 16 bits in SetStatus can carry: 18 hours, 12 minutes
        // and 15 seconds.
        const long s = arity(1) ? Number(ops[1], 0, 65535) : -1;
        return s < 0 ? UsageError(kCommand, "seek takes a position in seconds from 0 to 65535")
                     : SetStatus(RUVO_STATUS_POSITION, static_cast<int>(s));
    }
    if (sub == "add") {
        if (ops.size() < 2) return UsageError(kCommand, "add takes one or more files");
        return Add(Args(ops.begin() + 1, ops.end()));
    }
    return UsageError(kCommand, "unknown subcommand '" + sub + "'");
}

}  // namespace ruvo::cli
