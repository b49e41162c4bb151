/*
 * Wraps a line edit and a clear button in a glass frame and reports text and focus changes through
 * its own signals. The line edit holds the only copy of the text, so typing, setText() and the
 * clear button all pass through its textChanged signal, which updates the button and is then
 * forwarded. Focus is observed with an event filter, and colours are recomputed at construction
 * and on each appearance change.
 */
#include "DesignSystem/CapsuleSearchField.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Texts.h"
#include "DesignSystem/Tokens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace design {
namespace {
constexpr double kSymbolSize = Metrics::symbol;
}

CapsuleSearchField::CapsuleSearchField(const QString &prompt, double height, const QFont &font,
                                       QWidget *parent)
    : GlassFrame(GlassMaterial::control, -1, parent), m_edit(new QLineEdit(this)),
      m_clear(new QToolButton(this))
{
    setFixedHeight(int(height));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(Spacing::md), 0, int(Spacing::md), 0);
    layout->setSpacing(int(Spacing::sm));

    layout->addWidget(
        new SymbolView(QStringLiteral("magnifyingglass"), kSymbolSize, SystemColor::secondary, this));

    m_edit->setFrame(false);
    m_edit->setPlaceholderText(prompt);
    m_edit->setFont(font);
    m_edit->setAccessibleName(texts::searchScreenshots());
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus events are delivered to the inner edit, not to this frame, so they have to be caught
    // with a filter.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);

    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setAccessibleName(texts::clearSearch());
    m_clear->setToolTip(texts::clearSearch());
    // A click on the button leaves the keyboard focus in the edit, so the user can go on typing
    // and no focus loss is reported.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setIconSize(QSize(int(kSymbolSize), int(kSymbolSize)));
    m_clear->setVisible(false);
    layout->addWidget(m_clear);
    refreshColors();

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The button is updated before the signal goes out, so a listener already finds it in its
        // new state.
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, m_edit, &QLineEdit::clear);
}

QString CapsuleSearchField::text() const
{
    return m_edit->text();
}

void CapsuleSearchField::setText(const QString &text)
{
    // QLineEdit::setText moves the cursor to the end and drops the selection and undo history.
    // Skipping equal text lets a caller write back the value it was just sent without disturbing
    // the user's editing.
    if (text != m_edit->text())
        m_edit->setText(text);
}

void CapsuleSearchField::setFieldFocus(bool focused)
{
    if (focused)
        m_edit->setFocus(Qt::OtherFocusReason);
    else
        m_edit->clearFocus();
}

bool CapsuleSearchField::hasFieldFocus() const
{
    return m_edit->hasFocus();
}

bool CapsuleSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Q_EMIT fieldFocusChanged(event->type() == QEvent::FocusIn);
    // The event is only observed: the base class decides whether it is filtered out. The signal is
    // emitted before the edit handles the event itself.
    return GlassFrame::eventFilter(watched, event);
}

bool CapsuleSearchField::event(QEvent *event)
{
    if (event->type() == appearanceChangeEvent())
        refreshColors();
    return GlassFrame::event(event);
}

// Needs both child widgets to exist, so the constructor calls it after setting them up. Starting
// from the edit's current palette keeps the roles not set here.
void CapsuleSearchField::refreshColors()
{
    const ResolvedAppearance look = ResolvedAppearance::of(this);
    // The glass shows through: the field draws only its text, in the glass's foreground.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    // When the glass material gives no foreground of its own, the text falls back to the ink
    // colour.
    palette.setColor(QPalette::Text, glassForeground(material(), look).value_or(look.color(PlimColor::ink)));
    palette.setColor(QPalette::PlaceholderText, look.color(SystemColor::secondary));
    m_edit->setPalette(palette);
    m_clear->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), look.color(SystemColor::tertiary)));
}

} // namespace design
