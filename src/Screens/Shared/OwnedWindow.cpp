#include "Screens/Shared/OwnedWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace screens {

QRect placementOver(const QSize &size, const QRect &owner, const QRect &available)
{
    const QSize fitted = size.boundedTo(available.size());
    QRect frame(QPoint(), fitted);
    frame.moveCenter(owner.center());
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - fitted.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return frame;
}

void placeCentredOver(QWidget &window, const QWidget *owner)
{
    QScreen *screen = owner ? owner->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Not mapped yet, the window's decoration is unknown: the owner's stands
    // in for it, so the whole frame lands on the screen.
    QMargins decoration;
    if (owner) {
        const QRect inner = owner->geometry();
        const QRect outer = owner->frameGeometry();
        decoration = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                              outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QRect frame = placementOver(window.size().grownBy(decoration),
                                      owner ? owner->frameGeometry() : available, available);
    window.setGeometry(frame.marginsRemoved(decoration));
}

void placeOverOwner(QWidget &window)
{
    QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    // The owner may have changed since the window was made: it is asked anew each time.
    (void)window.winId(); // makes its native window
    if (QWindow *handle = window.windowHandle())
        handle->setTransientParent(owner->windowHandle());
    if (owner->screen())
        placeCentredOver(window, owner);
}

} // namespace screens
