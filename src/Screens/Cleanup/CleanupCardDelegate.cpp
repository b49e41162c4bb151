/*
 * Paints one cleanup card from the row's screenshot and the library's keep set, so the kept or
 * selected look is read afresh at each paint and not stored here. The static size functions and
 * paint describe the same layout: paint takes the thumbnail's rectangle first and places the
 * rings, the mark and the text from it. A change to the vertical layout in paint has to be made in
 * cardHeight too, or the date line would no longer end where the card does.
 */
#include "Screens/Cleanup/CleanupCardDelegate.h"

#include "AppCore/LibraryModel.h"
#include "DesignSystem/FocusRing.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Cleanup/CleanupMetrics.h"
#include "Screens/Cleanup/CleanupTexts.h"
#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryPainting.h"
#include "Screens/Shared/ScreenshotLabels.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace screens {

namespace {
// Between the thumbnail and the name, the name and the date, and the
// thumbnail's corner and the check mark.
constexpr int gap = int(design::Spacing::snug);
} // namespace

CleanupCardDelegate::CleanupCardDelegate(const appcore::LibraryModel *library, QObject *parent)
    : QStyledItemDelegate(parent), m_library(library)
{
}

int CleanupCardDelegate::cardHeight(int width)
{
    // The same sum that paint lays out from top to bottom: thumbnail, gap, two name lines, gap,
    // date line. Both name lines count even for a short name, so cards of one width share one
    // height.
    return static_cast<int>(std::lround(width / design::Metrics::thumbnailAspect)) + gap +
           2 * QFontMetrics(design::Look::headline()).lineSpacing() + gap +
           QFontMetrics(design::Look::caption()).height();
}

QRect CleanupCardDelegate::thumbnailRect(const QRect &card)
{
    // Rounded exactly as in cardHeight; a different rounding would shift the text by a pixel
    // against the reserved height.
    return QRect(card.left(), card.top(), card.width(),
                 static_cast<int>(std::lround(card.width() / design::Metrics::thumbnailAspect)));
}

void CleanupCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // The cast is unchecked, so the view must use a LibraryGridModel directly, without a proxy
    // model in between.
    const auto *model = static_cast<const LibraryGridModel *>(index.model());
    if (model->entry(index.row()).kind != LibraryGridModel::Kind::card)
        return;
    const store::Screenshot &shot = model->screenshot(index.row());
    const bool kept = CleanupView::isKept(m_library, shot);
    const design::Look p = design::Look::of(option.widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Set on the painter rather than per part, so thumbnail, mark and text dim together.
    painter->setOpacity(kept ? design::Opacity::kept : 1.0);

    const QRect thumb = thumbnailRect(option.rect);
    QImage image;
    if (const auto *view = qobject_cast<const LibraryGridView *>(option.widget))
        image = view->preparedThumbnail(index.row());
    m_parts.paintPreparedThumbnail(painter, thumb, image, p);
    if (!kept) {
        QPainterPath ring;
        constexpr double outset = CleanupMetrics::ringOutset;
        // The radius grows by the same amount as the rectangle, which keeps the ring's corners
        // concentric with the thumbnail's.
        constexpr double radius = design::Radius::thumbnail + outset;
        ring.addRoundedRect(QRectF(thumb).adjusted(-outset, -outset, outset, outset), radius, radius);
        painter->setPen(QPen(p.accent, design::Stroke::selected));
        painter->drawPath(ring);
    }
    // The card the keys move and toggle, while the cards have the focus.
    if ((option.state & QStyle::State_Selected) && option.widget && option.widget->hasFocus()) {
        // One stroke further out than the accent ring, so a selected card shows both rings side by
        // side.
        constexpr double outset = CleanupMetrics::ringOutset + design::Stroke::selected;
        constexpr double radius = design::Radius::thumbnail + outset;
        QPainterPath focus;
        focus.addRoundedRect(QRectF(thumb).adjusted(-outset, -outset, outset, outset), radius, radius);
        painter->save();
        // The focus ring stays at full strength on a dimmed card; the inner save and restore bring
        // the card's opacity back for the mark and the text.
        painter->setOpacity(1.0);
        painter->setPen(design::focusRingPen(design::ResolvedAppearance::of(option.widget)));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(focus);
        painter->restore();
    }
    // The check at the top trailing corner.
    constexpr double markSize = CleanupMetrics::checkMark;
    const QRectF mark(thumb.right() - gap - markSize, thumb.top() + gap, markSize, markSize);
    if (kept) {
        painter->setBrush(design::withOpacity(Qt::black, design::Opacity::markShade));
        painter->setPen(QPen(Qt::white, design::Stroke::selected));
        // A pen is centred on its path, so half its width is taken off each side to keep the
        // circle as large as the filled disc.
        constexpr double inset = design::Stroke::selected / 2;
        painter->drawEllipse(mark.adjusted(inset, inset, -inset, -inset));
    } else {
        painter->setBrush(p.accent);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(mark);
        QPainterPath tick;
        const auto &points = CleanupMetrics::checkTick;
        tick.moveTo(mark.topLeft() + points[0]);
        tick.lineTo(mark.topLeft() + points[1]);
        tick.lineTo(mark.topLeft() + points[2]);
        painter->setPen(
            QPen(Qt::white, design::Stroke::selected, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    }

    const QFont nameFont = design::Look::headline();
    painter->setFont(nameFont);
    painter->setPen(p.ink);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a thumbnail at top 0
    // and 100 high has its bottom at 99, and the name starts at 100 + gap.
    const QRect nameRect(option.rect.left(), thumb.bottom() + 1 + gap, option.rect.width(),
                         2 * QFontMetrics(nameFont).lineSpacing());
    m_parts.paintWrappedText(painter, nameRect, nameStem(shot.currentName), 2);
    const QFont captionFont = design::Look::caption();
    painter->setFont(captionFont);
    painter->setPen(p.secondary);
    // Placed below both reserved lines, so the dates of neighbouring cards line up whatever the
    // length of their names.
    const QRect taken(nameRect.left(), nameRect.bottom() + 1 + gap, nameRect.width(),
                      QFontMetrics(captionFont).height());
    m_parts.paintElidedLine(painter, taken,
                            cleanuptexts::taken.toString().arg(CleanupView::takenText(shot.createdAt)));
    painter->restore();
}

} // namespace screens
