// Opening sources: the order in which plug-ins, the library and the network
// are asked, the error codes and their texts, and what Open reports.
#include <fstream>

#include "PlayerRig.h"

namespace ruvo::test {
namespace {

// Input plug-ins that note each question; a taken stream is a real channel of
// the audio library made from the file.
class FakePlugins : public IRuvoInputPlugins {
public:
    int acceptOnAsk = 0;  // 0 never, else the ask (1, 2) that takes the file
    bool emulated = false;
    bool knowsInfo = false;
    std::vector<std::string> calls;
    std::vector<std::pair<uint32_t, bool>> paused;
    // Handle of the last stream made. It keeps its value between table cases, so it may be
    // compared with the player's channel just where the fake took the file.
    uint32_t made = 0;

    uint32_t CreateStream(const WideString& path, TRuvoPlaylistEntry&, bool& isEmulated) override
    {
        calls.push_back("create");
        // The ask is noted before it is counted, so the first one counts as 1. With acceptOnAsk at
        // 2 the first call returns 0 and the second makes the stream.
        if (acceptOnAsk == 0 ||
            static_cast<int>(std::count(calls.begin(), calls.end(), "create")) != acceptOnAsk)
            return 0;
        isEmulated = emulated;
        // BASS_UNICODE marks the path as UTF-16. BASS_STREAM_AUTOFREE lets the library free the
        // stream once it stops or ends, so the handle is not valid after that.
        made = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_UNICODE | BASS_STREAM_AUTOFREE);
        return made;
    }
    bool ReadInfo(const WideString&, TRuvoPlaylistEntry& entry) override
    {
        calls.push_back("info");
        // 30000 ms agrees with the 30 s tone of the fixture. A refusal leaves the entry as it
        // came.
        if (knowsInfo) entry.Numbers.Duration = 30000;
        return knowsInfo;
    }
    std::string Extensions() override { return "*.xyz;"; }
    void SetStreamPaused(uint32_t channel, bool p) override { paused.emplace_back(channel, p); }
};

// The fixture and the hooks share one plug-in object, so a test can change its answers and read
// its notes after the hooks are set. TearDown empties the hooks before the members, the rig among
// them, are destroyed.
class PlayerOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugins = std::make_shared<FakePlugins>();
        TRuvoSourceHooks hooks;
        hooks.Plugins = plugins;
        SetSourceHooks(hooks);
        wav = MakeTone(rig.dir(), "tone", 30 * kRate, 0);
    }
    void TearDown() override { SetSourceHooks({}); }

    std::filesystem::path Garbage(const std::string& name)
    {
        const auto p = rig.dir() / name;
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the path is handed out. The file exists but holds no sound: Open gets past its refusal
        // of missing files and fails at a later step.
        std::ofstream(p) << std::string(4000, 'x');
        return p;
    }

    PlayerRig rig;
    std::shared_ptr<FakePlugins> plugins;
    std::filesystem::path wav;
};

