// The engine's free functions: extension lists, source kinds, existence, CD
// track paths and lists, and track information.
#include <fstream>

#include "PlayerRig.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo::test {
namespace {

// Adds two extensions to the lists and declines streams and information, so what the tests see of
// it comes from Extensions alone.
class ExtPlugins : public IRuvoInputPlugins {
public:
    uint32_t CreateStream(const WideString&, TRuvoPlaylistEntry&, bool&) override { return 0; }
    bool ReadInfo(const WideString&, TRuvoPlaylistEntry&) override { return false; }
    // The closing semicolon matters, because the lists are joined without a separator.
    std::string Extensions() override { return "*.xyz;*.abc;"; }
    void SetStreamPaused(uint32_t, bool) override {}
};

constexpr const char* kAudio =
    "*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;";
constexpr const char* kLists = "*.plc;*.pls;*.pla;*.m3u;*.m3u8;*.xspf;";

TEST(PlayerSources, SupportedExtensionsWithoutPlugins)
{
    SetSourceHooks({});
    const std::string audio = kAudio;
    // A filter is a row of pairs, a label and its masks, each part closed by a bar. The first pair
    // joins the audio masks under one label, and a pair for each format group follows.
    const std::string filterAudio =
        "Audio Files(" + audio + ")|" + audio +
        "|MPEG Audio (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1;|OGG Vorbis (*.ogg)|*.ogg;|Tracker Music "
        "(*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;)|*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;|Windows WAVE "
        "(*.wav)|*.wav;|Windows Media Audio (*.wma)|*.wma;|Apple AIFF (*.aif)|*.aiff;*.aif;|";
    // The flags are bits, and the order of the output is fixed: audio, then CD tracks, then
    // playlists. kExtFilter turns bare masks into labelled pairs, and kExtAllPlayable puts one
    // pair with the joined masks in front. Strings are compared whole, so a changed order or
    // separator fails.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, ""},
        {kExtAudio, audio},
        {kExtAudio | kExtCdTracks, audio + "*.cda;"},
        {kExtPlaylists, kLists},
        {kExtAudio | kExtPlaylists, audio + kLists},
        {kExtFilter | kExtAudio, filterAudio},
        {kExtFilter | kExtPlaylists, std::string("Playlists (") + kLists + ")|" + kLists + "|"},
        {kExtFilter | kExtAllPlayable | kExtAudio | kExtPlaylists,
         "All playable|" + audio + kLists + "|" + filterAudio + "Playlists (" + kLists + ")|" + kLists + "|"},
    };
    for (const auto& [flags, expected] : cases) EXPECT_EQ(SupportedExtensions(flags), expected) << flags;
}

TEST(PlayerSources, SupportedExtensionsWithPlugins)
{
    TRuvoSourceHooks hooks;
    hooks.Plugins = std::make_shared<ExtPlugins>();
    SetSourceHooks(hooks);
    // Plug-in masks come last, after the CD tracks.
    const std::string audio = std::string(kAudio) + "*.cda;*.xyz;*.abc;";
    EXPECT_EQ(SupportedExtensions(kExtAudio | kExtCdTracks), audio);
    const std::string filter = SupportedExtensions(kExtFilter | kExtAudio | kExtCdTracks);
    EXPECT_NE(filter.find("|CDDA Audio Tracks (*.cda;)|*.cda;|Audio PlugIns (*.xyz;*.abc;)|*.xyz;*.abc;|"),
              std::string::npos);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // filter begins with the joined group, plug-in masks included.
    EXPECT_EQ(filter.rfind("Audio Files(" + audio + ")|" + audio + "|", 0), 0u);
    // The extension counts as playable because the plug-in names it, whatever its letter case.
    EXPECT_EQ(SourceClass(u"/music/song.XYZ"), 0);
    SetSourceHooks({});
}

