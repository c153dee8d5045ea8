// Global hotkeys through Plasma's KGlobalAccel service, spoken to in plain
// D-Bus: each slot is an action of our component; the desktop tells which
// keys it granted, and announces presses as component signals.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QObject>
#include <cstdlib>

#include "ruvo/common/Unicode.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/platform/KeyTable.h"

namespace ruvo {

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kComponent = QStringLiteral("org.ruvoclassic.Player");
// KGlobalAccel's setShortcut flags: take the keys given, not the ones it kept.
constexpr uint kSetPresent = 2, kNoAutoloading = 4;

int QtKey(uint32_t code)
{
    QKeyCombination key = HotkeyToKeyCombination(uint16_t(code & 0xFFFF));
    if (key.key() == Qt::Key_unknown) return 0;
    Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    if (code & kHotkeyWin) mods |= Qt::MetaModifier;
    return QKeyCombination(mods | (key.keyboardModifiers() & Qt::KeypadModifier), key.key()).toCombined();
}

QString ActionName(int slot)
{
    for (const TGlobalSlotRow& row : GlobalSlotTable())
        if (row.Slot == slot) return QString::fromStdU16String(row.Action);
    return QStringLiteral("Slot%1").arg(slot);
}

class TKGlobalAccelBackend : public QObject, public THotkeyBackend {
    Q_OBJECT
public:
    explicit TKGlobalAccelBackend(QDBusConnection bus) : bus_(std::move(bus))
    {
        QDBusMessage call = Call(QStringLiteral("getComponent"));
        call << kComponent;
        const QDBusReply<QDBusObjectPath> path = bus_.call(call);
        // Until something is registered the component may not exist yet; it
        // is asked again after the first registration.
        if (path.isValid()) Listen(path.value().path());
    }

    bool Register(int slot, uint32_t code) override
    {
        const int key = QtKey(code);
        if (!key) return false;
        const QStringList id = ActionId(slot);
        QDBusMessage reg = Call(QStringLiteral("doRegister"));
        reg << id;
        bus_.call(reg);
        if (listening_.isEmpty()) {
            QDBusMessage call = Call(QStringLiteral("getComponent"));
            call << kComponent;
            const QDBusReply<QDBusObjectPath> path = bus_.call(call);
            if (path.isValid()) Listen(path.value().path());
        }
        QDBusMessage set = Call(QStringLiteral("setShortcut"));
        set << id << QVariant::fromValue(QList<int>{key}) << (kSetPresent | kNoAutoloading);
        const QDBusReply<QList<int>> granted = bus_.call(set);
        // Another program's key is not granted: that is "busy".
        if (!granted.isValid() || !granted.value().contains(key)) return false;
        codes_[slot] = code;
        return true;
    }

    void Unregister(int slot) override
    {
        if (!codes_.erase(slot)) return;
        QDBusMessage set = Call(QStringLiteral("setShortcut"));
        set << ActionId(slot) << QVariant::fromValue(QList<int>{}) << kNoAutoloading;
        bus_.call(set);
    }

    bool KeepsBindingsWhileSuspended() const override { return true; }

private slots:
    void Pressed(const QString& component, const QString& action, qlonglong)
    {
        if (component != kComponent || !action.startsWith(u"slot")) return;
        bool ok = false;
        const int slot = action.mid(4).toInt(&ok);
        if (ok && codes_.count(slot) && OnActivated) OnActivated(slot);
    }

private:
    QDBusMessage Call(const QString& method) const
    {
        return QDBusMessage::createMethodCall(kService, QStringLiteral("/kglobalaccel"),
                                              QStringLiteral("org.kde.KGlobalAccel"), method);
    }
    static QStringList ActionId(int slot)
    {
        return {kComponent, QStringLiteral("slot%1").arg(slot), QStringLiteral("Ruvo Classic"),
                ActionName(slot)};
    }
    void Listen(const QString& path)
    {
        listening_ = path;
        bus_.connect(kService, path, QStringLiteral("org.kde.kglobalaccel.Component"),
                     QStringLiteral("globalShortcutPressed"), this,
                     SLOT(Pressed(QString, QString, qlonglong)));
    }

    QDBusConnection bus_;
    QString listening_;
};

}  // namespace

std::unique_ptr<THotkeyBackend> CreateKGlobalAccelBackend(const QDBusConnection& bus)
{
    return std::make_unique<TKGlobalAccelBackend>(bus);
}

THotkeySession CurrentHotkeySession(const QDBusConnection& bus)
{
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    THotkeySession s{env("XDG_SESSION_TYPE"), env("WAYLAND_DISPLAY"), env("DISPLAY"), false, false, false};
    if (QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr) {
        s.KGlobalAccel = names->isServiceRegistered(kService);
        s.Portal = names->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                   PortalOffersGlobalShortcuts(bus);
        s.DesktopMediaKeys = s.KGlobalAccel ||
                             names->isServiceRegistered(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"));
    }
    return s;
}

std::unique_ptr<THotkeyBackend> CreateHotkeyBackend(const QDBusConnection& bus)
{
    switch (ChooseHotkeyBackend(CurrentHotkeySession(bus))) {
        case THotkeyBackendKind::KGlobalAccel:
            return CreateKGlobalAccelBackend(bus);
        case THotkeyBackendKind::X11:
            return CreateX11HotkeyBackend();
        case THotkeyBackendKind::Portal:
            return CreatePortalHotkeyBackend(bus);
        case THotkeyBackendKind::None:
            break;
    }
    return nullptr;
}

}  // namespace ruvo

#include "HotkeyKGlobalAccel.moc"
