/*
 * Turns a program's start arguments into command lines, packs them into length-prefixed binary
 * frames and reads such frames back. StartUpFrame collects the lines and the activation token,
 * EncodeInstanceFrame makes the bytes, and DecodeInstanceFrame checks them and rebuilds the frame
 * on the other side. ParseCommandItem and InferCommandLetter then serve to split a line into a
 * command letter and its argument. AutoPlayDrive stands apart: it matches a disc address, folder
 * or device to one of the known drives. Texts are wide in memory and UTF-8 in the frame; numbers
 * are 32 bits, lowest byte first.
 */
#include "ruvo/platform/InstanceFrame.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/DesktopLink.h"

namespace ruvo {

namespace {

// Shifting instead of copying memory fixes the byte order whatever the machine: 0x0102 becomes 02
// 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The count is in UTF-8 bytes, not characters, so it is taken after the conversion: "é" is written
// as 02 00 00 00 C3 A9.
void PutText(std::vector<uint8_t>& out, WideStringView text)
{
    const std::string utf8 = WideToUtf8(text);
    PutU32(out, static_cast<uint32_t>(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

// Reads forward through a block it does not own. Each read checks the bytes left before touching
// them and returns false when they do not suffice. Text may by then have consumed its count, so
// after a failure the reader is not to be used further.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool U8(uint8_t& v)
    {
        if (left_ < 1) return false;
        v = *p_++;
        --left_;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (left_ < 4) return false;
        v = static_cast<uint32_t>(p_[0]) | static_cast<uint32_t>(p_[1]) << 8 |
            static_cast<uint32_t>(p_[2]) << 16 | static_cast<uint32_t>(p_[3]) << 24;
        p_ += 4;
        left_ -= 4;
        return true;
    }
    bool Text(WideString& v)
    {
        uint32_t n;
        // left_ no longer includes the count's own 4 bytes here, so n is compared with exactly
        // what can follow. A count of 0 is valid and gives an empty text.
        if (!U32(n) || n > left_) return false;
        v = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(p_), n));
        p_ += n;
        left_ -= n;
        return true;
    }
    size_t Left() const { return left_; }

private:
    const uint8_t* p_;
    size_t left_;
};

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// An argument as the receiver should see it: local URIs as paths, relative
// names against the sender's folder, other addresses as they are.
WideString AbsoluteArgument(const WideString& argument, const WideString& workingFolder)
{
    if (argument.empty() || argument.front() == u'/') return argument;
    if (argument.compare(0, 5, u"file:") == 0) {
        const std::string path = LocalPathOfUrl(WideToUtf8(argument));
        // A file address that yields no local path is passed on unchanged instead of being lost.
        return path.empty() ? argument : Utf8ToWide(path);
    }
    // "cdda://sr0", "http://..." and other addresses are not file names.
    if (argument.find(u"://") != WideString::npos) return argument;
    return WideExpandFileName(WideIncludeTrailingBackslash(workingFolder) + argument);
}

}  // namespace

// Layout: a 4-byte length, the kind byte, and for HandOver and Execute the three texts, the number
// of lines and the lines. The other kinds carry nothing more, so they take 5 bytes with a length
// of 1. The order must match DecodeInstanceFrame.
std::vector<uint8_t> EncodeInstanceFrame(const TInstanceFrame& frame)
{
    // Room for the length, which is known only at the end and does not count these 4 bytes
    // themselves.
    std::vector<uint8_t> out(4);
    out.push_back(static_cast<uint8_t>(frame.Kind));
    if (frame.Kind == TInstanceFrameKind::HandOver || frame.Kind == TInstanceFrameKind::Execute) {
        PutText(out, frame.ActivationToken);
        PutText(out, frame.Service);
        PutText(out, frame.Topic);
        PutU32(out, static_cast<uint32_t>(frame.Lines.size()));
        for (const WideString& line : frame.Lines) PutText(out, line);
    }
    const uint32_t length = static_cast<uint32_t>(out.size() - 4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(length >> (8 * i));
    return out;
}

// Takes one frame from the start of a buffer that may hold less or more than that. Incomplete asks
// for a new call with more bytes; Invalid means that more bytes will not help. frame and used are
// written only on Complete, where used is the number of bytes the caller can drop.
TFrameParse DecodeInstanceFrame(const uint8_t* data, size_t size, TInstanceFrame& frame, size_t& used)
{
    Reader head(data, size);
    uint32_t length;
    if (!head.U32(length)) return TFrameParse::Incomplete;
    // Checked before the wait for the rest, so a length beyond the limit is refused at once. As 0
    // is refused too, the kind byte read below is certain to exist.
    if (length == 0 || length > kMaxInstanceFrame) return TFrameParse::Invalid;
    if (head.Left() < length) return TFrameParse::Incomplete;
    // A second reader limited to this frame, so that a wrong count inside it cannot reach into the
    // next frame's bytes.
    Reader r(data + 4, length);
    uint8_t kind;
    r.U8(kind);
    TInstanceFrame f;
    f.Kind = static_cast<TInstanceFrameKind>(kind);
    switch (f.Kind) {
        case TInstanceFrameKind::Ack:
        case TInstanceFrameKind::Refused:
            break;
        case TInstanceFrameKind::HandOver:
        case TInstanceFrameKind::Execute: {
            uint32_t count;
            if (!r.Text(f.ActivationToken) || !r.Text(f.Service) || !r.Text(f.Topic) || !r.U32(count))
                return TFrameParse::Invalid;
            // Each line takes at least its 4-byte count.
            if (count > r.Left() / 4) return TFrameParse::Invalid;
            // The check above bounds this allocation by the frame's real size: with 8 bytes left,
            // count can be at most 2.
            f.Lines.resize(count);
            for (WideString& line : f.Lines)
                if (!r.Text(line)) return TFrameParse::Invalid;
            break;
        }
        default:
            return TFrameParse::Invalid;
    }
    // Bytes left over mean that the sender's layout differs from ours, so the frame is not
    // accepted in part.
    if (r.Left() != 0) return TFrameParse::Invalid;
    frame = std::move(f);
    used = 4 + static_cast<size_t>(length);
    return TFrameParse::Complete;
}

// A single letter followed by another argument is a command and becomes one line with it: "F" and
// "a.mp3" in /music give "F /music/a.mp3". Later arguments get a line each without a letter, and
// empty ones are dropped. A lone letter counts as a name. The result has at least one line, "R "
// if nothing else is left.
TWideStrArr HandOverLines(const TWideStrArr& arguments, const WideString& workingFolder)
{
    TWideStrArr lines;
    size_t i = 0;
    if (arguments.size() >= 2 && arguments[0].size() == 1 && IsLetter(arguments[0][0])) {
        lines.push_back(arguments[0] + u" " + AbsoluteArgument(arguments[1], workingFolder));
        i = 2;
    }
    for (; i < arguments.size(); ++i)
        if (!arguments[i].empty()) lines.push_back(AbsoluteArgument(arguments[i], workingFolder));
    if (lines.empty()) lines.push_back(u"R ");
    return lines;
}

TInstanceFrame StartUpFrame(const TWideStrArr& arguments)
{
    TInstanceFrame frame;
    std::string cwd(4096, '\0');
    // getcwd fails if, for example, the folder has been deleted; relative names are then taken
    // from the root.
    if (getcwd(cwd.data(), cwd.size()))
        cwd.resize(cwd.find('\0'));
    else
        cwd = "/";
    frame.Lines = HandOverLines(arguments, Utf8ToWide(cwd));
    // The first variable that is set and not empty wins, so the Wayland-style token goes before
    // the X11 startup id.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* token = std::getenv(name);
        if (token && *token) {
            frame.ActivationToken = Utf8ToWide(token);
            break;
        }
    }
    return frame;
}

// Knows three forms. "[x(/a b)]" gives the argument "/a b" with the caller's letter, and brackets
// without parentheses give an empty argument. "F /a" brings its own letter F. Any other line is
// the argument as a whole, with the caller's letter.
TCommandItem ParseCommandItem(WideStringView line, char16_t letter)
{
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
        const size_t open = line.find(u'(');
        // Searched from the end, so a ")" within the argument, as in "/a (live).mp3", does not cut
        // it short.
        const size_t close = line.rfind(u")]");
        WideString argument;
        if (open != WideStringView::npos && close != WideStringView::npos && close > open)
            argument = WideString(line.substr(open + 1, close - open - 1));
        return {letter, argument};
    }
    if (line.size() >= 2 && line[1] == u' ') return {line[0], WideString(line.substr(2))};
    return {letter, WideString(line)};
}

