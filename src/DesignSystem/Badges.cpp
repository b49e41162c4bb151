#include "DesignSystem/Badges.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Texts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace design {
namespace {

constexpr double kHeight = 20;
constexpr double kPadding = 7;
constexpr double kIconGap = 4;

QFont badgeFont()
{
    return design::font(TextStyle::caption2, QFont::DemiBold);
}

QRectF pill(const QWidget *widget)
{
    return QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
}

} // namespace

QString CategoryBadge::capitalized(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

CategoryBadge::CategoryBadge(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(capitalized(text))
{
    setAccessibleName(m_text);
    setFixedSize(sizeHint());
}

QSize CategoryBadge::sizeHint() const
{
    const double width = QFontMetricsF(badgeFont()).horizontalAdvance(m_text) + 2 * kPadding;
    return {int(std::ceil(width)), int(kHeight)};
}

void CategoryBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlass(painter, capsule(pill(this)), GlassMaterial::clear, ResolvedAppearance::of(this));
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

SensitiveBadge::SensitiveBadge(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(texts::containsSensitiveInformation());
    setFixedSize(sizeHint());
}

QSize SensitiveBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    const double width =
        2 * kPadding + metrics.height() + kIconGap + metrics.horizontalAdvance(texts::sensitive());
    return {int(std::ceil(width)), int(kHeight)};
}

void SensitiveBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ResolvedAppearance look = ResolvedAppearance::of(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.color(PlimColor::orange));
    painter.drawPath(capsule(QRectF(rect())));

    const QFontMetricsF metrics(badgeFont());
    const double icon = metrics.height();
    const QRectF iconRect(kPadding, (height() - icon) / 2, icon, icon);
    paintSymbol(painter, iconRect, QStringLiteral("eye.slash"), PlimColor::onOrange);
    painter.setFont(badgeFont());
    painter.setPen(PlimColor::onOrange);
    painter.drawText(QRectF(iconRect.right() + kIconGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts::sensitive());
}

} // namespace design
