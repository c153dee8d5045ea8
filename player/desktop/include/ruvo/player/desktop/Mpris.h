// The player on the session bus as "org.mpris.MediaPlayer2.ruvoclassic"
// (MPRIS 2: the root and player interfaces), so desktop media keys, panel
// applets and playerctl drive it. Every call goes through TPlayerRemote.
// Changes are found by looking at the player's state a few times a second
// (and whenever Changed() is called) and announced with PropertiesChanged.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include "ruvo/player/desktop/PlayerRemote.h"

namespace ruvo {

class TMprisPlayer;

class TRuvoMpris : public QObject {
    Q_OBJECT
public:
    // Takes the name on the bus; Registered() tells whether that worked.
    TRuvoMpris(TPlayerRemote& player, QDBusConnection bus, int pollMs = 250);
    ~TRuvoMpris() override;

    bool Registered() const { return registered_; }
    // Looks at the player now and announces what changed.
    void Changed();

    TPlayerRemote& Player() { return player_; }
    const TPlayerState& Last() const { return last_; }
    QVariantMap Metadata() const;
    static QString TrackPath(int64_t id);

private:
    void Announce(const QString& interface, const QVariantMap& changed);

    TPlayerRemote& player_;
    QDBusConnection bus_;
    QTimer poll_;
    TMprisPlayer* adaptor_ = nullptr;
    TPlayerState last_;
    qint64 lastPollMs_ = 0;
    bool registered_ = false;
};

}  // namespace ruvo
