// Global hotkeys through the desktop portal's GlobalShortcuts interface (the
// Wayland desktops without KGlobalAccel). The portal works in sessions and
// requests: a session is asked for once, then all our slots are bound in one
// call with the keys we prefer; the desktop may ask the user and grant other
// keys, which it tells in the request's Response. Presses arrive as
// Activated signals of the session.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QKeySequence>
#include <QObject>
#include <QTimer>
#include <QUuid>

#include "KeysymName.h"
#include "ruvo/common/HotkeyTable.h"
#include "ruvo/platform/Associations.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/platform/KeyTable.h"

namespace ruvo {

struct TPortalShortcut {
    QString Id;
    QVariantMap Options;
};

}  // namespace ruvo

Q_DECLARE_METATYPE(ruvo::TPortalShortcut)

namespace ruvo {

QDBusArgument& operator<<(QDBusArgument& arg, const TPortalShortcut& s)
{
    arg.beginStructure();
    arg << s.Id << s.Options;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, TPortalShortcut& s)
{
    arg.beginStructure();
    arg >> s.Id >> s.Options;
    arg.endStructure();
    return arg;
}

namespace {

using TPortalShortcuts = QList<TPortalShortcut>;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

QString Token()
{
    return QStringLiteral("ruvo") + QUuid::createUuid().toString(QUuid::Id128);
}

QString SlotId(int slot)
{
    return QStringLiteral("slot%1").arg(slot);
}

int SlotOf(const QString& id)
{
    if (!id.startsWith(u"slot")) return -1;
    bool ok = false;
    const int slot = id.mid(4).toInt(&ok);
    return ok && slot >= 0 && slot < kGlobalSlotCount ? slot : -1;
}

QString ActionName(int slot)
{
    for (const TGlobalSlotRow& row : GlobalSlotTable())
        if (row.Slot == slot) return QString::fromStdU16String(row.Action);
    return SlotId(slot);
}

// A session or request handle may come as a text or as an object path.
QString HandleText(const QVariant& v)
{
    if (v.canConvert<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
    return v.toString();
}

TPortalShortcuts ShortcutsOf(const QVariant& v)
{
    TPortalShortcuts list;
    if (v.canConvert<QDBusArgument>()) v.value<QDBusArgument>() >> list;
    return list;
}

}  // namespace

// The trigger in the form of the freedesktop shortcut names: "CTRL+ALT+k",
// "LOGO+F5", "XF86AudioPlay"; empty for a key without a keysym.
QString PortalTrigger(uint32_t code)
{
    const TKeyRow* row = FindVirtualKey(uint8_t(code & 0xFF));
    const char* name = row && row->KeySym ? KeysymName(row->KeySym) : nullptr;
    if (!name) return {};
    QString text;
    if (code & kHotkeyShift) text += QStringLiteral("SHIFT+");
    if (code & kHotkeyCtrl) text += QStringLiteral("CTRL+");
    if (code & kHotkeyAlt) text += QStringLiteral("ALT+");
    if (code & kHotkeyWin) text += QStringLiteral("LOGO+");
    return text + QString::fromLatin1(name);
}

namespace {

class TPortalHotkeyBackend : public QObject, public THotkeyBackend {
    Q_OBJECT
public:
    explicit TPortalHotkeyBackend(QDBusConnection bus) : bus_(std::move(bus))
    {
        qDBusRegisterMetaType<TPortalShortcut>();
        qDBusRegisterMetaType<TPortalShortcuts>();
        // A program outside a sandbox names itself before its first portal
        // call, so the desktop can show and remember it.
        QDBusMessage reg = QDBusMessage::createMethodCall(
            kPortal, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
            QStringLiteral("Register"));
        reg << QString::fromStdU16String(kPlayerAppId) << QVariantMap();
        bus_.call(reg, QDBus::Block, 3000);
        bus_.connect(kPortal, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                     SLOT(OnActivatedSignal(QDBusMessage)));
        bus_.connect(kPortal, kPortalPath, kShortcuts, QStringLiteral("ShortcutsChanged"), this,
                     SLOT(OnShortcutsChanged(QDBusMessage)));
        const QString sessionToken = Token();
        createRequest_ =
            Request(QStringLiteral("CreateSession"), [&](QDBusMessage& call, const QString& token) {
                call << QVariantMap{{QStringLiteral("handle_token"), token},
                                    {QStringLiteral("session_handle_token"), sessionToken}};
            });
    }

