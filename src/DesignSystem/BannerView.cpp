/*
 * Lays out a symbol, a wrapping text label and an optional action widget in one row on a glass
 * frame. The constructor does all the work; afterwards the layout alone adapts the row to its
 * width.
 */
#include "DesignSystem/BannerView.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Tokens.h"

#include <QHBoxLayout>
#include <QLabel>

namespace design {
namespace {
constexpr double kSymbolSize = 14;
constexpr int kMinimumGap = int(Spacing::xs);
} // namespace

BannerView::BannerView(const QString &symbol, const QString &text, QWidget *action, QWidget *parent)
    : GlassFrame(GlassMaterial::control, Radius::control, parent), m_text(new QLabel(this)), m_action(action)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(Spacing::md), int(Spacing::sm), int(Spacing::md), int(Spacing::sm));
    layout->setSpacing(int(Spacing::sm));
    layout->addWidget(new SymbolView(symbol, kSymbolSize, SystemColor::secondary, this), 0, Qt::AlignVCenter);

    // Markup characters in the message appear literally instead of being parsed as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_text->setFont(design::font(TextStyle::caption));
    m_text->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // the banner grows by the lines its text needs
    m_text->setSizePolicy(policy);
    // Only the label has a stretch factor, so it takes the spare width and pushes the action to
    // the trailing end.
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
    layout->addSpacerItem(new QSpacerItem(kMinimumGap, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    if (m_action)
        layout->addWidget(m_action, 0, Qt::AlignVCenter);
}

} // namespace design
