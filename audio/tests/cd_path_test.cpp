// CD track paths as the engine reads them: the numbers come from the folder
// names of any text, and only the library's form counts as a path it opens.
#include <gtest/gtest.h>

#include "ruvo/audio/CdPath.h"

namespace ruvo::audio::test {
namespace {

TEST(CdPath, NumbersWithAndWithoutTheForm)
{
    struct Case {
        const char* path;
        bool form;
        int drive, track;
    } cases[] = {
        {"cda://0/3/AudioTrack 4.cda", true, 0, 3},
        {"cda://0//3/AudioTrack 4.cda", true, 0, 3},  // empty names are left out
        {"/music/1/2/AudioTrack 3.cda", false, 1, 2},
        {"cda://1/2/AudioTrack 3.wav", false, 1, 2},
        {"cda://9/1/2/AudioTrack 3.cda", false, 1, 2},
        {"2/AudioTrack 3.cda", false, -1, 2},
        {"AudioTrack 4.cda", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int drive = 7, track = 7;
        EXPECT_EQ(ParseCdTrackPath(c.path, drive, track), c.form);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(track, c.track);
    }
}

TEST(CdPath, MadePathReadsBack)
{
    EXPECT_EQ(CdTrackPath(2, 11), "cda://2/11/AudioTrack 12.cda");
    int drive = -1, track = -1;
    EXPECT_TRUE(ParseCdTrackPath(CdTrackPath(2, 11), drive, track));
    EXPECT_EQ(drive, 2);
    EXPECT_EQ(track, 11);
}

}  // namespace
}  // namespace ruvo::audio::test
