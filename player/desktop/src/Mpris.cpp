/*
 * Turns playback commands from the bus into calls on the player, and differences between two
 * snapshots of the player into signals. A command reaches the player through the adaptor's Run,
 * which then calls Changed(); a timer calls it too, so changes made elsewhere are announced the
 * same way. Changed() compares a fresh state with last_, the snapshot both routes share, and then
 * replaces it. Property reads ask the player directly and leave last_ alone. Times are
 * milliseconds in the player and microseconds on the bus.
 */
#include "ruvo/player/desktop/Mpris.h"

#include <QDBusMessage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <QDateTime>
#include <QUrl>

#include "MprisAdaptors.h"
#include "ruvo/platform/Associations.h"

namespace ruvo {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.ruvoclassic");

QString Text(const WideString& text)
{
    return QString::fromStdU16String(text);
}

QString StatusText(TPlaybackState state)
{
    switch (state) {
        case TPlaybackState::Playing:
            return QStringLiteral("Playing");
        case TPlaybackState::Paused:
            return QStringLiteral("Paused");
        case TPlaybackState::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

QString LoopText(TLoopMode mode)
{
    switch (mode) {
        case TLoopMode::Track:
            return QStringLiteral("Track");
        case TLoopMode::Playlist:
            return QStringLiteral("Playlist");
        case TLoopMode::None:
            break;
    }
    return QStringLiteral("None");
}

// A file name as a URL; addresses stay as they are.
QString AsUrl(const WideString& file)
{
    const QString text = Text(file);
    return text.startsWith(u'/') ? QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded) : text;
}

}  // namespace

QStringList TMprisRoot::SupportedUriSchemes() const
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("cdda")};
}

QStringList TMprisRoot::SupportedMimeTypes() const
{
    // SkipEmptyParts keeps a trailing semicolon from adding an empty type.
    return QString::fromStdString(AllMimeTypes()).split(u';', Qt::SkipEmptyParts);
}

QString TMprisPlayer::PlaybackStatus() const
{
    return StatusText(State().State);
}

QString TMprisPlayer::LoopStatus() const
{
    return LoopText(State().Loop);
}

void TMprisPlayer::SetLoopStatus(const QString& status)
{
    // Unknown text counts as None, so it switches looping off instead of being refused.
    const TLoopMode mode = status == u"Track"      ? TLoopMode::Track
                           : status == u"Playlist" ? TLoopMode::Playlist
                                                   : TLoopMode::None;
    Run([&] { owner_->Player().SetLoop(mode); });
}

void TMprisPlayer::SetShuffle(bool on)
{
    Run([&] { owner_->Player().SetShuffle(on); });
}

void TMprisPlayer::SetVolume(double volume)
{
    // Pulled into range before rounding: 1.7 gives 100, -0.2 gives 0 and 0.666 gives 67.
    const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    Run([&] { owner_->Player().SetVolume(percent); });
}

void TMprisPlayer::Seek(qlonglong offsetUs)
{
    const TPlayerState s = State();
    if (!s.CanSeek) return;
    // For a 180000 ms track at 50000 ms, an offset of -60000000 us gives -10000 and ends as
    // SeekTo(0); +140000000 us gives 190000 and so Next(). With a length of 0 there is no end to
    // compare with, and the target goes to the player as it is.
    const int64_t target = s.PositionMs + offsetUs / 1000;
    // Past the end is the next track, as the interface says.
    if (s.Track.LengthMs > 0 && target >= s.Track.LengthMs) {
        // Next() has its own Run, so Changed() has already been called when it returns.
        Next();
        return;
    }
    Run([&] { owner_->Player().SeekTo(std::max<int64_t>(0, target)); });
}

void TMprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs)
{
    const TPlayerState s = State();
    // A position for a track that is no longer current is ignored.
    if (!s.CanSeek || trackId.path() != TRuvoMpris::TrackPath(s.Track.Id) || positionUs < 0) return;
    // The end itself is allowed: at 180000 ms, 180000000 us seeks and 180001000 us is ignored.
    if (s.Track.LengthMs > 0 && positionUs / 1000 > s.Track.LengthMs) return;
    Run([&] { owner_->Player().SeekTo(positionUs / 1000); });
}

void TMprisPlayer::OpenUri(const QString& uri)
{
    Run([&] { owner_->Player().OpenUri(uri.toStdU16String()); });
}

