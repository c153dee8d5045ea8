/*
 * Carries remote-control requests to the main window and reports its state back. State builds a
 * new snapshot from w_ at each call. Requests for playback, shuffle and repeat run the window's
 * named commands; as these toggle, Play, Pause, SetShuffle and SetLoop first compare the wanted
 * state with the present one, so a repeated request changes nothing. Volume, seeking, opening,
 * raising and quitting call the window or its engine directly.
 */
#include "MprisBridge.h"

#include <functional>
#include <unistd.h>

#include "ruvo/common/Unicode.h"
#include "ruvo/platform/InstanceFrame.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo {

TPlayerState TMainWindowRemote::State() const
{
    TPlayerState s;
    const int mode = w_.PlayerMode();
    s.State = mode == 1   ? TPlaybackState::Playing
              : mode == 2 ? TPlaybackState::Paused
                          : TPlaybackState::Stopped;
    s.Volume = w_.Volume();
    s.Shuffle = w_.Shuffle();
    s.Loop = w_.Repeat() ? TLoopMode::Playlist : TLoopMode::None;
    const TRuvoPlaylistEntry info = w_.Engine().CurrentInfo();
    // Without a current file the track fields and the Can... flags keep their defaults.
    if (!info.TextEmpty(slFileName)) {
        s.Track.File = WideString(info.TextView(slFileName));
        // The same file at the same place is the same track.
        s.Track.Id = int64_t(std::hash<WideString>{}(s.Track.File) & 0x7FFFFFFF);
        s.Track.Title = WideString(info.TextView(slTitle));
        if (s.Track.Title.empty()) s.Track.Title = w_.PlayingTitle().toStdU16String();
        s.Track.Artist = WideString(info.TextView(slArtist));
        s.Track.Album = WideString(info.TextView(slAlbum));
        s.Track.LengthMs = w_.LengthMs();
        s.PositionMs = mode == 0 ? 0 : w_.PositionMs();
        s.CanGoNext = s.CanGoPrevious = true;
        s.CanSeek = s.Track.LengthMs > 0;
    }
    return s;
}

void TMainWindowRemote::PlayPause()
{
    w_.RunCommand(QStringLiteral("Play_Pause"));
}

void TMainWindowRemote::Play()
{
    if (w_.PlayerMode() != 1) PlayPause();
}

void TMainWindowRemote::Pause()
{
    if (w_.PlayerMode() == 1) PlayPause();
}

void TMainWindowRemote::Stop()
{
    w_.RunCommand(QStringLiteral("Stop"));
}

void TMainWindowRemote::Next()
{
    w_.RunCommand(QStringLiteral("Next_"));
}

void TMainWindowRemote::Previous()
{
    w_.RunCommand(QStringLiteral("Prev_"));
}

void TMainWindowRemote::SeekTo(int64_t positionMs)
{
    // Ignored while stopped; 1500 ms becomes 1.5 seconds.
    if (w_.PlayerMode() != 0) w_.Engine().SeekSeconds(double(positionMs) / 1000.0);
}

void TMainWindowRemote::SetVolume(int percent)
{
    w_.SetVolume(percent);
}

void TMainWindowRemote::SetShuffle(bool on)
{
    if (w_.Shuffle() != on) w_.RunCommand(QStringLiteral("ShuffleAct"));
}

void TMainWindowRemote::SetLoop(TLoopMode mode)
{
    // The window only knows repeat on or off, so each mode but None turns it on, and State reports
    // it as Playlist.
    if (w_.Repeat() != (mode != TLoopMode::None)) w_.RunCommand(QStringLiteral("RepeatAct"));
}

void TMainWindowRemote::OpenUri(const WideString& uri)
{
    QStringList lines;
    for (const WideString& line : HandOverLines({uri}, u"/")) lines << QString::fromStdU16String(line);
    w_.HandleCommandLines(lines);
}

void TMainWindowRemote::Raise()
{
    w_.RestoreWindow();
}

void TMainWindowRemote::Quit()
{
    w_.close();
}

}  // namespace ruvo
