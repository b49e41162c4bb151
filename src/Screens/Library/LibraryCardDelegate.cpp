/*
 * Lays out and paints the two kinds of item in the library grid, day headers and screenshot cards;
 * sizeHint and paint tell them apart by the model's KindRole. Static helpers work out sizes, badge
 * places and texts without a painter, and the paint methods build on them. Card backgrounds are
 * kept in a cache that the const paint calls fill as they go.
 */
#include "Screens/Library/LibraryCardDelegate.h"

#include "DesignSystem/Badges.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibraryPainting.h"
#include "Screens/Library/LibraryTexts.h"
#include "Screens/Library/LibraryViewState.h"
#include "Screens/Shared/ScreenshotLabels.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace screens {

namespace {
constexpr int cardPadding = int(design::Spacing::sm);
constexpr int stackSpacing = int(design::Spacing::snug);
constexpr int textInset = int(design::Spacing::xs);
constexpr qreal cardRadius = design::Radius::card;
constexpr int badgeInset = int(design::Spacing::snug);
constexpr double aspect = design::Metrics::thumbnailAspect;
// Room around a card for its shadow.
constexpr int chromeMargin = int(design::Spacing::xl);
} // namespace

// Adds up the column that paintCard draws: padding, thumbnail, name, caption and the gaps between
// them. Two name lines are reserved however short the name is, so cards of one width share one
// height. Anything added to that column needs its height added here too.
int LibraryCardDelegate::cardHeight(int width)
{
    const int thumbHeight = static_cast<int>(std::lround((width - 2 * cardPadding) / aspect));
    const QFontMetrics name(design::Look::headline());
    const QFontMetrics caption(design::Look::caption());
    return cardPadding + thumbHeight + stackSpacing + 2 * name.lineSpacing() + stackSpacing +
           caption.height() + int(design::Spacing::xxs) + cardPadding;
}

QRect LibraryCardDelegate::thumbnailRect(const QRect &card)
{
    const int w = card.width() - 2 * cardPadding;
    // Rounds just as cardHeight does; a different rounding would shift the text against the height
    // reserved for it.
    return QRect(card.left() + cardPadding, card.top() + cardPadding, w,
                 static_cast<int>(std::lround(w / aspect)));
}

QPoint LibraryCardDelegate::categoryBadgeCorner(const QRect &card)
{
    return thumbnailRect(card).topLeft() + QPoint(badgeInset, badgeInset);
}

QRect LibraryCardDelegate::sensitiveBadgeRect(const QRect &card)
{
    const QSize size = design::SensitiveBadge::badgeSize();
    const QRect thumb = thumbnailRect(card);
    // QRect::right() is the last pixel inside, hence the + 1: a thumbnail at 10 and 200 wide has
    // right() 209 and its edge at 210, from which the inset and the badge width are taken.
    return QRect(QPoint(thumb.right() + 1 - badgeInset - size.width(), thumb.top() + badgeInset), size);
}

QString LibraryCardDelegate::timeLine(const store::Screenshot &shot)
{
    // Hours and minutes only, in the locale's order and clock.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // The short format may still carry seconds: HH:mm:ss becomes HH:mm.
    format.remove(QStringLiteral(":ss"));
    QString line = QLocale().toString(shot.createdAt.toLocalTime().time(), format);
    if (shot.status == store::ScreenshotStatus::fallbackNamed)
        line += texts::basicName.toString();
    return line;
}

QString LibraryCardDelegate::headerDate(const QString &title, const QDateTime &day)
{
    // Only the two relative titles get a date beside them. The empty result for the rest makes
    // fitHeader and paintHeader leave out the date along with its gap.
    if (title != texts::dayToday && title != texts::dayYesterday)
        return {};
    return QLocale().toString(day.date(), texts::dayDatePattern.toString());
}

