// The command lines of the player and the desktop, against a target that
// writes down what it was asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cd_image.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"
#include "ruvo/utils/Commands.h"

namespace ruvo {
namespace {

// Runs command texts through SplitCommandLines and systemExecuteMacro and compares the calls that
// reach the target with an expected list. Recorder is that target: each action appends one string
// to log, so order and repetition are checked along with the calls themselves. Its two open flags
// are also answers to the code under test, so they must follow the Show calls. The last test
// checks the splitting alone.
class Recorder : public TUtilsCommandTarget {
public:
    bool ConverterOpen() const override { return converter; }
    bool EditorOpen() const override { return editor; }
    // The flag must turn true here: in the case with two E lines the second one finds the
    // converter open, so "converter" is logged once.
    void ShowConverter() override { Note("converter"), converter = true; }
    void ShowRecorder() override { Note("recorder"); }
    void ShowEditor() override { Note("editor"), editor = true; }
    void ConverterAddPath(const WideString& path) override { Note("add " + WideToUtf8(path)); }
    void ConverterSelectDrive(int drive) override { Note("drive " + std::to_string(drive)); }
    void EditorAddFile(const WideString& file) override { Note("file " + WideToUtf8(file)); }
    void EditorReadTags() override { Note("read tags"); }

    void Note(const std::string& what) { log.push_back(what); }
    bool converter = false, editor = false;
    std::vector<std::string> log;
};

TEST(Commands, LinesRunAsTheirLetterSays)
{
    test::TempDir dir;
    test::MakeCdImage(dir.path(), "disc", {{75, "sine 440"}});
    const std::string folder = dir.path().string();
    // The "drive 0" cases depend on this image being set, so a failure ends the test before the
    // table runs.
    ASSERT_TRUE(BASS_CD_RuvoSetImages((folder + "/disc.cue").c_str()));
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"T with three files reads the tags once, after the third",
         "T /m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3",
         {"editor", "file /m/a.mp3", "file /m/b.mp3", "file /m/c.mp3", "read tags"}},
        {"a plain line alone does nothing", "/m/a.mp3", {}},
        {"R with a CD image's folder selects its drive", "R " + folder, {"converter", "drive 0"}},
        {"R with the image itself", "R " + folder + "/disc.cue", {"converter", "drive 0"}},
        {"R with what is no folder only opens", "R /no/such/place", {"converter"}},
        {"R alone, as the AutoPlay handler without a disc", "R ", {"converter"}},
        {"E adds, and opens only once",
         "E /m\nE /n.mp3\n/o.mp3",
         {"converter", "add /m", "add /n.mp3", "add /o.mp3"}},
        {"S opens the recorder", "S ", {"recorder"}},
        {"an empty T only opens, then reads", "T ", {"editor", "read tags"}},
        {"no tag read when T is not last", "T /a.mp3\nS ", {"editor", "file /a.mp3", "recorder"}},
        {"arguments follow the last letter",
         "E /a.wav\nT /b.mp3\n/c.mp3",
         {"converter", "add /a.wav", "editor", "file /b.mp3", "file /c.mp3", "read tags"}},
        {"letters are case-sensitive, unknown ones do nothing", "t /a.mp3\nX /b\n/c", {}},
        {"a blank first is no command", "  /a.mp3", {}},
    };
    for (const Case& c : cases) {
        // A fresh target per case starts with an empty log and both windows closed; a shared one
        // would lose the later "converter" and "editor" entries.
        Recorder target;
        systemExecuteMacro(SplitCommandLines(Utf8ToWide(c.text)), target);
        EXPECT_EQ(target.log, c.log) << c.name;
    }
    // Comes after the loop because the R cases need the disc image while they run.
    BASS_CD_RuvoSetImages(nullptr);
}

TEST(Commands, TextSplitsAtEveryLineBreak)
{
    // "\r\n" counts as one break, so this gives four strings and no empty one between a and b.
    EXPECT_EQ(SplitCommandLines(u"a\r\nb\nc\rd"), (TWideStrArr{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(SplitCommandLines(u"T x\r\n"), (TWideStrArr{u"T x"}));
    // An empty line in the middle is kept, while a break at the very end, as above, adds none.
    EXPECT_EQ(SplitCommandLines(u"a\n\nb"), (TWideStrArr{u"a", u"", u"b"}));
    EXPECT_TRUE(SplitCommandLines(u"").empty());
}

}  // namespace
}  // namespace ruvo
