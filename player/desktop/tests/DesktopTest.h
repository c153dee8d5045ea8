// What the desktop services' tests share: the application, and a small
// player of three tracks behind TPlayerRemote in the main window's place.
#pragma once

#include <QApplication>
#include <algorithm>
#include <vector>

#include "ruvo/player/desktop/PlayerRemote.h"

namespace ruvo::test {

// One application for the program; the tray windows need widgets.
inline QApplication& App()
{
    // QApplication keeps references to these, so they must live as long as it does. It is never
    // deleted, which avoids tearing it down among other statics at exit.
    static int argc = 1;
    static char name[] = "ruvo_player_desktop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Three tracks, the play state and what was asked of it.
class TestPlayer : public TPlayerRemote {
public:
    TestPlayer()
    {
        // Ids run from 100 to 102 and titles from "Title 1" to "Title 3". The space in the file
        // name makes the tests see an escaped URL.
        for (int i = 0; i < 3; ++i) {
            TTrackFacts t;
            t.Id = 100 + i;
            t.File = u"/music/track " + WideString(1, char16_t(u'1' + i)) + u".wav";
            t.Title = u"Title " + WideString(1, char16_t(u'1' + i));
            t.Artist = u"Artist";
            t.Album = u"Album \u00e9";
            t.TrackNumber = i + 1;
            t.LengthMs = 60000;
            tracks_.push_back(t);
        }
        state_.Track = tracks_[0];
        state_.CanSeek = true;
        Update();
    }
    TPlayerState State() const override { return state_; }
    // Starts from Stopped as well as from Paused.
    void PlayPause() override
    {
        state_.State =
            state_.State == TPlaybackState::Playing ? TPlaybackState::Paused : TPlaybackState::Playing;
    }
    void Play() override { state_.State = TPlaybackState::Playing; }
    void Pause() override
    {
        // A stopped player stays stopped.
        if (state_.State == TPlaybackState::Playing) state_.State = TPlaybackState::Paused;
    }
    void Stop() override
    {
        state_.State = TPlaybackState::Stopped;
        state_.PositionMs = 0;
    }
    void Next() override { Go(+1); }
    void Previous() override { Go(-1); }
    void SeekTo(int64_t ms) override { state_.PositionMs = ms; }
    void SetVolume(int percent) override { state_.Volume = percent; }
    void SetShuffle(bool on) override { state_.Shuffle = on; }
    void SetLoop(TLoopMode mode) override { state_.Loop = mode; }
    void OpenUri(const WideString& uri) override { opened.push_back(uri); }
    void Raise() override { ++raised; }
    void Quit() override {}

    // What was asked of the player, for the tests to compare.
    std::vector<WideString> opened;
    int raised = 0;

private:
    // Stays within the list: Next on the last track keeps that track but still goes back to
    // position 0. The play state is left alone, and nobody is told of the change, so a watcher has
    // to read State again.
    void Go(int step)
    {
        index_ = std::clamp(index_ + step, 0, int(tracks_.size()) - 1);
        state_.Track = tracks_[size_t(index_)];
        state_.PositionMs = 0;
        Update();
    }
    // Must follow each change of index_. At index 0 only next is possible, at 2 only previous.
    void Update()
    {
        state_.CanGoNext = index_ + 1 < int(tracks_.size());
        state_.CanGoPrevious = index_ > 0;
    }
    std::vector<TTrackFacts> tracks_;
    int index_ = 0;
    TPlayerState state_;
};

}  // namespace ruvo::test