// Finds the fullest header that fits, giving up in turn the long date, the short date and last the
// end of the title. The count is never shortened.
LibraryCardDelegate::HeaderLine LibraryCardDelegate::fitHeader(const QString &title, const QDateTime &day,
                                                               qsizetype count, int available)
{
    const QFontMetrics tm(design::font(design::TextStyle::caption, QFont::DemiBold));
    const QFontMetrics cm(design::Look::caption());
    const int spacing = int(design::Spacing::sm), hpad = int(design::Spacing::md);
    HeaderLine line{title, headerDate(title, day), QString::number(count)};
    // Besides answering whether the line fits, this stores the width in it, so it has to run again
    // after each change to the texts.
    const auto measure = [&] {
        line.width = hpad * 2 + tm.horizontalAdvance(line.title) + spacing + cm.horizontalAdvance(line.count);
        if (!line.date.isEmpty())
            line.width += spacing + cm.horizontalAdvance(line.date);
        return line.width <= available;
    };
    if (measure())
        return line;
    if (!line.date.isEmpty()) {
        line.date = QLocale().toString(day.date(), texts::dayDateShortPattern.toString());
        if (measure())
            return line;
        line.date.clear();
        if (measure())
            return line;
    }
    // If paddings, gap and count take 60 of 200 pixels, the title is cut to 140. When they alone
    // exceed the space, room is held at 0 and the width can still come out too large, which is why
    // paintHeader clamps the capsule.
    const int room = available - (hpad * 2 + spacing + cm.horizontalAdvance(line.count));
    line.title = tm.elidedText(title, Qt::ElideRight, std::max(0, room));
    measure();
    return line;
}

QString LibraryCardDelegate::categoryBadge(const store::Screenshot &shot)
{
    // A category that is unset, empty or equal to categoryBadgeOther gives an empty string, which
    // paintCard takes as no badge.
    if (!shot.category || shot.category->isEmpty() || *shot.category == texts::categoryBadgeOther)
        return {};
    return design::CategoryBadge::capitalized(*shot.category);
}

QSize LibraryCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(LibraryGridModel::KindRole).toInt() == static_cast<int>(LibraryGridModel::Kind::header))
        return {option.rect.width(), LibraryGridView::headerHeight};
    return {option.rect.width(), cardHeight(option.rect.width())};
}

void LibraryCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // Both branches change font and pen, so the painter's state is put back before the next item.
    painter->save();
    if (index.data(LibraryGridModel::KindRole).toInt() == static_cast<int>(LibraryGridModel::Kind::header))
        paintHeader(painter, option, index);
    else
        paintCard(painter, option, index);
    painter->restore();
}

void LibraryCardDelegate::paintHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // The cast is unchecked: the delegate needs indexes that come straight from a
    // LibraryGridModel, since a proxy model in between would make index.model() another type.
    const auto *model = static_cast<const LibraryGridModel *>(index.model());
    const auto &group = model->groupOf(index.row());
    const design::Look p = design::Look::of(option.widget);
    const QFont titleFont = design::font(design::TextStyle::caption, QFont::DemiBold);
    const QFont captionFont = design::Look::caption();
    const HeaderLine line = fitHeader(group.title, group.id, group.items.size(), option.rect.width());
    const int spacing = int(design::Spacing::sm), hpad = int(design::Spacing::md),
              height = int(LibraryMetrics::dayHeaderHeight);
    const QRect capsule(option.rect.left(), option.rect.top() + int(design::Spacing::xs),
                        std::min(line.width, option.rect.width()), height);
    paintGlassCapsule(painter, capsule, option.widget);

    int x = capsule.left() + hpad;
    const auto draw = [&](const QString &text, const QFont &font, const QColor &color) {
        painter->setFont(font);
        painter->setPen(color);
        const int w = QFontMetrics(font).horizontalAdvance(text);
        painter->drawText(QRect(x, capsule.top(), w + 1, capsule.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          text);
        // Moves on by text and gap, the same steps fitHeader added up, so an unclamped capsule
        // ends hpad past the count.
        x += w + spacing;
    };
    draw(line.title, titleFont, p.ink);
    if (!line.date.isEmpty())
        draw(line.date, captionFont, p.secondary);
    draw(line.count, captionFont, p.tertiary);
}

