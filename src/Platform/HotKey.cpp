/*
 * Runs a handler when a global key combination is pressed, by one of two routes. In a Wayland
 * session without an explicit display, the combination is handed to a portal object; otherwise the
 * key is grabbed on the X root window over a private XCB connection. That connection opens on
 * first use and stays open, and a socket notifier feeds its events into readEvents() from the Qt
 * event loop. One combination is held at a time: registering first drops the previous one, and the
 * stored keycode and modifiers serve both to match presses and to release the grabs.
 */
#include "Platform/HotKey.h"

#include "Platform/Log.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
// Button state bits a key event may carry while a mouse button is held.
constexpr std::uint16_t kButtonMasks = 0x1f00;

// Covers space, letters and digits; other keys give nullopt, which makes registerKey() answer
// unavailable.
std::optional<xcb_keysym_t> keysymOf(Qt::Key key)
{
    if (key == Qt::Key_Space)
        return 0x20;
    // Letters map to their lowercase keysym, the unshifted one: Key_C is 0x43, so 0x43 - 0x41 +
    // 0x61 gives 0x63, 'c'. Shift travels in the modifier mask instead.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<xcb_keysym_t>(key - Qt::Key_A + 'a');
    // Qt's digit codes equal the X keysyms, both being ASCII, so no conversion is needed.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<xcb_keysym_t>(key);
    return std::nullopt;
}

std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Owns the symbol table for one lookup; copying is disabled because two owners would free it
// twice.
struct KeySymbols {
    explicit KeySymbols(xcb_connection_t *connection) : symbols(xcb_key_symbols_alloc(connection)) {}
    ~KeySymbols() { xcb_key_symbols_free(symbols); }
    KeySymbols(const KeySymbols &) = delete;
    KeySymbols &operator=(const KeySymbols &) = delete;

    // The first keycode that produces the keysym; 0 when none does.
    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        if (!codes)
            return 0;
        // The list ends with XCB_NO_SYMBOL, so an end marker in first place means there is no
        // keycode.
        const xcb_keycode_t first = codes[0] == XCB_NO_SYMBOL ? 0 : codes[0];
        std::free(codes);
        return first;
    }
    bool produces(xcb_keycode_t code, xcb_keysym_t keysym) const
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        bool found = false;
        // Checks the whole list, since several keycodes can produce one keysym. A null list skips
        // the loop, and free() accepts null.
        for (xcb_keycode_t *c = codes; c && *c != XCB_NO_SYMBOL; ++c)
            found = found || *c == code;
        std::free(codes);
        return found;
    }

    xcb_key_symbols_t *symbols;
};

} // namespace

HotKey::HotKey(const QByteArray &display, QObject *parent) : QObject(parent), m_display(display) {}

HotKey::~HotKey()
{
    // The order matters: releasing the grabs needs the live connection, and the notifier must go
    // before disconnecting closes the descriptor it watches.
    unregister();
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool HotKey::connectDisplay()
{
    if (m_connection)
        return true;
    const QByteArray name = m_display.isEmpty() ? qgetenv("DISPLAY") : m_display;
    if (name.isEmpty())
        return false;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screenNumber);
    // xcb_connect() returns an object even on failure, and that object still has to be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen the display name selects; screen 1 takes one step. Running out of
    // screens leaves rem at 0, which counts as failure below.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return false;
    }
    // Members are set only once nothing can fail any more, so a non-null m_connection means a
    // usable root too. numLockMask() reads m_connection and has to come after it.
    m_connection = connection;
    m_root = screens.data->root;
    m_numLock = numLockMask();
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &HotKey::readEvents);
    return true;
}

std::uint16_t HotKey::numLockMask() const
{
    // NumLock is Mod2 on nearly every layout, but the modifier map says for sure.
    std::uint16_t mask = XCB_MOD_MASK_2;
    KeySymbols symbols(m_connection);
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply)
        return mask;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // The map holds eight rows of perModifier keycodes, with 0 in unused slots. NumLock found in
    // row 4 gives 1 << 4 = 16, which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 && symbols.produces(code, kNumLockKeysym))
                mask = static_cast<std::uint16_t>(1u << modifier);
        }
    std::free(reply);
    return mask;
}