TEST_F(PlayerOpen, PluginsAreAskedFirstAndLast)
{
    struct Case {
        const char* name;
        std::string file;  // "wav", "garbage.mp3", "tone.xyz"
        int acceptOnAsk;
        bool emulated, knowsInfo;
        int code;
        std::vector<std::string> calls;
        int handleKind;
    };
    // The calls column fixes the exact order of questions. The WAV goes to CreateStream at once;
    // the other files here need ReadInfo to succeed first, and where it refuses, Open ends with 51
    // without asking for a stream. A handleKind of -1 belongs to a failing case and is not
    // compared.
    const std::vector<Case> cases = {
        {"plug-in takes a WAV first, emulated input", "wav", 1, true, false, 0, {"create"}, 2},
        {"plug-in takes a WAV first", "wav", 1, false, false, 0, {"create"}, 1},
        {"library opens the WAV the plug-ins left", "wav", 0, false, false, 0, {"create"}, 1},
        {"plug-in format taken at the last ask",
         "tone.xyz",
         2,
         false,
         true,
         0,
         {"info", "create", "create"},
         1},
        {"an MP3 the library cannot open: no plug-in",
         "garbage.mp3",
         0,
         false,
         true,
         52,
         {"info", "create", "create"},
         -1},
        {"information nobody can read", "garbage.xyz", 0, false, false, 51, {"info"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also restarts the count behind acceptOnAsk. Without it the second case would see its
        // first ask as number 2 and an acceptOnAsk of 1 would not match.
        plugins->calls.clear();
        plugins->acceptOnAsk = c.acceptOnAsk;
        plugins->emulated = c.emulated;
        plugins->knowsInfo = c.knowsInfo;
        std::filesystem::path file = wav;
        if (c.file == "tone.xyz") {
            file = rig.dir() / "tone.xyz";
            // The same sound under an extension that the library's own list lacks, so the fake can
            // still make a real channel from it.
            std::filesystem::copy_file(wav, file, std::filesystem::copy_options::overwrite_existing);
        } else if (c.file != "wav") {
            file = Garbage(c.file);
        }
        const auto entry = EntryFor(file);
        EXPECT_EQ(rig.player().Open(&entry), c.code);
        EXPECT_EQ(plugins->calls, c.calls);
        if (c.code == 0) {
            EXPECT_EQ(rig.player().HandleKind, c.handleKind);
            EXPECT_EQ(rig.player().SourceKind, 0);
            if (c.acceptOnAsk) {
                EXPECT_EQ(rig.player().Channel, plugins->made);
            }
            EXPECT_NE(rig.player().Channel, 0u);
        } else {
            // The case before the first failing one leaves a channel open, so this also shows that
            // a failed Open does not keep the earlier channel.
            EXPECT_EQ(rig.player().Channel, 0u);
        }
    }
}

TEST_F(PlayerOpen, MissingSourcesAndNullEntries)
{
    const auto missing = EntryFor(rig.dir() / "missing.wav");
    EXPECT_EQ(rig.player().Open(&missing), kErrorNotSupported);
    EXPECT_TRUE(plugins->calls.empty()) << "refused before any plug-in is asked";
    // Track numbers in paths count from 0, so 40 means the 41st track.
    const auto noTrack = EntryFor(CDTrackPath(0, 40));
    EXPECT_EQ(rig.player().Open(&noTrack), kErrorNotSupported);
    // A null entry gives code 0 yet leaves no channel, so a result of 0 alone does not prove that
    // something is open.
    EXPECT_EQ(rig.player().Open(nullptr), 0);
    EXPECT_EQ(rig.player().Channel, 0u);
}

TEST_F(PlayerOpen, InternetAddressesGoToTheConnectionFirst)
{
    std::vector<WideString> asked;
    // The hook captures this by reference: changing it between the two calls of Open turns a
    // timeout into a connection without setting a new hook.
    TRuvoConnectResult answer{BASS_ERROR_TIMEOUT, 0};
    rig.player().Hooks.ConnectStream = [&](TRuvoClassicPlayer& p, const WideString& address) {
        asked.push_back(address);
        p.StreamInfo.Clear();
        p.StreamInfo.SetText(slTitle, u"Station");
        return answer;
    };
    const auto https = EntryFor(WideString(u"HTTPS://radio.example/live.mp3"));
    // The scheme is in capitals to show that its letter case does not matter.
    EXPECT_EQ(rig.player().Open(&https), BASS_ERROR_TIMEOUT);
    EXPECT_EQ(ErrorText(BASS_ERROR_TIMEOUT), u"connection timedout");
    EXPECT_TRUE(plugins->calls.empty());

    // A stream that connects is started on this thread and reported.
    answer = {0, BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0)};
    std::vector<std::string> events;
    rig.player().OnStart = [&](TRuvoClassicPlayer&, HCHANNEL ch) {
        events.push_back("start");
        EXPECT_EQ(ch, answer.Stream);
    };
    rig.player().OnInfo = [&](TRuvoClassicPlayer&, const TRuvoPlaylistEntry& info,
                              const TRuvoPlaylistEntry* e) {
        events.push_back("info");
        EXPECT_EQ(info.GetText(slTitle), u"Station");
        // The callback gets the very pointer that was passed to Open, not a copy of the entry.
        EXPECT_EQ(e, &https);
    };
    EXPECT_EQ(rig.player().Open(&https), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "info"}));
    EXPECT_EQ(rig.player().SourceKind, 2);
    // Play has not been called: Open itself starts an internet stream, while a local file stays
    // stopped until Play.
    EXPECT_EQ(BASS_ChannelIsActive(rig.player().Channel), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    EXPECT_EQ(rig.player().CurrentInfo().GetText(slTitle), u"Station");
    // One question for each Open; the timeout did not lead to a second try.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(PlayerOpen, OpenReportsStartBeforeInfoAndIsNotYetPlaying)
{
    std::vector<std::string> events;
    rig.player().OnStart = [&](TRuvoClassicPlayer&, HCHANNEL) { events.push_back("start"); };
    rig.player().OnInfo = [&](TRuvoClassicPlayer&, const TRuvoPlaylistEntry& info,
                              const TRuvoPlaylistEntry*) {
        events.push_back("info");
        // Unary plus hands EXPECT_EQ a plain value instead of a reference to the field.
        EXPECT_EQ(+info.Numbers.Duration, 30000u);
        EXPECT_EQ(+info.Numbers.SampleRate, 44100u);
    };
    const auto entry = EntryFor(wav);
    ASSERT_EQ(rig.player().Open(&entry), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "info"}));
    EXPECT_EQ(BASS_ChannelIsActive(rig.player().Channel), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(+rig.player().CurrentInfo().Numbers.Duration, 30000u);
}

