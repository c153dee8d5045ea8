// Two processes writing different fields of one file at the same moment:
// both fields land, every time, whether the writes go in place or rebuild.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "id3_test_util.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/ID3v1.h"
#include "ruvo/tags/TagSet.h"
#include "vorbis_support.h"

namespace ruvo::tags {
namespace {

namespace fs = std::filesystem;
using ruvo::test::ReadBytes;
using ruvo::test::TempDir;
using ruvo::test::WriteBytes;

// Forks a writer that waits on the pipe, then sets one field.
pid_t SpawnWriter(int gate, const fs::path& file, bool artist, const WideString& value)
{
    const pid_t pid = fork();
    // The parent gets the child's id at once; from here on only the child runs.
    if (pid != 0) return pid;
    char c;
    // The read blocks until the parent writes. Each child takes one byte, and exit status 3 tells
    // a failed wait from a failed write, which gives 1.
    if (read(gate, &c, 1) != 1) _exit(3);
    TSetInfo set;
    (artist ? set.Artist : set.Album) = value;
    (artist ? set.SetArtist : set.SetAlbum) = true;
    // Leaves at once, so the child runs none of the destructors or test code it copied from the
    // parent.
    _exit(WriteTagSet(file.u16string(), set) ? 0 : 1);
}

struct RaceCase {
    const char* name;
    const char* ext;
    bool tagFirst;  // an MPEG file with a padded tag takes both writes in place
};

// GoogleTest finds this function by the argument's type and prints the case name, not the raw
// bytes of the struct.
void PrintTo(const RaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class TagSetRace : public ::testing::TestWithParam<RaceCase> {};

TEST_P(TagSetRace, BothWritersFieldsLand)
{
    const RaceCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir / (std::string("race.") + c.ext);
    if (std::string(c.ext) == "mp3") {
        test::MakeMp3(dir, file.filename().string());
    } else {
        const std::string codec = std::string(c.ext) == "ogg"    ? "-c:a libvorbis"
                                  : std::string(c.ext) == "flac" ? "-c:a flac"
                                                                 : "-c:a wmav2";
        ruvo::test::MakeAudio(file, codec, 1);
    }
    if (c.tagFirst) {
        TSetInfo set;
        set.Title = u"start", set.SetTitle = true;
        ASSERT_TRUE(WriteTagSet(file.u16string(), set));
    }
    const std::vector<uint8_t> start = ReadBytes(file);
    RegisterStandardInfoReaders();
    for (int i = 0; i < 50; ++i) {
        // Each round goes back to the same bytes, so a field left by the round before cannot pass
        // for a new one.
        WriteBytes(file, start);
        const WideString artist = u"Artist " + AsciiToWide(std::to_string(i));
        const WideString album = u"Album " + AsciiToWide(std::to_string(i));
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        const pid_t a = SpawnWriter(gate[0], file, true, artist);
        const pid_t b = SpawnWriter(gate[0], file, false, album);
        // Two bytes for two children: a single write releases both at nearly the same moment.
        ASSERT_EQ(write(gate[1], "go", 2), 2);
        close(gate[0]);
        close(gate[1]);
        int sa = 0, sb = 0;
        waitpid(a, &sa, 0);
        waitpid(b, &sb, 0);
        // Both writers have ended by now, so the file is read in its final state.
        ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0 && WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
        TFullInfo info;
        ASSERT_TRUE(ReadFileInfo(file.u16string(), info));
        // Had one writer saved over the other from an older copy, one half would be missing; round
        // 7 must give "Artist 7|Album 7".
        ASSERT_EQ(WideToUtf8(info.Artist) + "|" + WideToUtf8(info.Album),
                  WideToUtf8(artist) + "|" + WideToUtf8(album))
            << "round " << i;
        // An MPEG file holds the fields a second time in its ID3v1 tag, which must not lose one
        // either. The longest value, "Artist 49", has 9 characters and fits the 30-byte field
        // uncut.
        if (std::string(c.ext) == "mp3") {
            TID3v1Info v1;
            ASSERT_TRUE(ReadID3v1(file.string(), v1));
            ASSERT_EQ(WideToUtf8(v1.Artist) + "|" + WideToUtf8(v1.Album),
                      WideToUtf8(artist) + "|" + WideToUtf8(album))
                << "ID3v1, round " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TagSetRace,
                         ::testing::Values(RaceCase{"Mp3Rebuilt", "mp3", false},
                                           RaceCase{"Mp3InPlace", "mp3", true}, RaceCase{"Ogg", "ogg", false},
                                           RaceCase{"Flac", "flac", false}, RaceCase{"Wma", "wma", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruvo::tags
