// A command's input file: the path given, or for "-" standard input copied to
// a temporary file first, as the readers seek in their files. The copy is
// removed with this object.
#pragma once

#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo::cli {

class InputFile {
public:
    explicit InputFile(const std::string& argument);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file to open, and the name to show ("-" for standard input).
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    // Why standard input could not be copied; empty when all went well.
    const std::string& Error() const { return error_; }

private:
    std::string name_, path_, error_;
    bool temporary_ = false;
};

// The files the arguments name: with recursive, a folder gives its files
// whose extensions are in masks, in the scanner's order (each folder's files,
// then its sub-folders, never through a symbolic link to a folder); anything
// else stays as given (a folder then fails as "is a folder").
std::vector<std::string> ExpandFolders(const std::vector<std::string>& args, bool recursive,
                                       const WideString& masks);

}  // namespace ruvo::cli
