#pragma once

#include "DesignSystem/ResolvedAppearance.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibraryViewState.h"

#include <QAbstractScrollArea>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

class QAbstractItemDelegate;
class QMimeData;

namespace indexer {
class ThumbnailCache;
}
namespace store {
struct Screenshot;
}

namespace screens {

// A scrolling grid of painted cards in day sections, with the day's header
// pinned to the top while its cards scroll under it. Only the rows on screen
// are laid out into paint calls; their thumbnails are asked for nearest the
// viewport first, and requests not yet started are dropped when their cards
// scroll away. Thumbnails are decoded on the cache's threads, never here.
class LibraryGridView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Columns = libraryrules::GridColumns;
    static constexpr int padding = libraryrules::gridPadding;
    static constexpr int columnSpacing = libraryrules::gridColumnSpacing;
    static constexpr int rowSpacing = libraryrules::gridRowSpacing;
    // A day's capsule with room above and below it.
    static constexpr int headerHeight = int(LibraryMetrics::dayHeaderHeight + 2 * design::Spacing::xs);
    static constexpr int thumbnailPixels = LibraryMetrics::gridThumbnailPixels;
    // Requests running at once; more would only queue in the cache's pool.
    static constexpr int requestsInFlight = 6;

    explicit LibraryGridView(QWidget *parent = nullptr);
    ~LibraryGridView() override;

    void setModel(LibraryGridModel *model);
    LibraryGridModel *model() const { return m_model; }
    // Paints headers and cards; it must answer cardHeight for a width.
    void setItemDelegate(QAbstractItemDelegate *delegate) { m_delegate = delegate; }
    void setCardHeight(std::function<int(int width)> cardHeight);
    void setColumns(const Columns &columns);
    void setThumbnailCache(indexer::ThumbnailCache *cache) { m_cache = cache; }
    // Whether the header rows are drawn at all.
    void setShowsHeaders(bool shows);
    // The backdrop is painted over `host`'s whole area (an ancestor that
    // paints the same backdrop around the grid) and the grid shows its own
    // part of it, so the two read as one; by default the grid's own area.
    void setBackdropHost(QWidget *host) { m_backdropHost = host; }

    // The row painted selected (-1 for none).
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // What a screen reader hears of a card: its name, its value (empty for
    // none) and whether it reads as selected.
    struct CardAccessibility {
        QString name;
        QString value;
        bool selected = false;
    };
    // By default a card reads the model's spoken description and is selected
    // with the view's selection.
    void setCardAccessibility(std::function<CardAccessibility(int row)> describe)
    {
        m_cardAccessibility = std::move(describe);
    }
    CardAccessibility cardAccessibility(int row) const;
    // Tells a screen reader that the cards' values and selected states may
    // have changed.
    void announceCardStates();
    // Handles a key while the grid has the focus; false passes it on.
    void setKeyHandler(std::function<bool(QKeyEvent *)> handler) { m_keyHandler = std::move(handler); }

    int columnCount() const { return m_columnCount; }
    // The rows laid out on the grid, in order: cards, and headers when shown.
    QList<int> shownRows() const;
    // The row at a point of the viewport, -1 when none.
    int rowAt(const QPoint &viewportPoint) const;
    // The rectangle of a row in the viewport's coordinates.
    QRect visualRect(int row) const;
    // Where a card's thumbnail sits inside the card; its corners are
    // design::Radius::thumbnail.
    void setThumbnailGeometry(std::function<QRect(const QRect &card)> rect)
    {
        m_thumbnailRect = std::move(rect);
    }
    // The card's thumbnail scaled and rounded to its place, once it has
    // arrived; else a null image.
    QImage preparedThumbnail(int row) const;
    QImage thumbnailFor(int row) const;
    // Cards whose thumbnails are waiting for a request slot, nearest first.
    QList<int> queuedRows() const;
    // Thumbnails prepared and kept (for measurements).
    int thumbnailsShown() const { return static_cast<int>(m_prepared.size()); }
    // Whether every card on screen shows its thumbnail (or its file has none).
    bool onScreenThumbnailsReady() const;

    // The drag payload of a card: the file's URL as text/uri-list, or nothing
    // when the file is gone.
    static QMimeData *dragData(const store::Screenshot &shot);
    // The window background under the subtle atmosphere, `size` points
    // large: what the grid shows behind its cards.
    static QImage paintedBackdrop(const QSize &size, qreal dpr, const design::ResolvedAppearance &look);

Q_SIGNALS:
    void clicked(int row);
    void doubleClicked(int row);
    void contextMenuRequested(int row, const QPoint &globalPos);
    void widthMeasured(double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout();
    void scheduleThumbnails();
    void requestThumbnails();
    void pump();
    QString keyOf(int row) const;
    QString preparedId(int row) const;
    QSize thumbnailTarget(int row) const;
    // The cards near enough to keep their thumbnail that show the thumbnail `id`.
    QList<int> rowsNearShowing(const QString &id) const;
    // The band of content, in y, whose prepared thumbnails are kept.
    std::pair<int, int> keptBand() const;
    int firstRowAtOrBelow(int y) const;

    QPointer<LibraryGridModel> m_model;
    QAbstractItemDelegate *m_delegate = nullptr;
    indexer::ThumbnailCache *m_cache = nullptr;
    std::function<int(int)> m_cardHeight;
    std::function<bool(QKeyEvent *)> m_keyHandler;
    std::function<CardAccessibility(int)> m_cardAccessibility;
    Columns m_columns;
    bool m_showsHeaders = true;

    // Layout, in content coordinates, one rectangle per model row.
    QList<QRect> m_rects;
    // Rows of the headers, in order.
    QList<int> m_headerRows;
    int m_columnCount = 1;
    int m_contentHeight = 0;
    int m_selectedRow = -1;

    // Failures are remembered so they are not retried.
    QSet<QString> m_failed;
    // Prepared thumbnails by key and device size.
    QHash<QString, QImage> m_prepared;
    std::function<QRect(const QRect &)> m_thumbnailRect;
    QSet<QString> m_inFlight;
    QList<int> m_queue;
    QTimer m_thumbnailTimer;
    // Cancels the continuations of requests when the view goes away.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    QImage m_backdrop;
    QString m_backdropKey;
    QPointer<QWidget> m_backdropHost;

    QPoint m_pressPos;
    int m_pressRow = -1;
};

} // namespace screens