TEST_F(PlayerOpen, SpeedScalesTheChannelsOwnRate)
{
    // A 48 kHz file whose entry claims another rate: the channel's own rate
    // is the base.
    const auto file = rig.dir() / "48k.wav";
    ASSERT_EQ(test::Run("sox -D -r 48000 -c 2 -n -b 16 " + ShellQuote(file.string()) + " synth 8 sine 500"),
              0);
    auto entry = EntryFor(file);
    ASSERT_EQ(rig.player().Open(&entry), 0);
    // BaseRate is the rate for one percent of speed: 48000 / 100 = 480. A speed of 150 then gives
    // 150 * 480 = 72000 Hz.
    EXPECT_FLOAT_EQ(rig.player().BaseRate, 480.0f);
    // Clearing the rate in Info shows that SetSpeed works from BaseRate and not from this field.
    rig.player().Info.Numbers.SampleRate = 0;
    rig.player().SetSpeed(150);
    DWORD freq = 0, volume = 0;
    int pan = 0;
    BASS_ChannelGetAttributes(rig.player().Channel, &freq, &volume, &pan);
    EXPECT_EQ(freq, 72000u);
    rig.player().SetPan(-40);
    rig.player().SetVolume(70);
    BASS_ChannelGetAttributes(rig.player().Channel, &freq, &volume, &pan);
    // Setting pan and volume must leave the changed speed in place.
    EXPECT_EQ(freq, 72000u);
    EXPECT_EQ(volume, 70u);
    EXPECT_EQ(pan, -40);
    rig.player().SetSoundOn(0);
    BASS_ChannelGetAttributes(rig.player().Channel, &freq, &volume, &pan);
    EXPECT_EQ(volume, 0u) << "muted";
}

TEST_F(PlayerOpen, PluginStreamsHearOfPlayPauseAndStop)
{
    plugins->acceptOnAsk = 1;
    const auto entry = EntryFor(wav);
    ASSERT_EQ(rig.player().Open(&entry), 0);
    // Kept here because the comparison comes after Stop, when the player need not hold this handle
    // any more.
    const uint32_t ch = rig.player().Channel;
    ASSERT_TRUE(rig.player().Play());
    rig.clock().Wait(1000);
    rig.player().Pause();
    rig.player().Stop(true);
    using P = std::pair<uint32_t, bool>;
    // True means paused. Play reports false, Pause true, and Stop reports true again although the
    // stream is paused already; Open adds no report of its own.
    EXPECT_EQ(plugins->paused, (std::vector<P>{P{ch, false}, P{ch, true}, P{ch, true}}));
}

TEST(PlayerErrorText, CodesAndTexts)
{
    // An empty text does not mean success: 45 and -1 give one as well as 0. Code 26 comes back as
    // its own number in decimal.
    const std::vector<std::pair<int, WideString>> cases = {
        {0, u""},
        {1, u"Memory error"},
        {8, u"BI"},
        {14, u"AL"},
        {26, u"26"},
        {38, u"the channel is a \"decoding channel\""},
        {40, u"connection timedout"},
        {44, u"codec is not available/supported"},
        {45, u""},
        {51, u"File format is not supported!"},
        {52, u"No plugin for this format!"},
        {-1, u""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(ErrorText(code), text) << code;
}

}  // namespace
}  // namespace ruvo::test