// 0, a space and S count as undecided and give way to what the argument turns out to be: S with a
// folder becomes D. Any other letter stands, and so does an undecided one if the kind is Other.
char16_t InferCommandLetter(char16_t letter, TArgumentKind kind)
{
    if (letter != 0 && letter != u' ' && letter != u'S') return letter;
    switch (kind) {
        case TArgumentKind::Folder:
            return u'D';
        case TArgumentKind::Playable:
            return u'F';
        case TArgumentKind::Playlist:
            return u'P';
        case TArgumentKind::Skin:
            return u'S';
        case TArgumentKind::Other:
            break;
    }
    return letter;
}

namespace {

// A device path with its links resolved, so "/dev/cdrom" meets "/dev/sr0".
std::string RealDevice(const std::string& path)
{
    char buffer[4096];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// The device mounted on a folder, from the lines of /proc/self/mounts
// ("device folder type options 0 0", spaces in names as "\040").
std::string MountedDevice(std::string_view mounts, const std::string& folder)
{
    // Decodes a backslash with three octal digits: "\040" is 0 x 64 + 4 x 8 + 0 = 32, a space. A
    // backslash without them is kept as it is.
    auto unescape = [](std::string_view field) {
        std::string out;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size()) {
                const std::string_view octal = field.substr(i + 1, 3);
                if (octal.find_first_not_of("01234567") == std::string_view::npos) {
                    out += char((octal[0] - '0') * 64 + (octal[1] - '0') * 8 + (octal[2] - '0'));
                    i += 3;
                    continue;
                }
            }
            out += field[i];
        }
        return out;
    };
    // The mount list names folders without a slash at the end, so it is cut off here; the root
    // keeps its only one.
    std::string wanted = folder;
    while (wanted.size() > 1 && wanted.back() == '/') wanted.pop_back();
    while (!mounts.empty()) {
        const size_t end = mounts.find('\n');
        const std::string_view line = mounts.substr(0, end);
        mounts = end == std::string_view::npos ? std::string_view() : mounts.substr(end + 1);
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const size_t next = line.find(' ', space + 1);
        // If no second space follows, next is npos and the length becomes huge, which substr cuts
        // to the end of the line.
        if (unescape(line.substr(space + 1, next - space - 1)) == wanted)
            return unescape(line.substr(0, space));
    }
    return {};
}

}  // namespace

int AutoPlayDrive(const WideString& argument, const TWideStrArr& drivePaths, std::string_view mounts)
{
    std::string arg = WideToUtf8(argument);
    if (arg.compare(0, 7, "cdda://") == 0) {
        std::string host = arg.substr(7);
        host = host.substr(0, host.find('/'));
        if (host.empty()) return -1;
        arg = "/dev/" + host;
    } else if (arg.compare(0, 5, "file:") == 0) {
        arg = LocalPathOfUrl(arg);
    }
    if (arg.empty()) return -1;
    const std::string mounted = MountedDevice(mounts, arg);
    // A mounted folder is replaced by its device; otherwise the argument is itself taken for the
    // device. Links are resolved on both sides, or two names of one drive would not match.
    const std::string device = RealDevice(mounted.empty() ? arg : mounted);
    for (size_t i = 0; i < drivePaths.size(); ++i)
        if (RealDevice(WideToUtf8(drivePaths[i])) == device) return int(i);
    return -1;
}

}  // namespace ruvo
