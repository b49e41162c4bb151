#pragma once

#include "Platform/HotKeyPortal.h"

#include <QByteArray>
#include <QKeyCombination>
#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

struct xcb_connection_t;

namespace platform {

// One global key combination that calls a handler on the main thread, even
// while another application has the keyboard focus. On X11 it is a passive
// key grab on the root window, taken through a connection of its own, so it
// works whichever platform plugin Qt runs on. In a Wayland session it is the
// desktop portal's GlobalShortcuts, where the desktop offers it. Main thread only.
class HotKey : public QObject {
    Q_OBJECT
public:
    enum class Result {
        registered,
        // Another client holds the combination; nothing is registered.
        refused,
        // No way to grab keys here (no X server reachable).
        unavailable,
    };

    // `display` is the X display to use; empty for the session's own (the
    // portal in a Wayland session, else $DISPLAY).
    explicit HotKey(const QByteArray &display = QByteArray(), QObject *parent = nullptr);
    ~HotKey() override;

    // Called with the X server time of the key press, so the window it shows
    // can be activated as the user's own act; 0 (no time) from the portal.
    using Handler = std::function<void(std::uint32_t timestamp)>;

    // Replaces any earlier registration. On refusal the earlier one is gone
    // too and the handler is dropped.
    Result registerKey(QKeyCombination combination, Handler handler);
    Result registerKey(QKeyCombination combination, std::function<void()> handler);
    // Safe when nothing is registered.
    void unregister();
    bool isRegistered() const { return m_keycode != 0 || m_portalBound; }

Q_SIGNALS:
    // The desktop declined a combination after registerKey answered
    // registered (the portal asks the user); nothing is registered now.
    void refused();

private:
    bool connectDisplay();
    void readEvents();
    std::uint16_t numLockMask() const;
    std::array<std::uint16_t, 4> lockVariants() const;

    bool waylandSession() const;

    QByteArray m_display;
    HotKeyPortal *m_portal = nullptr;
    bool m_portalBound = false;
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Handler m_handler;
    std::uint8_t m_keycode = 0;
    std::uint16_t m_modifiers = 0;
    std::uint16_t m_numLock = 0;
};

} // namespace platform
