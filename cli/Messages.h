// The words the ruvo tool uses for what went wrong. Every command reports a
// file it could not handle through these, so the same cause reads the same
// everywhere and no library error number reaches the user.
#pragma once

#include <string>

namespace ruvo::cli {

// The reasons, as printed after the file name.
inline constexpr const char* kNoSuchFile = "no such file";
inline constexpr const char* kPermissionDenied = "permission denied";
inline constexpr const char* kIsFolder = "is a folder";
inline constexpr const char* kEmptyFile = "empty file";
inline constexpr const char* kNotAudioFile = "not an audio file";

// An errno value in the same words ("no such file", "permission denied",
// "is a folder", "no space left on the device"...).
std::string ErrnoReason(int error);

// Why the file cannot be read as input: the empty text when it is a
// readable regular file with content, else one of the reasons above.
std::string InputProblem(const std::string& file);

// The reason to give for an input file no reader understood: what is wrong
// with the file itself if anything, else `otherwise` ("not an audio file").
std::string UnreadableReason(const std::string& file, const std::string& otherwise = kNotAudioFile);

// One error line on standard error: "ruvo: TEXT".
void PrintError(const std::string& text);

// "ruvo: FILE: REASON" on standard error; returns the status 1.
int FileError(const std::string& file, const std::string& reason);

// "ruvo COMMAND: TEXT" and a pointer to the command's help on standard
// error; returns the status 2.
int UsageError(const std::string& command, const std::string& text);

}  // namespace ruvo::cli
