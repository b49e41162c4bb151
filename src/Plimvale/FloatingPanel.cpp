#include "Plimvale/FloatingPanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>

namespace shell {

namespace {

bool compositorOnX11()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}

bool hasSelectedText(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->hasSelectedText();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->textCursor().hasSelection();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->textCursor().hasSelection();
    return false;
}

} // namespace

bool compositingActive()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QStringLiteral("wayland")))
        return true;
    if (platform == QStringLiteral("xcb")) {
        static const bool composited = compositorOnX11();
        return composited;
    }
    return false;
}

FloatingPanel::FloatingPanel(const QSize &size, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    m_translucent = compositingActive();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FloatingPanel::setContent(QWidget *content)
{
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
    }
}

bool FloatingPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        qApp->installEventFilter(this);
        break;
    case QEvent::Hide:
        qApp->removeEventFilter(this);
        break;
    case QEvent::WindowDeactivate:
        if (isVisible())
            close();
        break;
    case QEvent::Close: {
        const bool result = QWidget::event(event);
        if (event->isAccepted() && onClose)
            onClose();
        return result;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+C reaches the focused field first, which would swallow it even
    // with nothing selected; the panel decides before it does.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget && widget->window() == this && key->matches(QKeySequence::Copy) &&
            !hasSelectedText(widget) && onCopy) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return false;
            }
            if (onCopy())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FloatingPanel::paintEvent(QPaintEvent *)
{
    // Composited, the content draws its own surface on a clear window.
    if (m_translucent)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

} // namespace shell
