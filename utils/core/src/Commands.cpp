/*
 * Splits a text into lines and carries them out as one-letter commands on the program's windows,
 * reached through the target interface.
 */
#include "ruvo/utils/Commands.h"

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/utils/CdDrive.h"

namespace ruvo {

void systemExecuteMacro(const TWideStrArr& lines, TUtilsCommandTarget& target)
{
    char16_t letter = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const WideString& line = lines[i];
        const bool last = i + 1 == lines.size();
        WideString argument = line;
        // A command: the line's first blank is its second character.
        if (line.size() >= 2 && line[1] == u' ' && line[0] != u' ') {
            // The letter stays in force for the lines after it: "E /a" followed by "/b" adds both
            // paths to the converter. A lone "E" has no blank, so it is an argument and not a
            // command.
            letter = line[0];
            argument = line.substr(2);
        }
        switch (letter) {
            case u'E':
                if (!target.ConverterOpen()) target.ShowConverter();
                if (!argument.empty()) target.ConverterAddPath(argument);
                break;
            case u'R': {
                target.ShowConverter();
                const int drive = argument.empty() ? -1 : FindCdDrive(argument);
                if (drive >= 0) target.ConverterSelectDrive(drive);
                break;
            }
            case u'S':
                target.ShowRecorder();
                break;
            case u'T':
                if (!target.EditorOpen()) target.ShowEditor();
                if (!argument.empty()) target.EditorAddFile(argument);
                // Tags are read once, after the last file is in the list, and not after each line.
                if (last) target.EditorReadTags();
                break;
            default:
                break;  // no command yet, or a letter this program does not know
        }
    }
}

TWideStrArr SplitCommandLines(WideStringView text)
{
    TWideStrArr lines;
    WideString line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(line);
            line.clear();
            // CR LF is one break, so "a\r\nb" gives two lines and no empty one between them.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    // A break at the very end adds no empty line; "a\n" gives just "a".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace ruvo
