/*
 * Watches a widget's events through an event filter and turns them into the handlers given to
 * attach. A left press arms m_pressed, and what follows decides its meaning: moving far enough
 * starts a drag, releasing inside the row is a click. Events that trigger no click, double click
 * or drag pass on to the row.
 */
#include "Screens/Popover/RowGestures.h"

#include "Screens/Shared/FileDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace screens {

RowGestures *RowGestures::attach(QWidget *row, Handlers handlers)
{
    return new RowGestures(row, std::move(handlers));
}

// Being the row's child, the filter is deleted with it, so callers need not keep the pointer.
RowGestures::RowGestures(QWidget *row, Handlers handlers) : QObject(row), m_handlers(std::move(handlers))
{
    row->setAttribute(Qt::WA_Hover);
    row->installEventFilter(this);
}

bool RowGestures::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        if (m_handlers.entered)
            m_handlers.entered();
        break;
    case QEvent::Leave:
        if (m_handlers.left)
            m_handlers.left();
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_pressAt = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed && m_handlers.draggable &&
            (mouse->position().toPoint() - m_pressAt).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Disarmed before the drag starts, so a release that follows is not taken for a click.
            m_pressed = false;
            dragScreenshot(row, m_handlers.dragPath);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Releasing outside the row cancels the click.
        const bool click = m_pressed && mouse->button() == Qt::LeftButton &&
                           row->rect().contains(mouse->position().toPoint());
        m_pressed = false;
        if (click && m_handlers.clicked) {
            m_handlers.clicked();
            return true;
        }
        break;
    }
    // Qt sends this in place of the second press. A double click therefore runs clicked on the
    // first release, doubleClicked here, and nothing on the last release, as m_pressed is false.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = false;
        if (mouse->button() == Qt::LeftButton && m_handlers.doubleClicked) {
            m_handlers.doubleClicked();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace screens