TEST(PlayerSources, SourceClassByFolderAndExtension)
{
    SetSourceHooks({});
    TempDir dir;
    // A real folder with an audio extension: being a folder must win over the name, which gives 1
    // and not 0. The other paths need not exist, as they are classed by their text.
    std::filesystem::create_directory(dir / "album.mp3");
    // With no plug-ins set, .flac is in no list and falls to 5, the same as a text file, a name
    // without extension or an internet address.
    const std::vector<std::pair<WideString, int>> cases = {
        {Utf8ToWide((dir / "album.mp3").string()), 1},
        {u"/x/song.MP3", 0},
        {u"/x/song.flac", 5},
        {u"cda://0/3/AudioTrack 4.cda", 0},
        {u"/x/link.lnk", 4},
        {u"/x/link.desktop", 4},
        {u"/x/list.M3U", 2},
        {u"/x/list.plc", 2},
        {u"/x/look.rskn", 3},
        {u"/x/notes.txt", 5},
        {u"/x/noextension", 5},
        {u"http://radio.example/live", 5},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(SourceClass(path), kind) << WideToUtf8(path);
}

TEST(PlayerSources, SourceExistsByFlag)
{
    TempDir dir;
    const auto file = dir / "a.wav";
    std::ofstream(file) << "x";
    const WideString local = Utf8ToWide(file.string());
    struct Case {
        WideString path;
        int flags;
        bool exists;
    };
    // A path is tested just for the kinds its flags name, so an existing file is not found when CD
    // tracks and addresses are asked for. A folder is no local file. An address passes by its
    // scheme in any letter case, and the scheme must match whole: httpx does not count as http.
    const std::vector<Case> cases = {
        {local, kSourceLocalFile, true},
        {local, kSourceCdTrack | kSourceAddress, false},
        {Utf8ToWide(dir.path().string()), kSourceLocalFile, false},
        {local + u"x", kSourceLocalFile, false},
        {u"HTTP://radio.example/", kSourceAddress, true},
        {u"https://radio.example/", kSourceAddress, true},
        {u"ftp://files.example/a.mp3", kSourceAddress, true},
        {u"https://radio.example/", kSourceLocalFile | kSourceCdTrack, false},
        {u"httpx://radio.example/", kSourceAddress, false},
        {u"cda://0/40/AudioTrack 41.cda", kSourceCdTrack, false},
    };
    for (const auto& c : cases) EXPECT_EQ(SourceExists(c.path, c.flags), c.exists) << WideToUtf8(c.path);
}

TEST(PlayerSources, CdTrackPaths)
{
    // The folder part counts tracks from 0 and the file name from 1, so track 3 is named
    // AudioTrack 4.
    EXPECT_EQ(CDTrackPath(0, 3), u"cda://0/3/AudioTrack 4.cda");
    struct Case {
        WideString path;
        int drive, track;
    };
    // Drive and track are read from the folder parts, not from the file name, so a bare name gives
    // -1 for both. Each part fails by itself: a drive of x gives -1 while track 3 is still read. A
    // negative number also ends as -1, and backslashes work like slashes.
    const std::vector<Case> cases = {
        {u"cda://0/3/AudioTrack 4.cda", 0, 3},  {u"cda:\\\\2\\11\\AudioTrack 12.cda", 2, 11},
        {u"cda://x/3/AudioTrack 4.cda", -1, 3}, {u"cda://1/-3/AudioTrack 4.cda", 1, -1},
        {u"AudioTrack 4.cda", -1, -1},
    };
    for (const auto& c : cases) {
        // 7 is not among the expected results, so a value the parser left unwritten would show.
        int drive = 7, track = 7;
        ParseCDTrackPath(c.path, drive, track);
        EXPECT_EQ(drive, c.drive) << WideToUtf8(c.path);
        EXPECT_EQ(track, c.track) << WideToUtf8(c.path);
    }
    // The prefix decides, in any letter case; the .cda extension alone is not enough.
    EXPECT_TRUE(IsCDTrackPath(u"CDA://0/0/AudioTrack 1.cda"));
    EXPECT_FALSE(IsCDTrackPath(u"/music/AudioTrack 1.cda"));
}

// An image with two short audio tracks and a data track.
class CdDisc {
public:
    CdDisc()
    {
        std::vector<uint8_t> bin;
        for (int i = 0; i < 2; ++i) {
            const auto raw = dir_ / ("t" + std::to_string(i) + ".raw");
            // An EXPECT is used because ASSERT macros return from the function, which a
            // constructor does not allow. The length must be exact: a sector holds 588 stereo
            // samples of 4 bytes, 2352 bytes, and 150 sectors at 75 a second last 2 s, where the
            // cue sheet starts the next track.
            EXPECT_EQ(
                test::Run("sox -D -r 44100 -c 2 -n -r 44100 -c 2 -t raw -b 16 -e signed -L " +
                          ShellQuote(raw.string()) + " synth " + std::to_string(150 * 588) + "s sine 440"),
                0);
            const auto b = ReadBytes(raw);
            bin.insert(bin.end(), b.begin(), b.end());
        }
        bin.resize(bin.size() + 40 * 2352, 0x5a);
        WriteBytes(dir_ / "disc.bin", bin);
        WriteText(dir_ / "disc.cue",
                  "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n  TRACK 03 MODE1/2352\n    INDEX 01 00:04:00\n");
        // Set after both files are written, and before the drives are listed below.
        setenv("RUVO_CD_IMAGES", (dir_ / "disc.cue").string().c_str(), 1);
        // The walk ends at the first number that does not come back as its own letter. Other
        // drives may be present, so the image is known by its description, and drive stays -1 if
        // none matches.
        for (DWORD n = 0; BASS_CD_GetDriveLetter(n) == n; ++n) {
            const char* d = BASS_CD_GetDriveDescription(n);
            if (d && std::string(d) == "disc.cue") drive = static_cast<int>(n);
        }
    }
    // This runs before dir_ is destroyed, so the variable no longer names the image when its files
    // go.
    ~CdDisc() { unsetenv("RUVO_CD_IMAGES"); }
    int drive = -1;

private:
    TempDir dir_;
};

TEST(PlayerSources, CdTracksListedExistAndCarryTheirInformation)
{
    CdDisc disc;
    ASSERT_GE(disc.drive, 0);
    TRuvoStringListW list;
    // ListCDTracks takes a drive letter, the paths a number: drive 0 is A.
    ListCDTracks(static_cast<char16_t>(u'A' + disc.drive), list);
    ASSERT_EQ(list.Count(), 2) << "the data track is skipped";
    EXPECT_EQ(list.Strings(0), CDTrackPath(disc.drive, 0));
    EXPECT_EQ(list.Strings(1), CDTrackPath(disc.drive, 1));
    TRuvoStringListW none;
    // A letter without a drive leaves the list empty.
    ListCDTracks(u'Z', none);
    EXPECT_EQ(none.Count(), 0);

    EXPECT_TRUE(SourceExists(list.Strings(1), kSourceCdTrack));
    EXPECT_FALSE(SourceExists(CDTrackPath(disc.drive, 2), kSourceCdTrack)) << "a data track";

    std::vector<std::pair<int, int>> looked;
    // The same track is read with the database on and off. The numbers must be equal both times;
    // the title and the lookup depend on UseCDDB.
    for (const bool useCddb : {true, false}) {
        SCOPED_TRACE(useCddb);
        looked.clear();
        TRuvoSourceHooks hooks;
        hooks.UseCDDB = useCddb;
        hooks.CdDatabase = [&](int drive, int track, TRuvoPlaylistEntry& e) {
            looked.emplace_back(drive, track);
            e.SetText(slTitle, u"Second Song");
            return true;
        };
        SetSourceHooks(hooks);
        TRuvoPlaylistEntry entry;
        ASSERT_TRUE(ReadTrackInfo(list.Strings(1), u"*.cda;", entry, false));
        EXPECT_EQ(+entry.Numbers.Channels, 2);
        EXPECT_EQ(+entry.Numbers.SampleRate, 44100u);
        // 44100 samples * 2 channels * 16 bits = 1411200 bits a second, cut to 1411 kbit/s.
        EXPECT_EQ(+entry.Numbers.Bitrate, 1411u);
        EXPECT_EQ(+entry.Numbers.FileSize, 150 * 2352);
        // CD sound takes 176.4 bytes a millisecond, so 150 * 2352 = 352800 bytes last 2000 ms.
        EXPECT_EQ(+entry.Numbers.Duration, static_cast<uint32_t>(150 * 2352 / 176.4));
        EXPECT_EQ(entry.GetText(slFileName), list.Strings(1));
        if (useCddb) {
            // Asked exactly once, with the track counted from 0.
            EXPECT_EQ(looked, (std::vector<std::pair<int, int>>{{disc.drive, 1}}));
            EXPECT_EQ(entry.GetText(slTitle), u"Second Song");
        } else {
            EXPECT_TRUE(looked.empty());
        }
        EXPECT_FALSE(ReadTrackInfo(CDTrackPath(disc.drive, 2), u"*.cda;", entry, false));
    }
    SetSourceHooks({});
}

TEST(PlayerSources, TrackInformationOfFiles)
{
    SetSourceHooks({});
    TempDir dir;
    const auto wav = dir / "a.wav";
    const auto aiff = dir / "a.aiff";
    // A mono file at 22050 Hz, so that a fixed answer of 44100 Hz or two channels would fail the
    // checks below.
    for (const auto& f : {wav, aiff})
        ASSERT_EQ(test::Run("sox -D -r 22050 -c 1 -n -b 16 " + ShellQuote(f.string()) + " synth 3 sine 440"),
                  0);
    for (const auto& f : {wav, aiff}) {
        SCOPED_TRACE(f.string());
        TRuvoPlaylistEntry entry;
        const WideString path = Utf8ToWide(f.string());
        ASSERT_TRUE(ReadTrackInfo(path, ExtensionMask(path), entry, false));
        EXPECT_EQ(+entry.Numbers.Duration, 3000u);
        EXPECT_EQ(+entry.Numbers.SampleRate, 22050u);
        EXPECT_EQ(+entry.Numbers.Channels, 1);
        EXPECT_EQ(+entry.Numbers.FileSize, static_cast<int64_t>(std::filesystem::file_size(f)));
        EXPECT_EQ(entry.GetText(slFileName), path);
    }
    TRuvoPlaylistEntry entry;
    // With no add-on set, a missing file gives false; the next test shows the same call succeeding
    // when an add-on answers.
    EXPECT_FALSE(ReadTrackInfo(Utf8ToWide((dir / "none.wav").string()), u"*.wav;", entry, false));
}

TEST(PlayerSources, AnAddOnMayFillTheInformation)
{
    TempDir dir;
    const auto wav = dir / "a.wav";
    ASSERT_EQ(test::Run("sox -D -r 44100 -c 2 -n -b 16 " + ShellQuote(wav.string()) + " synth 2 sine 440"),
              0);
    TRuvoSourceHooks hooks;
    hooks.AddonFileInfo = [](const WideString&, TRuvoPlaylistEntry& e) {
        e.SetText(slTitle, u"From add-on");
        // 1 ms cannot be the length of the 2 s file, so Duration tells which step wrote it last: 1
        // if the read stopped at the add-on, 2000 if the file was read after it.
        e.Numbers.Duration = 1;
        return true;
    };
    SetSourceHooks(hooks);
    const WideString path = Utf8ToWide(wav.string());
    TRuvoPlaylistEntry quick, full;
    ASSERT_TRUE(ReadTrackInfo(path, u"*.wav;", quick, true));
    EXPECT_EQ(quick.GetText(slTitle), u"From add-on");
    EXPECT_EQ(+quick.Numbers.Duration, 1u) << "a quick read stops at the add-on";
    ASSERT_TRUE(ReadTrackInfo(path, u"*.wav;", full, false));
    EXPECT_EQ(+full.Numbers.Duration, 2000u) << "a full read goes on to the file";
    // Where the file cannot be read, the add-on's answer stands.
    EXPECT_TRUE(ReadTrackInfo(u"/nowhere/x.wav", u"*.wav;", full, false));
    SetSourceHooks({});
}

TEST(PlayerSources, ThePlaylistsTrackSourceIsTheEngine)
{
    SetSourceHooks({});
    // Registers the engine's free functions behind the interface that the playlist side fetches
    // with TrackSource, so the answers below must agree with SourceClass and SourceExists.
    InstallTrackSource();
    const auto source = TrackSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->SourceClass(u"/x/a.pls"), 2);
    EXPECT_TRUE(source->SourceExists(u"https://radio.example/", kSourceAddress));
    // The source outlives the test unless it is taken out here.
    SetTrackSource(nullptr);
}

}  // namespace
}  // namespace ruvo::test
