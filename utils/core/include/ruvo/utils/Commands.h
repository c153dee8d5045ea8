// The commands the player and the desktop send to the utilities program: a
// text of lines, each a command ("T /music/a.mp3": letter, blank, argument)
// or a further argument of the last command's letter.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// What the commands ask of the program; the main window answers them.
class TUtilsCommandTarget {
public:
    virtual ~TUtilsCommandTarget() = default;
    virtual bool ConverterOpen() const = 0;
    virtual bool EditorOpen() const = 0;
    // Creates the child when it is not open, then shows it.
    virtual void ShowConverter() = 0;
    virtual void ShowRecorder() = 0;
    virtual void ShowEditor() = 0;
    // A file, a folder (searched through) or a playlist.
    virtual void ConverterAddPath(const WideString& path) = 0;
    // Selects the drive and lists its audio tracks.
    virtual void ConverterSelectDrive(int drive) = 0;
    virtual void EditorAddFile(const WideString& file) = 0;
    virtual void EditorReadTags() = 0;
};

// Runs the lines in order:
//   "E" opens the converter when it is not open and adds the argument;
//   "R" shows the converter, and when the argument names a CD drive (a
//       device, a cdda:// address, an image or the folder of one) selects it;
//   "S" shows the recorder;
//   "T" opens the tag editor when it is not open and adds the argument; when
//       the text's last line is a "T" line, the editor then reads its tags.
// Empty arguments only open the window; lines before any command do nothing.
void systemExecuteMacro(const TWideStrArr& lines, TUtilsCommandTarget& target);

// A text split into lines at CR LF, LF or CR; a last empty line is dropped.
TWideStrArr SplitCommandLines(WideStringView text);

}  // namespace ruvo
