#pragma once

#include "Screens/Library/LibraryPainting.h"

#include <QStyledItemDelegate>

namespace appcore {
class LibraryModel;
}

namespace screens {

// Paints one cleanup candidate: the thumbnail with a check (selected) or an
// empty circle (kept), a ring while selected, the name on two reserved lines
// and when it was taken; a kept card is dimmed.
class CleanupCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CleanupCardDelegate(const appcore::LibraryModel *library, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    static int cardHeight(int width);
    static QRect thumbnailRect(const QRect &card);

private:
    const appcore::LibraryModel *m_library;
    mutable CardPaintCache m_parts;
};

} // namespace screens
