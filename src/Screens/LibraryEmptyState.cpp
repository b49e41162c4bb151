/*
 * Stacks a symbol, a title and a message in the middle of the widget and recolours them with the
 * palette. New content and palette changes both end in applyPalette(), which draws the symbol
 * again and tints the two texts.
 */
#include "Screens/LibraryEmptyState.h"

#include "Screens/LibraryPalette.h"
#include "Screens/LibrarySymbols.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace screens {

LibraryEmptyState::LibraryEmptyState(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_title(new QLabel(this)), m_message(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    for (QLabel *label : {m_icon, m_title, m_message}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    m_message->setWordWrap(true);
    layout->addStretch(1);
    m_title->setFont(LibraryPalette::headline(font()));
    applyPalette();
}

void LibraryEmptyState::setContent(const QString &symbol, const QString &title, const QString &message)
{
    m_symbol = symbol;
    m_title->setText(title);
    m_message->setText(message);
    setAccessibleName(title);
    setAccessibleDescription(message);
    // The symbol's pixmap has its shape and colour drawn in, so a new symbol shows only once it is
    // rendered again.
    applyPalette();
}

QString LibraryEmptyState::title() const
{
    return m_title->text();
}
QString LibraryEmptyState::message() const
{
    return m_message->text();
}

void LibraryEmptyState::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // applyPalette() sets palettes on the child labels and not on this widget, so it does not
    // bring this event back here.
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void LibraryEmptyState::applyPalette()
{
    const LibraryPalette p = LibraryPalette::resolve(palette());
    m_icon->setPixmap(symbolPixmap(m_symbol, 44, p.secondary));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, p.ink);
    m_title->setPalette(pal);
    // The title already holds its own copy, so the same palette can be recoloured for the message.
    pal.setColor(QPalette::WindowText, p.secondary);
    m_message->setPalette(pal);
}

} // namespace screens