void LibraryCardDelegate::paintCard(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto *model = static_cast<const LibraryGridModel *>(index.model());
    const store::Screenshot &shot = model->screenshot(index.row());
    const bool selected = option.state & QStyle::State_Selected;
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(option.widget);
    const design::Look p = design::Look::of(look);
    // Shadow, fill and outline are the same for every card of a size: made
    // once and copied, since their soft edges are the dearest part to paint.
    const qreal dpr = painter->device()->devicePixelRatioF();
    // Whatever the background depends on must be part of this key, or a card could be given the
    // pixmap of another size, selection, scheme or pixel ratio.
    const QString chromeKey = QStringLiteral("%1x%2 %3 %4 %5")
                                  .arg(option.rect.width())
                                  .arg(option.rect.height())
                                  .arg(selected)
                                  .arg(p.dark)
                                  .arg(dpr);
    auto chrome = m_chrome.constFind(chromeKey);
    if (chrome == m_chrome.cend()) {
        // Keeps the cache bounded, as each new card size adds entries: a miss that finds 17 of
        // them empties it. Clearing invalidates the iterator from the lookup, which the insert
        // below replaces.
        if (m_chrome.size() > 16)
            m_chrome.clear();
        const QSize size = option.rect.size() + QSize(2 * chromeMargin, 2 * chromeMargin);
        // Allocated in device pixels but painted in logical ones: at a ratio of 2, an area of 300
        // by 200 gets 600 by 400 pixels.
        QPixmap pixmap(size * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter paint(&pixmap);
        paint.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(chromeMargin, chromeMargin, option.rect.width(), option.rect.height())
                                .adjusted(0.5, 0.5, -0.5, -0.5);
        paintSoftShadow(&paint, card, cardRadius, design::PlimColor::shadow,
                        selected ? design::Shadows::cardSelected : design::Shadows::card);
        QPainterPath shape;
        shape.addRoundedRect(card, cardRadius, cardRadius);
        paint.fillPath(shape, p.raised);
        paint.setPen(selected ? QPen(p.accent, design::Stroke::selected)
                              : QPen(p.hairline, design::Stroke::hairline));
        paint.drawPath(shape);
        paint.end();
        chrome = m_chrome.insert(chromeKey, pixmap);
    }
    // Shifted by the margin so that the card itself lands on option.rect while its shadow reaches
    // outside.
    painter->drawPixmap(option.rect.topLeft() - QPoint(chromeMargin, chromeMargin), *chrome);

    const QRect thumb = thumbnailRect(option.rect);
    QImage image;
    // In any other widget the image stays null, and the steps below run with that null image.
    if (const auto *view = qobject_cast<const LibraryGridView *>(option.widget))
        image = view->preparedThumbnail(index.row());
    m_parts.paintPreparedThumbnail(painter, thumb, image, p);

    const QString badge = categoryBadge(shot);
    if (!badge.isEmpty()) {
        const QPoint corner = categoryBadgeCorner(option.rect);
        // A copy, so that a solid fill forced for this badge does not carry over to the sensitive
        // badge.
        design::ResolvedAppearance badgeLook = look;
        if (design::CategoryBadge::needsSolidFill(
                image, QRect(corner - thumb.topLeft(), design::CategoryBadge::sizeFor(badge))))
            badgeLook.reduceTransparencyOverride = true;
        m_parts.paintCategoryBadge(painter, corner, badge, badgeLook);
    }
    if (!shot.sensitiveKinds.isEmpty())
        m_parts.paintSensitiveBadge(painter, sensitiveBadgeRect(option.rect).topLeft(), look);

    const QFont nameFont = design::Look::headline();
    const QFontMetrics nm(nameFont);
    const QRect nameRect(option.rect.left() + cardPadding + textInset, thumb.bottom() + 1 + stackSpacing,
                         option.rect.width() - 2 * (cardPadding + textInset), 2 * nm.lineSpacing());
    painter->setFont(nameFont);
    painter->setPen(p.ink);
    m_parts.paintWrappedText(painter, nameRect, nameStem(shot.currentName), 2);

    const QFont captionFont = design::Look::caption();
    painter->setFont(captionFont);
    painter->setPen(p.secondary);
    // Like right(), bottom() is the last pixel inside: a name box at 100 with lines of 20 is 40
    // high and has bottom() 139, so the caption starts at 140 plus stackSpacing, as cardHeight
    // counted.
    const QRect timeRect(nameRect.left(), nameRect.bottom() + 1 + stackSpacing, nameRect.width(),
                         QFontMetrics(captionFont).height());
    m_parts.paintElidedLine(painter, timeRect, timeLine(shot));
}

} // namespace screens
