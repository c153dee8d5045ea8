// The stall check of the position poll, with a stream of an emulated input
// plug-in whose data stops short of its length.
#include "PlayerRig.h"

namespace ruvo::test {
namespace {

// A 44.1 kHz 16-bit stereo user stream that claims `length` bytes but gives
// silence only up to `gives` bytes, then nothing (it neither ends nor plays on).
struct ShortStream {
    QWORD length = 0;
    QWORD gives = 0;
    QWORD given = 0;

    static DWORD Data(HSTREAM, void* buffer, DWORD size, void* user)
    {
        auto* s = static_cast<ShortStream*>(user);
        const DWORD n = static_cast<DWORD>(std::min<QWORD>(size, s->gives - s->given)) & ~3u;
        std::memset(buffer, 0, n);
        s->given += n;
        return n;
    }
    static QWORD Length(HSTREAM, void* user) { return static_cast<ShortStream*>(user)->length; }
};

class EmulatedInput : public IRuvoInputPlugins {
public:
    explicit EmulatedInput(ShortStream& s) : stream_(s) {}
    uint32_t CreateStream(const WideString&, TRuvoPlaylistEntry&, bool& emulated) override
    {
        emulated = true;
        BASS_STREAMFUNCS funcs{};
        funcs.data = &ShortStream::Data;
        funcs.length = &ShortStream::Length;
        return BASS_StreamCreateUser(44100, 2, 0, &funcs, &stream_);
    }
    bool ReadInfo(const WideString&, TRuvoPlaylistEntry& entry) override
    {
        entry.Numbers.Duration = 3000;
        return true;
    }
    std::string Extensions() override { return "*.emu;"; }
    void SetStreamPaused(uint32_t, bool) override {}

private:
    ShortStream& stream_;
};

TEST(PlayerStall, AnEmulatedStreamThatStopsNearItsEndEnds)
{
    constexpr QWORD kSecond = 44100 * 4;
    struct Case {
        const char* name;
        QWORD gives;  // bytes of sound before it stops
        bool ends;
        QWORD length = 3 * kSecond;
    };
    for (const Case c :
         {Case{"stops 1 s before its end", 2 * kSecond, true},
          Case{"stops 2.5 s before its end", kSecond / 2, false}, Case{"never starts", 0, false},
          // Near its end from the start, but a track stalled at 0 never ends.
          Case{"a short track that never starts", 0, false, kSecond}}) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        ShortStream stream{c.length, c.gives, 0};
        TRuvoSourceHooks hooks;
        hooks.Plugins = std::make_shared<EmulatedInput>(stream);
        SetSourceHooks(hooks);
        const auto file = rig.dir() / "track.emu";
        WriteText(file, "emulated");
        int ends = 0;
        rig.player().OnEnd = [&](TRuvoClassicPlayer&) { ++ends; };
        const auto entry = EntryFor(file);
        ASSERT_EQ(rig.player().Open(&entry), 0);
        EXPECT_EQ(rig.player().HandleKind, 2);
        ASSERT_TRUE(rig.player().Play());
        rig.Poll(6000);
        EXPECT_EQ(ends, c.ends ? 1 : 0);
        EXPECT_EQ(rig.player().Channel == 0, c.ends);
        SetSourceHooks({});
    }
}

TEST(PlayerStall, TwoCallsInOneTimerTickAreOnePoll)
{
    PlayerRig rig;
    constexpr QWORD kSecond = 44100 * 4;
    ShortStream stream{3 * kSecond, 2 * kSecond, 0};
    TRuvoSourceHooks hooks;
    hooks.Plugins = std::make_shared<EmulatedInput>(stream);
    SetSourceHooks(hooks);
    const auto file = rig.dir() / "track.emu";
    WriteText(file, "emulated");
    int ends = 0;
    rig.player().OnEnd = [&](TRuvoClassicPlayer&) { ++ends; };
    const auto entry = EntryFor(file);
    ASSERT_EQ(rig.player().Open(&entry), 0);
    ASSERT_TRUE(rig.player().Play());
    rig.clock().Wait(2500);  // the sound has stopped at 2 s
    rig.player().PositionMs();
    rig.player().LengthMs();
    EXPECT_EQ(ends, 0) << "the length asked right after the position is no second poll";
    rig.clock().Wait(1000);
    rig.player().PositionMs();
    EXPECT_EQ(ends, 1);
    SetSourceHooks({});
}

}  // namespace
}  // namespace ruvo::test