    // The desktop decides in the end; what it grants comes in the Response.
    bool Register(int slot, uint32_t code) override
    {
        if (PortalTrigger(code).isEmpty()) return false;
        codes_[slot] = code;
        ScheduleBind();
        return true;
    }

    void Unregister(int slot) override
    {
        if (codes_.erase(slot)) ScheduleBind();
    }

    bool KeepsBindingsWhileSuspended() const override { return true; }
    bool DesktopChoosesKeys() const override { return true; }

private slots:
    void OnResponse(const QDBusMessage& message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 2) return;
        const uint response = args[0].toUInt();
        const QVariantMap results = qdbus_cast<QVariantMap>(args[1]);
        if (message.path() == createRequest_) {
            createRequest_.clear();
            if (response != 0) return;  // refused or cancelled: no global keys
            session_ = HandleText(results.value(QStringLiteral("session_handle")));
            if (bindWanted_) Bind();
        } else if (message.path() == bindRequest_) {
            bindRequest_.clear();
            if (response == 0) Granted(ShortcutsOf(results.value(QStringLiteral("shortcuts"))));
            if (bindWanted_) Bind();
        }
    }

    void OnActivatedSignal(const QDBusMessage& message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 2 || session_.isEmpty() || HandleText(args[0]) != session_) return;
        const int slot = SlotOf(args[1].toString());
        if (slot >= 0 && codes_.count(slot) && OnActivated) OnActivated(slot);
    }

    void OnShortcutsChanged(const QDBusMessage& message)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 2 || session_.isEmpty() || HandleText(args[0]) != session_) return;
        Granted(ShortcutsOf(args[1]));
    }

private:
    // Sends a portal call whose answer comes as a Response on a request
    // object; the signal is listened to before the call, so no answer is
    // missed. Returns the request's path.
    QString Request(const QString& method, const std::function<void(QDBusMessage&, const QString&)>& fill)
    {
        const QString token = Token();
        QString sender = bus_.baseService().mid(1);
        sender.replace(u'.', u'_');
        const QString path = kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
        bus_.connect(kPortal, path, kRequest, QStringLiteral("Response"), this,
                     SLOT(OnResponse(QDBusMessage)));
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kShortcuts, method);
        fill(call, token);
        bus_.asyncCall(call);
        return path;
    }

    // Binds in one call what the slots hold once the current registrations
    // are done (the start registers every slot at once).
    void ScheduleBind()
    {
        bindWanted_ = true;
        if (!scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, this, [this] {
                scheduled_ = false;
                Bind();
            });
        }
    }

    void Bind()
    {
        if (session_.isEmpty() || !bindRequest_.isEmpty()) return;  // again after the answer
        bindWanted_ = false;
        TPortalShortcuts list;
        for (const auto& [slot, code] : codes_)
            list.push_back({SlotId(slot),
                            {{QStringLiteral("description"), ActionName(slot)},
                             {QStringLiteral("preferred_trigger"), PortalTrigger(code)}}});
        bindRequest_ =
            Request(QStringLiteral("BindShortcuts"), [&](QDBusMessage& call, const QString& token) {
                call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(list)
                     << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
            });
    }

    // The keys the desktop chose; a slot whose text we cannot read keeps
    // the code we asked for.
    void Granted(const TPortalShortcuts& list)
    {
        bool changed = false;
        for (const TPortalShortcut& s : list) {
            const int slot = SlotOf(s.Id);
            const auto it = codes_.find(slot);
            if (it == codes_.end()) continue;
            const uint32_t code =
                CodeOfTriggerText(s.Options.value(QStringLiteral("trigger_description")).toString());
            if (code && code != it->second) {
                it->second = code;
                changed = true;
            }
        }
        if (changed && OnCodesChanged) OnCodesChanged();
    }

    QDBusConnection bus_;
    QString session_, createRequest_, bindRequest_;
    bool bindWanted_ = false, scheduled_ = false;
};

}  // namespace

std::unique_ptr<THotkeyBackend> CreatePortalHotkeyBackend(const QDBusConnection& bus)
{
    return std::make_unique<TPortalHotkeyBackend>(bus);
}

bool PortalOffersGlobalShortcuts(const QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kShortcuts << QStringLiteral("version");
    const QDBusReply<QDBusVariant> version = bus.call(get, QDBus::Block, 3000);
    return version.isValid() && version.value().variant().toUInt() > 0;
}

}  // namespace ruvo

#include "HotkeyPortal.moc"
