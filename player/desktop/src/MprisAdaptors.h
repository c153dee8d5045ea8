// The two MPRIS interfaces as Qt D-Bus adaptors of TRuvoMpris.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include "ruvo/player/desktop/Mpris.h"

namespace ruvo {

// Describes the application to the desktop; Qt publishes the properties and public slots under the
// interface name in Q_CLASSINFO. Raise and Quit go to the player without a Changed() afterwards,
// so any effect on the playback state is left for the timer to find.
class TMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The owner is also the QObject parent, so the adaptor is deleted with it.
    explicit TMprisRoot(TRuvoMpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Ruvo Classic"); }
    QString DesktopEntry() const { return QStringLiteral("org.ruvoclassic.Player"); }
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise() { owner_->Player().Raise(); }
    void Quit() { owner_->Player().Quit(); }

private:
    TRuvoMpris* owner_;
};

// The playback interface. It keeps no state of its own: getters ask the player afresh, so two
// properties read one after the other can come from different moments. Clients see the property
// and slot names as written here, so renaming one changes the interface on the bus.
class TMprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPlay)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit TMprisPlayer(TRuvoMpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

    QString PlaybackStatus() const;
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    // MinimumRate and MaximumRate read this too, which tells clients that the speed is fixed; a
    // written rate is dropped.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    bool Shuffle() const { return State().Shuffle; }
    void SetShuffle(bool on);
    QVariantMap Metadata() const { return owner_->Metadata(); }
    double Volume() const { return State().Volume / 100.0; }
    void SetVolume(double volume);
    // 61500 ms is reported as 61500000 us.
    qlonglong Position() const { return State().PositionMs * 1000; }
    bool CanGoNext() const { return State().CanGoNext; }
    bool CanGoPrevious() const { return State().CanGoPrevious; }
    // Also answers for CanPause. TRuvoMpris::Changed() repeats this test to announce both, so the
    // two places must agree.
    bool CanPlay() const { return State().Track.Id >= 0; }
    bool CanSeek() const { return State().CanSeek; }
    bool CanControl() const { return true; }

public slots:
    void Next()
    {
        Run([this] { owner_->Player().Next(); });
    }
    void Previous()
    {
        Run([this] { owner_->Player().Previous(); });
    }
    void Pause()
    {
        Run([this] { owner_->Player().Pause(); });
    }
    void PlayPause()
    {
        Run([this] { owner_->Player().PlayPause(); });
    }
    void Stop()
    {
        Run([this] { owner_->Player().Stop(); });
    }
    void Play()
    {
        Run([this] { owner_->Player().Play(); });
    }
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs);
    void OpenUri(const QString& uri);

signals:
    // Emitted by TRuvoMpris::Changed(); Qt relays it to the bus because the object is registered
    // with its adaptors.
    void Seeked(qlonglong positionUs);

private:
    // Asks the player instead of using Last(), which is only as fresh as the latest Changed().
    TPlayerState State() const { return owner_->Player().State(); }
    template <typename F>
    void Run(F call)
    {
        // The command comes before the comparison, or Changed() would see the old state and the
        // news would wait for the next tick. An effect that shows only later is caught by the
        // timer.
        call();
        owner_->Changed();
    }
    TRuvoMpris* owner_;
};

}  // namespace ruvo
