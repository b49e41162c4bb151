#pragma once

#include "Screens/Library/LibraryPainting.h"
#include "Store/Records.h"

#include <QDate>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace screens {

// Paints the library grid's rows: a day header as a small capsule with the
// day's title, its date for Today and Yesterday and the count; a card as the
// thumbnail with its badges, the name on two reserved lines and the time, on a
// raised rounded card with a selection ring. Text is always painted as plain
// text: names and recognized text are outside input.
class LibraryCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a card `width` wide in `font`: the same for every card.
    static int cardHeight(int width);
    // The rectangle of a card's thumbnail, inside the card's rectangle.
    static QRect thumbnailRect(const QRect &card);
    // Where a card's badges sit: the category at the thumbnail's top left
    // corner, the sensitive mark at its top right, each inset 6 points.
    static QPoint categoryBadgeCorner(const QRect &card);
    static QRect sensitiveBadgeRect(const QRect &card);
    // The card's time line: the short time, then " · basic name" for a
    // fallback name.
    static QString timeLine(const store::Screenshot &shot);
    // The second date of a day header, only for "Today" and "Yesterday".
    static QString headerDate(const QString &title, const QDateTime &day);
    // A day header's texts as they fit in `available` pixels: the date
    // shortens first, then goes, then the title is elided; the count stays.
    struct HeaderLine {
        QString title;
        QString date;
        QString count;
        int width = 0;
    };
    static HeaderLine fitHeader(const QString &title, const QDateTime &day, qsizetype count, int available);
    // The category badge's text, or empty when no badge shows.
    static QString categoryBadge(const store::Screenshot &shot);

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintCard(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Painted card backgrounds by size, selection and appearance.
    mutable QHash<QString, QPixmap> m_chrome;
    mutable CardPaintCache m_parts;
};

} // namespace screens