// With NumLock on Mod2 these are 0, 2, 16 and 18: neither lock, Caps Lock, NumLock, both.
std::array<std::uint16_t, 4> HotKey::lockVariants() const
{
    return {0, XCB_MOD_MASK_LOCK, m_numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | m_numLock)};
}

bool HotKey::waylandSession() const
{
    // A display passed to the constructor forces the X route, even inside a Wayland session.
    return m_display.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

HotKey::Result HotKey::registerKey(QKeyCombination combination, std::function<void()> handler)
{
    return registerKey(combination, [handler = std::move(handler)](std::uint32_t) { handler(); });
}

HotKey::Result HotKey::registerKey(QKeyCombination combination, Handler handler)
{
    // The old combination is given up first, so a failed call leaves no hot key registered.
    unregister();
    if (waylandSession()) {
        // Key grabs through XWayland only see keys while an X window has focus.
        if (!HotKeyPortal::isPresent())
            return Result::unavailable;
        if (!m_portal) {
            m_portal = new HotKeyPortal(this);
            connect(m_portal, &HotKeyPortal::declined, this, [this] {
                // Cleared before the signal, so a slot that calls registerKey() or unregister()
                // does not unbind a declined binding.
                m_portalBound = false;
                Q_EMIT refused();
            });
        }
        // The portal's activation carries no X time.
        m_portalBound = m_portal->bind(combination, [handler = std::move(handler)] { handler(0); });
        return m_portalBound ? Result::registered : Result::unavailable;
    }
    if (!connectDisplay())
        return Result::unavailable;
    const auto keysym = keysymOf(combination.key());
    if (!keysym)
        return Result::unavailable;
    const xcb_keycode_t keycode = KeySymbols(m_connection).keycode(*keysym);
    if (keycode == 0)
        return Result::unavailable;
    const std::uint16_t modifiers = modifierMask(combination.keyboardModifiers());

    // The grab must also hold while Caps Lock or NumLock is on, which the
    // server reports as extra modifier bits.
    const auto variants = lockVariants();
    std::array<xcb_void_cookie_t, 4> cookies{};
    // All four requests are sent before any answer is awaited; the checks below then collect each
    // one's error.
    for (std::size_t i = 0; i < variants.size(); ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 0, m_root, modifiers | variants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool refused = false;
    for (const xcb_void_cookie_t &cookie : cookies)
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    // Stored even when refused, because unregister() needs both values to release the variants
    // that were granted.
    m_keycode = keycode;
    m_modifiers = modifiers;
    if (refused) {
        // Another client holds (part of) it: keep none of the variants.
        unregister();
        qCInfo(log::app(), "hot key refused: another application holds it");
        return Result::refused;
    }
    m_handler = std::move(handler);
    return Result::registered;
}

void HotKey::unregister()
{
    if (m_portal && m_portalBound)
        m_portal->unbind();
    m_portalBound = false;
    // A keycode of 0 means no grab is held, which makes repeated calls harmless.
    if (m_connection && m_keycode != 0) {
        for (const std::uint16_t variant : lockVariants())
            xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers | variant);
        // Ungrab requests have no reply to wait for, so without a flush they could sit in the
        // output buffer.
        xcb_flush(m_connection);
    }
    m_keycode = 0;
    m_modifiers = 0;
    m_handler = nullptr;
}

void HotKey::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing the type.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            // Drops the lock and button bits. Ctrl pressed with NumLock on Mod2 arrives as 4 + 16
            // = 20 and becomes 4, equal to the stored modifiers.
            const std::uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | m_numLock | kButtonMasks);
            if (m_keycode != 0 && press->detail == m_keycode && state == m_modifiers && m_handler) {
                // The handler may re-register, which replaces m_handler.
                const Handler handler = m_handler;
                handler(press->time);
            }
        }
        std::free(event);
    }
    // Polling returns null both when the queue is empty and when the connection is dead, so the
    // two are told apart here. A dead socket stays readable and would keep waking the notifier.
    if (xcb_connection_has_error(m_connection)) {
        qCWarning(log::app(), "hot key: the X connection broke");
        m_notifier->setEnabled(false);
    }
}

} // namespace platform
