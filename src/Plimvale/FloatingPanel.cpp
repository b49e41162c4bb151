/*
 * Implements a panel that closes itself and watches keys across the application while it is shown.
 * Showing installs an application-wide event filter and hiding removes it, so Ctrl+C is seen
 * before the focused child gets it. Escape and loss of activation both go through close(), which
 * makes the close event the one place where the owner is told.
 */
#include "Plimvale/FloatingPanel.h"

#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/Glass.h"
#include "Platform/WindowHints.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace shell {

namespace {

bool hasSelectedText(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->hasSelectedText();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->textCursor().hasSelection();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->textCursor().hasSelection();
    // Any other widget counts as having no selection, which leaves Ctrl+C to the panel.
    return false;
}

} // namespace

bool compositingActive()
{
    return design::AppearanceSource::instance().compositing();
}

void fillOpaque(QWidget &widget)
{
    QPainter painter(&widget);
    painter.fillRect(widget.rect(), design::solidGlassFill(design::GlassMaterial::window,
                                                           design::ResolvedAppearance::of(&widget).scheme));
}

FloatingPanel::FloatingPanel(const QSize &size, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Fixed for the life of the panel; paintEvent relies on the same value that set the window
    // attribute.
    m_translucent = compositingActive();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    // Closing only hides the panel, so its owner can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FloatingPanel::setContent(QWidget *content)
{
    // The old content is deleted at once, so the new widget must not be the current one. Null
    // leaves the panel empty.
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
        // Qt keeps one entry per filter object, so a repeated show event does not make the filter
        // run twice.
        qApp->installEventFilter(this);
        // A panel is part of the tray icon or the hot key, not a window of its own.
        platform::windowhints::keepOutOfTaskbar(windowHandle());
        break;
    case QEvent::Hide:
        qApp->removeEventFilter(this);
        break;
    case QEvent::WindowDeactivate:
        // Hiding can itself deactivate the window; the check keeps that from closing it a second
        // time.
        if (isVisible())
            close();
        break;
    case QEvent::Close: {
        // The base class goes first because a close handler may refuse the event, and onClose must
        // run only for an accepted close. Qt hides the window after this event, so it is still
        // showing when onClose runs.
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
        // The filter sees the whole application's events, so keys for other windows are let
        // through here. With text selected, the field does its own copying.
        if (widget && widget->window() == this && key->matches(QKeySequence::Copy) &&
            !hasSelectedText(widget) && onCopy) {
            // One press arrives twice. Accepting the override claims the key from shortcuts so
            // that it returns as a KeyPress, and onCopy runs only then.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return false;
            }
            // When onCopy copies nothing, the key goes on to the focused widget.
            if (onCopy())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::keyPressEvent(QKeyEvent *event)
{
    // A focused child gets the key first, so Escape closes the panel only if that child left it
    // unhandled.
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
    fillOpaque(*this);
}

} // namespace shell
