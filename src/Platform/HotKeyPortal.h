#pragma once

#include <QDBusObjectPath>
#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace platform {

// The global shortcut on a Wayland session: the XDG desktop portal's
// GlobalShortcuts interface over the session bus. The desktop may ask the
// user to confirm the shortcut, so the binding completes later; a binding
// the desktop declines is reported through `declined`.
class HotKeyPortal : public QObject {
    Q_OBJECT
public:
    explicit HotKeyPortal(QObject *parent = nullptr);

    // Whether the session bus offers the portal's GlobalShortcuts interface.
    static bool isPresent();
    // The portal's trigger text for a combination ("ALT+SHIFT+space"); empty
    // for a key it cannot name.
    static QString triggerText(QKeyCombination combination);

    // Asks for the combination (creating the session on first use); false
    // when the request could not be sent.
    bool bind(QKeyCombination combination, std::function<void()> handler);
    // Drops the handler; the session ends, which releases the shortcut.
    void unbind();

Q_SIGNALS:
    void declined();

private Q_SLOTS:
    void onSessionCreated(uint response, const QVariantMap &results);
    void onBound(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                     const QVariantMap &options);

private:
    QString requestPath(const QString &token) const;
    void sendBind();

    QString m_sessionHandle;
    QString m_trigger;
    std::function<void()> m_handler;
    bool m_creating = false;
    int m_tokens = 0;
};

} // namespace platform
