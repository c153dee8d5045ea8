// Each of the library's formats opens through its own step of Open: streams
// for MPEG audio, Ogg Vorbis, WAV and AIFF, WMA through its own call, tracker
// modules as music; fixtures made by ffmpeg and sox.
#include "PlayerRig.h"

namespace ruvo::test {
namespace {

TEST(PlayerFormats, EachFormatOpensThroughItsStep)
{
    PlayerRig rig;
    SetSourceHooks({});
    struct Case {
        const char* file;
        std::string make;  // a command with %s for the output path, or "" for a committed file
        int handleKind;
        int64_t lengthMs;  // 0: any length above 0
    };
    const std::string tone = "ffmpeg -v quiet -f lavfi -i sine=frequency=440:duration=6 -ac 2 ";
    const std::vector<Case> cases = {
        {"a.mp3", tone + "-c:a libmp3lame -b:a 128k %s", 1, 6000},
        {"a.ogg", tone + "-c:a libvorbis %s", 1, 6000},
        {"a.wma", tone + "-c:a wmav2 %s", 1, 0},
        {"a.aiff", "sox -D -r 44100 -c 2 -n -b 16 %s synth 6 sine 440", 1, 6000},
        {"mk_jump_back.mod", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::path file = rig.dir() / c.file;
        if (c.make.empty()) {
            file = std::string(RUVO_SOURCE_DIR) + "/fuzz/corpus/fuzz_module_load/" + c.file;
        } else {
            std::string cmd = c.make;
            cmd.replace(cmd.find("%s"), 2, ShellQuote(file.string()));
            ASSERT_EQ(test::Run(cmd + " >/dev/null 2>&1"), 0) << cmd;
        }
        const auto entry = EntryFor(file);
        ASSERT_EQ(rig.player().Open(&entry), 0);
        EXPECT_EQ(rig.player().HandleKind, c.handleKind);
        EXPECT_EQ(rig.player().SourceKind, 0);
        const int64_t length = rig.player().LengthMs();
        if (c.lengthMs) {
            EXPECT_NEAR(static_cast<double>(length), static_cast<double>(c.lengthMs), 60);
        } else {
            EXPECT_GT(length, 0);
        }
        EXPECT_TRUE(rig.player().Play());
        rig.clock().Wait(200);
        EXPECT_GT(rig.player().PositionMs(), 0);
        rig.player().Stop(true);
    }
}

}  // namespace
}  // namespace ruvo::test
