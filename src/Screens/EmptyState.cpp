/*
 * Measures and paints a centred column of symbol, title and wrapped message. heightForWidth and
 * paintEvent step through the same paddings, fonts and gaps, so a change to one must be made in
 * the other, or the text no longer fits the height that was asked for.
 */
#include "Screens/EmptyState.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>

namespace screens {

namespace {
constexpr int padding = int(design::Spacing::xl);
constexpr int symbolSize = 28;
constexpr int gap = int(design::Spacing::sm);
constexpr int lineGap = int(design::Spacing::xs);
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
} // namespace

EmptyState::EmptyState(const QString &symbol, const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_title(title), m_message(message)
{
    setAccessibleName(title + QStringLiteral(". ") + message);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int EmptyState::heightForWidth(int width) const
{
    const int textWidth = qMax(1, width - 2 * padding);
    // The box 10000 pixels tall puts no practical limit on wrapping, so the height returned is
    // what the text needs at this width.
    const QRect title = QFontMetrics(design::font(design::TextStyle::headline))
                            .boundingRect(QRect(0, 0, textWidth, 10000), textFlags, m_title);
    const QRect message = QFontMetrics(design::font(design::TextStyle::callout))
                              .boundingRect(QRect(0, 0, textWidth, 10000), textFlags, m_message);
    return 2 * padding + symbolSize + gap + title.height() + lineGap + message.height();
}

QSize EmptyState::sizeHint() const
{
    return {300, heightForWidth(300)};
}

void EmptyState::paintEvent(QPaintEvent *)
{
    const auto look = design::ResolvedAppearance::of(this);
    QPainter painter(this);
    const int textWidth = qMax(1, width() - 2 * padding);
    // Centres the block when there is spare height: 400 high with 200 needed starts 100 down, plus
    // the padding. With too little height the offset is held at 0, so the column starts at its
    // padding and is cut at the bottom.
    const int top = qMax(0, (height() - heightForWidth(width())) / 2) + padding;
    const QPixmap symbol =
        symbolPixmap(m_symbol, symbolSize, look.color(design::SystemColor::secondary), devicePixelRatioF());
    painter.drawPixmap(QRect((width() - symbolSize) / 2, top, symbolSize, symbolSize), symbol);

    int y = top + symbolSize + gap;
    painter.setFont(design::font(design::TextStyle::headline));
    painter.setPen(look.color(design::PlimColor::ink));
    QRect used;
    // The last argument receives the height of the wrapped title, so the message starts below it
    // however many lines it took.
    painter.drawText(QRect(padding, y, textWidth, 10000), textFlags, m_title, &used);
    y += used.height() + lineGap;
    painter.setFont(design::font(design::TextStyle::callout));
    painter.setPen(look.color(design::SystemColor::secondary));
    painter.drawText(QRect(padding, y, textWidth, 10000), textFlags, m_message);
}

} // namespace screens