TRuvoMpris::TRuvoMpris(TPlayerRemote& player, QDBusConnection bus, int pollMs)
    : player_(player), bus_(std::move(bus)), last_(player.State())
{
    // Both adaptors are children of this object, which deletes them.
    new TMprisRoot(this);
    adaptor_ = new TMprisPlayer(this);
    // The object is registered before the name, so whoever sees the name appear finds the object
    // in place. When any step fails the timer still runs, but Announce() sends nothing.
    registered_ = bus_.isConnected() && bus_.registerObject(kPath, this, QDBusConnection::ExportAdaptors) &&
                  bus_.registerService(kService);
    lastPollMs_ = QDateTime::currentMSecsSinceEpoch();
    connect(&poll_, &QTimer::timeout, this, &TRuvoMpris::Changed);
    poll_.start(pollMs);
}

TRuvoMpris::~TRuvoMpris()
{
    if (registered_) {
        bus_.unregisterService(kService);
        bus_.unregisterObject(kPath);
    }
}

QString TRuvoMpris::TrackPath(int64_t id)
{
    // A negative id cannot be put into the path: D-Bus allows only letters, digits and underscores
    // between the slashes.
    return id < 0 ? QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                  : QStringLiteral("/org/ruvoclassic/Player/Track/%1").arg(id);
}

QVariantMap TRuvoMpris::Metadata() const
{
    const TTrackFacts t = player_.State().Track;
    QVariantMap m;
    // The id has to travel as an object path, not as a string. It is the one entry present even
    // without a track.
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackPath(t.Id))));
    if (t.Id < 0) return m;
    if (t.LengthMs > 0) m.insert(QStringLiteral("mpris:length"), qlonglong(t.LengthMs * 1000));
    if (!t.Title.empty()) m.insert(QStringLiteral("xesam:title"), Text(t.Title));
    if (!t.Artist.empty()) m.insert(QStringLiteral("xesam:artist"), QStringList{Text(t.Artist)});
    if (!t.Album.empty()) m.insert(QStringLiteral("xesam:album"), Text(t.Album));
    if (t.TrackNumber > 0) m.insert(QStringLiteral("xesam:trackNumber"), t.TrackNumber);
    if (!t.File.empty()) m.insert(QStringLiteral("xesam:url"), AsUrl(t.File));
    if (!t.ArtFile.empty()) m.insert(QStringLiteral("mpris:artUrl"), AsUrl(t.ArtFile));
    return m;
}

void TRuvoMpris::Changed()
{
    const TPlayerState now = player_.State();
    const qint64 clock = QDateTime::currentMSecsSinceEpoch();
    const qint64 elapsed = clock - lastPollMs_;
    lastPollMs_ = clock;
    QVariantMap changed;
    // A reference, not a copy: last_ may be overwritten only after the last comparison, the Seeked
    // test included.
    const TPlayerState& was = last_;
    if (now.State != was.State) changed.insert(QStringLiteral("PlaybackStatus"), StatusText(now.State));
    if (now.Loop != was.Loop) changed.insert(QStringLiteral("LoopStatus"), LoopText(now.Loop));
    if (now.Shuffle != was.Shuffle) changed.insert(QStringLiteral("Shuffle"), now.Shuffle);
    if (now.Volume != was.Volume) changed.insert(QStringLiteral("Volume"), now.Volume / 100.0);
    if (!(now.Track == was.Track)) changed.insert(QStringLiteral("Metadata"), Metadata());
    if (now.CanGoNext != was.CanGoNext) changed.insert(QStringLiteral("CanGoNext"), now.CanGoNext);
    if (now.CanGoPrevious != was.CanGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), now.CanGoPrevious);
    if (now.CanSeek != was.CanSeek) changed.insert(QStringLiteral("CanSeek"), now.CanSeek);
    // Only the step between no track and some track counts; going from entry 3 to entry 4 leaves
    // both flags true.
    if ((now.Track.Id >= 0) != (was.Track.Id >= 0)) {
        changed.insert(QStringLiteral("CanPlay"), now.Track.Id >= 0);
        changed.insert(QStringLiteral("CanPause"), now.Track.Id >= 0);
    }
    // Position is not announced as it runs; a jump is a Seeked signal.
    const int64_t expected = was.PositionMs + (was.State == TPlaybackState::Playing ? elapsed : 0);
    // Playing from 10000 ms with 250 ms elapsed, 10250 is expected: 45000 is a jump, while 10900
    // passes as ordinary drift. The ids must match, as a new track starts at its own position and
    // is announced through Metadata.
    if (now.Track.Id == was.Track.Id && std::llabs(now.PositionMs - expected) > 1000)
        emit adaptor_->Seeked(now.PositionMs * 1000);
    last_ = now;
    if (!changed.isEmpty()) Announce(kPlayerInterface, changed);
}

void TRuvoMpris::Announce(const QString& interface, const QVariantMap& changed)
{
    if (!registered_) return;
    // Qt's adaptors do not send PropertiesChanged by themselves, so the message is built by hand.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list is for properties that changed without their value being sent; here the
    // values are always in the map.
    signal << interface << changed << QStringList();
    bus_.send(signal);
}

}  // namespace ruvo
