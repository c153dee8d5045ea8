// What one start of a program hands to the running one, and how the lines it
// carries become commands. Free of Qt, so the fuzz build takes it alone.
//
// A frame on the instance socket is a 32-bit little-endian payload length
// (at most kMaxInstanceFrame) followed by the payload:
//   kind (1 byte), then UTF-8 strings, each a 32-bit little-endian byte
//   count and its bytes: the activation token, the service, the topic, then a
//   32-bit line count and that many lines.
// Hand-over frames carry one line per argument of the new start; execute
// frames carry the service/topic/macro shape of the old DDE exchange, the
// macro text already split into lines. The receiver answers each frame with
// a payload-less Ack or Refused frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

enum class TInstanceFrameKind : uint8_t { HandOver = 1, Execute = 2, Ack = 3, Refused = 4 };

struct TInstanceFrame {
    TInstanceFrameKind Kind = TInstanceFrameKind::HandOver;
    // DESKTOP_STARTUP_ID or XDG_ACTIVATION_TOKEN of the sender, so the running
    // program may raise its window with the desktop's blessing.
    WideString ActivationToken;
    WideString Service;
    WideString Topic;
    TWideStrArr Lines;

    bool operator==(const TInstanceFrame&) const = default;
};

constexpr uint32_t kMaxInstanceFrame = 1u << 20;

// The bytes of a frame, length prefix included.
std::vector<uint8_t> EncodeInstanceFrame(const TInstanceFrame& frame);

enum class TFrameParse { Incomplete, Complete, Invalid };

// Reads the frame at the front of the bytes. Complete: frame is set and
// *used is the number of bytes it took. Incomplete: more bytes are needed.
// Invalid: the bytes are no frame (too long, unknown kind, counts past the
// end, bytes left over in the payload); the connection should be dropped.
TFrameParse DecodeInstanceFrame(const uint8_t* data, size_t size, TInstanceFrame& frame, size_t& used);

// The lines a start with these arguments hands over: one per argument;
// "file:" URIs become local paths and relative names are made absolute
// against the sender's working folder, so the receiver never resolves them
// against its own; a lone leading command letter ("C /dev/sr0") is joined to
// the argument after it. No arguments give the single line "R " (come to the
// front).
TWideStrArr HandOverLines(const TWideStrArr& arguments, const WideString& workingFolder);

// The hand-over frame of this process: HandOverLines of the arguments against
// the working folder, with the activation token of the environment.
TInstanceFrame StartUpFrame(const TWideStrArr& arguments);

// One command line split into its letter and argument. `letter` is the
// letter the previous line left (0 for none): a macro "[Open(x)]" gives the
// text between the first "(" and the closing ")]" and keeps the letter; a
// line whose second character is a space gives its first character and the
// rest; any other line is the argument with the letter kept.
struct TCommandItem {
    char16_t Letter = 0;
    WideString Argument;
    bool operator==(const TCommandItem&) const = default;
};
TCommandItem ParseCommandItem(WideStringView line, char16_t letter);

// What an argument names, for letters that are inferred (none, " ", "S").
enum class TArgumentKind { Folder, Playable, Playlist, Skin, Other };
// The letter a line runs with: "D", "F", "P" or "S" by kind when the letter
// is none, " " or "S"; otherwise (and for other kinds) the letter itself.
char16_t InferCommandLetter(char16_t letter, TArgumentKind kind);

// The drive an AutoPlay start names, among the CD drives' device or image
// paths (the audio library's drive order): a device ("/dev/sr0", or a link
// to it such as "/dev/cdrom"), a GVfs address ("cdda://sr0/") or the folder
// a disc is mounted on (looked up in mounts, the text of /proc/self/mounts).
// -1 when none of the drives is meant.
int AutoPlayDrive(const WideString& argument, const TWideStrArr& drivePaths, std::string_view mounts);

}  // namespace ruvo
