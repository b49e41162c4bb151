/*
 * Binds one global shortcut through asynchronous D-Bus calls and runs a stored handler when the
 * desktop reports it pressed. Control runs from bind() to CreateSession, then onSessionCreated(),
 * sendBind() and onBound(); after that, onActivated() calls the handler. The session handle, the
 * wanted trigger and the handler are the state these steps share, and an empty session handle
 * means no session is open. Answers arrive as signals on per-request objects, so a listener is
 * connected before the call that causes the answer.
 */
#include "Platform/HotKeyPortal.h"

#include "Platform/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// Sent when binding and compared again in onActivated(), so both must use the same text.
const QString kShortcutId = QStringLiteral("search-panel");

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the (sa{sv}) structure: the id string, then the property map. The field order is the wire
// format and must match the reading operator below.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace platform

// Must stand at global scope and before the constructor, whose qDBusRegisterMetaType calls need
// the type declared.
Q_DECLARE_METATYPE(platform::PortalShortcut)

namespace platform {

// QtDBus can marshal a custom type inside a QVariant only after its registration. The element and
// its list are separate types, and sendBind() passes the list.
HotKeyPortal::HotKeyPortal(QObject *parent) : QObject(parent)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

bool HotKeyPortal::isPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value())
        return false;
    // The service may run without this interface, so its version property is read as a probe: an
    // error reply means it is not offered. The number itself is not looked at. This blocks the
    // caller for up to 2 seconds.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Qt's codes for A to Z and 0 to 9 equal their character codes, so Key_K (0x4B) becomes "k".
// Modifiers are added in a fixed order whatever order they were combined in: Ctrl+Shift+K gives
// "CTRL+SHIFT+k". Any other key gives an empty string, which bind() turns into false.
QString HotKeyPortal::triggerText(QKeyCombination combination)
{
    QString key;
    const Qt::Key code = combination.key();
    if (code == Qt::Key_Space)
        key = QStringLiteral("space");
    else if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9))
        key = QChar(static_cast<char16_t>(code)).toLower();
    if (key.isEmpty())
        return QString();
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << key;
    return parts.join(u'+');
}

// The path is built from our unique bus name without its colon and with dots as underscores:
// ":1.42" and token "t7" end in "request/1_42/t7". The token must be the one sent as handle_token,
// or the response is never heard.
QString HotKeyPortal::requestPath(const QString &token) const
{
    // Where the portal puts the request object, so we can listen before calling.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// True means the request is under way, not that the desktop agreed; a later refusal comes through
// declined(). An unnameable key or a missing bus returns before the stored trigger and handler are
// touched.
bool HotKeyPortal::bind(QKeyCombination combination, std::function<void()> handler)
{
    const QString trigger = triggerText(combination);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (trigger.isEmpty() || !bus.isConnected())
        return false;
    m_trigger = trigger;
    m_handler = std::move(handler);
    if (!m_sessionHandle.isEmpty()) {
        sendBind();
        return true;
    }
    // A session is already being created. The trigger and handler stored above replace the earlier
    // ones, and onSessionCreated() binds with the latest pair.
    if (m_creating)
        return true;
    // The counter gives each request its own token and so its own object path, which keeps a late
    // response from reaching the slot of another request.
    const QString token = QStringLiteral("plimvale%1").arg(++m_tokens);
    bus.connect(kService, requestPath(token), kRequest, QStringLiteral("Response"), this,
                SLOT(onSessionCreated(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), QStringLiteral("plimvale")}};
    m_creating = bus.send(call);
    return m_creating;
}

void HotKeyPortal::onSessionCreated(uint response, const QVariantMap &results)
{
    m_creating = false;
    if (response != 0) {
        qCInfo(log::app(), "hot key: the desktop declined a shortcut session");
        Q_EMIT declined();
        return;
    }
    m_sessionHandle = results.value(QStringLiteral("session_handle")).toString();
    QDBusConnection::sessionBus().connect(
        kService, kPath, kInterface, QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // unbind() may have run while the session was being created; with no handler left there is
    // nothing to bind.
    if (m_handler)
        sendBind();
}

void HotKeyPortal::sendBind()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("plimvale%1").arg(++m_tokens);
    bus.connect(kService, requestPath(token), kRequest, QStringLiteral("Response"), this,
                SLOT(onBound(uint, QVariantMap)));
    const QList<PortalShortcut> shortcuts{
        {kShortcutId,
         {{QStringLiteral("description"), QStringLiteral("Search Screenshots")},
          {QStringLiteral("preferred_trigger"), m_trigger}}}};
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("BindShortcuts"));
    // The argument order and types form the method's signature, oa(sa{sv})sa{sv}. The handle is
    // kept as a plain string and must be wrapped, or it would travel as type s instead of o.
    call << QVariant::fromValue(QDBusObjectPath(m_sessionHandle)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    bus.send(call);
}

void HotKeyPortal::onBound(uint response, const QVariantMap &)
{
    if (response != 0) {
        qCInfo(log::app(), "hot key: the desktop declined the shortcut");
        // Cleared before the signal, so that a slot which calls bind() again does not have its new
        // handler wiped on return.
        m_handler = nullptr;
        Q_EMIT declined();
    }
}

void HotKeyPortal::onActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                               const QVariantMap &)
{
    // The signal is received for the portal object as a whole, so the session and the id are both
    // checked before the handler runs.
    if (session.path() == m_sessionHandle && id == kShortcutId && m_handler) {
        // Runs a copy because the handler may call unbind() or bind(), which would replace the
        // stored function while it is executing.
        const std::function<void()> handler = m_handler;
        handler();
    }
}

void HotKeyPortal::unbind()
{
    m_handler = nullptr;
    if (m_sessionHandle.isEmpty())
        return;
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        kService, m_sessionHandle, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close")));
    // With the handle empty, the next bind() creates a new session instead of using the closed
    // one.
    m_sessionHandle.clear();
}

} // namespace platform
