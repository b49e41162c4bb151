/*
 * Measures and paints two capsule badges, one with a category text and one with a fixed
 * sensitivity mark. Each widget fixes its size once in its constructor and hands painting to a
 * static function, which other views can call with a rect from the matching size function.
 * Measuring and painting share badgeFont() and the padding constants, so a change to either must
 * suit both. needsSolidFill() is a separate check on a backdrop image and does not alter what
 * paint() draws.
 */
#include "DesignSystem/Badges.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Texts.h"
#include "DesignSystem/Tokens.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace design {
namespace {

constexpr double kHeight = 20;
constexpr double kPadding = 7;
constexpr double kIconGap = Spacing::xs;
// Above this mean luminance under it, the category badge fills solid.
constexpr double kSolidFillLuminance = 0.26;

QFont badgeFont()
{
    return design::font(TextStyle::caption2, QFont::DemiBold);
}

} // namespace

// Lowers the whole text, then raises the first character of each run of letters and digits:
// "E-MAIL receipt" becomes "E-Mail Receipt". A leading digit uses up the word start, so "3D model"
// becomes "3d Model".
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
    // The size is measured from m_text, so the text must already be in its capitalized form here.
    setFixedSize(sizeHint());
}

QSize CategoryBadge::sizeHint() const
{
    return sizeFor(m_text);
}

QSize CategoryBadge::sizeFor(const QString &shownText)
{
    const double width = QFontMetricsF(badgeFont()).horizontalAdvance(shownText) + 2 * kPadding;
    // Rounding up keeps the last glyph from losing a fraction of a pixel: an advance of 40.3 plus
    // 14 of padding gives 55, not 54.
    return {int(std::ceil(width)), int(kHeight)};
}

void CategoryBadge::paint(QPainter &painter, const QRectF &rect, const QString &shownText,
                          const ResolvedAppearance &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel on each side keeps the capsule's edge inside the rect; a 60 by 20
    // badge gets a 59 by 19 capsule.
    paintGlass(painter, capsule(rect.adjusted(0.5, 0.5, -0.5, -0.5)), GlassMaterial::clear, look);
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shownText);
    painter.restore();
}

bool CategoryBadge::needsSolidFill(const QImage &backdrop, const QRect &under)
{
    if (backdrop.isNull())
        return false;
    const qreal ratio = backdrop.devicePixelRatio();
    // Converts logical coordinates to image pixels, then cuts off what lies outside the image. At
    // a ratio of 2, a 50 by 20 area at (10, 10) becomes 100 by 40 at (20, 20).
    const QRect pixels =
        QRect(QPoint(int(under.left() * ratio), int(under.top() * ratio)), under.size() * ratio)
            .intersected(backdrop.rect());
    // Besides answering for a badge that lies off the image, this guarantees at least one sample
    // below, so the division by count is never by zero.
    if (pixels.isEmpty())
        return false;
    // Mean relative luminance of what lies under the badge. White on the
    // clear glass's shade reads at 4.5:1 only up to a backdrop luminance of
    // about 0.26; sampling every other pixel is plenty for a mean.
    double sum = 0;
    int count = 0;
    // Approximates the sRGB curve with a power of 2.2. A uniform grey of 128 gives about 0.22 and
    // stays on clear glass; a grey of 140 gives about 0.27 and asks for the solid fill.
    const auto linear = [](int channel) { return std::pow(channel / 255.0, 2.2); };
    for (int y = pixels.top(); y <= pixels.bottom(); y += 2)
        for (int x = pixels.left(); x <= pixels.right(); x += 2) {
            const QRgb pixel = backdrop.pixel(x, y);
            sum += 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
            ++count;
        }
    return sum / count > kSolidFillLuminance;
}

void CategoryBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_text, ResolvedAppearance::of(this));
}

SensitiveBadge::SensitiveBadge(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(texts::containsSensitiveInformation());
    setFixedSize(sizeHint());
}

QSize SensitiveBadge::sizeHint() const
{
    return badgeSize();
}

QSize SensitiveBadge::badgeSize()
{
    const QFontMetricsF metrics(badgeFont());
    // The symbol's square takes the font's line height as its side, so it follows the text size;
    // paint() derives the same side again.
    const double width =
        2 * kPadding + metrics.height() + kIconGap + metrics.horizontalAdvance(texts::sensitive());
    return {int(std::ceil(width)), int(kHeight)};
}

void SensitiveBadge::paint(QPainter &painter, const QRectF &rect, const ResolvedAppearance &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.color(PlimColor::orange));
    painter.drawPath(capsule(rect));

    const QFontMetricsF metrics(badgeFont());
    const double icon = metrics.height();
    // Centred vertically by splitting the spare height: a 14 px symbol in a 20 px badge starts 3
    // px down.
    const QRectF iconRect(rect.left() + kPadding, rect.top() + (rect.height() - icon) / 2, icon, icon);
    paintSymbol(painter, iconRect, QStringLiteral("eye.slash"), PlimColor::onOrange);
    painter.setFont(badgeFont());
    painter.setPen(PlimColor::onOrange);
    painter.drawText(
        QRectF(iconRect.right() + kIconGap, rect.top(), rect.right() - iconRect.right(), rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts::sensitive());
    painter.restore();
}

void SensitiveBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), ResolvedAppearance::of(this));
}

} // namespace design
