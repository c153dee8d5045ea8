// A fake engine that logs what the playlist set asks of it and refuses the
// files it is told to, a track source that classifies paths by their
// extension, and a set with named playlists of made-up entries.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo::test {

class FakeEngine : public IPlayerEngine {
public:
    int Open(const TRuvoPlaylistEntry& entry) override
    {
        const std::string name = WideToUtf8(entry.GetText(slFileName));
        opened.push_back(name);
        log.push_back("open " + name);
        auto it = refuse.find(name);
        if (it != refuse.end() || refuseAll) return it != refuse.end() ? it->second : 51;
        current = entry;
        return 0;
    }
    bool Play() override
    {
        log.push_back("play");
        return true;
    }
    void Pause() override { log.push_back("pause"); }
    void Stop(bool noFade) override { log.push_back(noFade ? "stop nofade" : "stop fade"); }
    void HandOver(int32_t fadeMs, bool raiseEnd) override
    {
        log.push_back("handover " + std::to_string(fadeMs) + (raiseEnd ? " end" : ""));
    }
    bool FadeBusy() override { return false; }
    int64_t PositionMs() override { return position; }
    int64_t LengthMs() override { return 1000; }
    void SeekSeconds(double seconds) override
    {
        position = static_cast<int64_t>(seconds * 1000);
        log.push_back("seek " + std::to_string(position));
    }
    WideString ErrorText(int code) override { return u"Text of " + AsciiToWide(std::to_string(code)); }
    TRuvoPlaylistEntry CurrentEntry() override { return current; }
    WideString AudioMask() override { return u"*.wav;*.mp3;"; }

    // The track ends by itself.
    void End()
    {
        if (OnEnd) OnEnd();
    }
    std::string LastOpened() const { return opened.empty() ? "" : opened.back(); }

    std::vector<std::string> log;
    std::vector<std::string> opened;
    std::map<std::string, int> refuse;
    bool refuseAll = false;
    int64_t position = 0;
    TRuvoPlaylistEntry current;
};

// Folders are class 1, playlist files 2, link files 4, names ending ".skip"
// 5, anything else is playable.
class ClassSource : public ITrackSource {
public:
    bool ReadTrackInfo(const WideString& path, const WideString&, TRuvoPlaylistEntry& entry, bool) override
    {
        ++reads;
        if (!WideFileExists(path)) return false;
        entry.SetText(slFileName, path);
        entry.SetText(slTitle, u"Read " + WideExtractFileName(path));
        entry.Numbers.Duration = 2000;
        entry.Numbers.FileSize = static_cast<uint64_t>(WideFileSize(path));
        return true;
    }
    bool SourceExists(const WideString& path, int) override { return WideFileExists(path); }
    int SourceClass(const WideString& path) override
    {
        if (WideDirectoryExists(path)) return 1;
        const WideString ext = WideLowerCase(WideExtractFileExt(path));
        if (ext == u".plc" || ext == u".m3u" || ext == u".pla" || ext == u".pls") return 2;
        if (ext == u".desktop" || ext == u".lnk") return 4;
        if (ext == u".skip") return 5;
        return 0;
    }
    std::atomic<int> reads{0};  // the scanner reads on its own thread
};

class PlaySetTest : public ::testing::Test {
protected:
    PlaySetTest()
    {
        source = std::make_shared<ClassSource>();
        SetTrackSource(source);
        set = std::make_unique<TRuvoPlaylistSet>(engine);
        set->Settings.AutoScan = false;
        set->Settings.DropAsk = false;
        set->Hooks.PlayError = [this](const WideString& caption, const WideString& text) {
            errors.push_back(WideToUtf8(caption) + "|" + WideToUtf8(text));
        };
        set->Hooks.TimeText = [] { return WideString(u"12-00-00"); };
    }
    ~PlaySetTest() override
    {
        set.reset();
        SetTrackSource(nullptr);
    }

    // A playlist with entries named prefix + 0 .. count - 1.
    TRuvoClassicPLS& Make(const std::string& name, int count)
    {
        TRuvoClassicPLS& pls = set->AddPlaylist(Utf8ToWide(name));
        for (int i = 0; i < count; ++i) pls.AddEntry(Utf8ToWide(name + std::to_string(i)), nullptr, false);
        if (!set->Visible()) set->SelectPlaylist(pls);
        return pls;
    }
    // Plays the entry as a start would, and forgets the log so far.
    void Start(TRuvoClassicPLS& pls, int index)
    {
        ASSERT_TRUE(set->PlayEntryAt(pls, index, true));
        engine.log.clear();
        engine.opened.clear();
    }

    FakeEngine engine;
    std::shared_ptr<ClassSource> source;
    std::unique_ptr<TRuvoPlaylistSet> set;
    std::vector<std::string> errors;
};

}  // namespace ruvo::test
