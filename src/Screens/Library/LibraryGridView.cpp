/*
 * Paints day headers and cards itself in a scroll area, without a widget per row. relayout
 * computes one rectangle per model row in content coordinates; painting, hit testing,
 * accessibility and thumbnail loading look rows up in that table and subtract the scroll position.
 * Thumbnails are requested from a zero-interval timer: requestThumbnails picks and sorts the
 * wanted rows, pump starts a limited number, and a finished one repaints its cards and pumps
 * again. A change of model, columns, card height or size has to go through relayout before rows
 * are used.
 */
#include "Screens/Library/LibraryGridView.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Indexer/ThumbnailCache.h"
#include "Platform/WhenDone.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Shared/FileDrag.h"

#include <QAbstractItemDelegate>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

// One painted header or card as an element of its own: a screen reader reads
// the day headers as headings and each card as a button with its spoken
// description, selected when it is the selected screenshot.
class GridItemAccessible : public QAccessibleInterface {
public:
    // The element is bound to a row number, not to a screenshot: after a model reset it describes
    // whatever that row then holds.
    GridItemAccessible(LibraryGridView *view, int row) : m_view(view), m_row(row) {}

    int row() const { return m_row; }
    bool isValid() const override
    {
        // A hidden day header keeps its model row but has a null rectangle, so it counts as
        // invalid here, as does a row beyond the end of a shortened model.
        return m_view && m_view->model() && m_row < m_view->model()->rowCount() &&
               !m_view->visualRect(m_row).isEmpty();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (!isCard())
            return t == QAccessible::Name
                       ? m_view->model()->index(m_row).data(Qt::AccessibleTextRole).toString()
                       : QString();
        const LibraryGridView::CardAccessibility card = m_view->cardAccessibility(m_row);
        switch (t) {
        case QAccessible::Name:
            return card.name;
        // A plain button's value reaches some screen readers only as its description.
        case QAccessible::Value:
        case QAccessible::Description:
            return card.value;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The view works in viewport coordinates, while accessibility wants screen coordinates.
        const QRect r = m_view->visualRect(m_row);
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isCard() ? QAccessible::Button : QAccessible::Heading; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Elements exist for rows that are scrolled away as well, so a screen reader can walk the
        // whole grid; this flag tells it which ones are out of sight.
        state.offscreen = !m_view->visualRect(m_row).intersects(m_view->viewport()->rect());
        if (isCard()) {
            state.selectable = true;
            state.selected = m_view->cardAccessibility(m_row).selected;
        }
        return state;
    }

private:
    bool isCard() const
    {
        // Testing validity first keeps entry() from being asked for a row the model no longer has.
        // An invalid element therefore reports the heading role.
        return isValid() && m_view->model()->entry(m_row).kind == LibraryGridModel::Kind::card;
    }

    QPointer<LibraryGridView> m_view;
    int m_row;
};

// The grid as a list of its headers and cards, in the order they are shown.
class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(LibraryGridView *view) : QAccessibleWidget(view, QAccessible::List) {}
    ~GridAccessible() override
    {
        // The elements have no QObject whose destruction would release them, so the ids registered
        // in child() are released here.
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(rows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // A child index is a position among the shown rows, not a model row: with headers hidden
        // and the rows header, card, card, child 0 is row 1.
        const QList<int> shown = rows();
        if (index < 0 || index >= shown.size())
            return nullptr;
        const int row = shown.at(index);
        // The element made earlier for a row is handed out again, so a screen reader keeps meeting
        // the same object and the same id.
        if (const auto it = m_children.constFind(row); it != m_children.cend())
            return QAccessible::accessibleInterface(*it);
        auto *item = new GridItemAccessible(view(), row);
        m_children.insert(row, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *item = dynamic_cast<const GridItemAccessible *>(child);
        return item ? static_cast<int>(rows().indexOf(item->row())) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // rowAt finds cards and passes over headers, so a point on a day header gives no child.
        const int row = view()->rowAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row < 0 ? nullptr : child(static_cast<int>(rows().indexOf(row)));
    }
    QAccessibleInterface *focusChild() const override
    {
        const int row = view()->selectedRow();
        // Keyboard focus stays on the grid widget itself; the selected card is reported as the
        // focused child while the grid has it.
        return view()->hasFocus() && row >= 0 ? child(static_cast<int>(rows().indexOf(row))) : nullptr;
    }

private:
    LibraryGridView *view() const { return static_cast<LibraryGridView *>(widget()); }
    QList<int> rows() const { return view()->shownRows(); }

    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *gridAccessible(const QString &className, QObject *object)
{
    // Qt passes the class name from the meta-object, which includes the namespace. Renaming or
    // moving the class without changing this string would lose the list of cards.
    if (className == QLatin1String("screens::LibraryGridView"))
        return new GridAccessible(static_cast<LibraryGridView *>(object));
    return nullptr;
}

} // namespace

LibraryGridView::LibraryGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A static local runs its initializer once, so the factory is installed a single time however
    // many grids are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(gridAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(LibraryMetrics::gridScrollStep);
    // The grid paints its own background, so a scrolled frame repaints only
    // the viewport and not the window behind it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The timer fires once when control returns to the event loop, so several layouts and paints
    // in a row lead to one thumbnail pass.
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(0);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &LibraryGridView::requestThumbnails);
    // Square cards until setCardHeight is called: relayout calls this function unconditionally, so
    // it must not be empty.
    m_cardHeight = [](int width) { return width; };
}

LibraryGridView::~LibraryGridView()
{
    *m_alive = false;
}

void LibraryGridView::setModel(LibraryGridModel *model)
{
    // Without this a reset of the former model would still clear the selection and lay out the
    // grid again.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // Row numbers mean something else after a reset. The owner has to set the selected row
            // again, as LibraryGrid::refresh does.
            m_selectedRow = -1;
            // A press on a card that the reset moved or removed must not
            // start a drag of whatever the row holds now.
            m_pressRow = -1;
            relayout();
        });
    relayout();
}

void LibraryGridView::setCardHeight(std::function<int(int)> cardHeight)
{
    m_cardHeight = std::move(cardHeight);
    relayout();
}

void LibraryGridView::setColumns(const Columns &columns)
{
    m_columns = columns;
    relayout();
}

void LibraryGridView::setShowsHeaders(bool shows)
{
    m_showsHeaders = shows;
    relayout();
}

void LibraryGridView::setSelectedRow(int row)
{
    if (row == m_selectedRow)
        return;
    // Taken before the change, because both the card losing the ring and the card gaining it need
    // a repaint.
    const QRect before = visualRect(m_selectedRow);
    m_selectedRow = row;
    // The ring's shadow reaches a little past the card, and further below it.
    constexpr int reach = int(design::Spacing::md);
    constexpr int below = int(design::Spacing::md + design::Spacing::sm);
    viewport()->update(before.adjusted(-reach, -reach, reach, below));
    viewport()->update(visualRect(row).adjusted(-reach, -reach, reach, below));
    // Events name a child by its position among the shown rows. A row of -1 or a hidden header has
    // no such position, and nothing is announced.
    const int child = static_cast<int>(shownRows().indexOf(row));
    if (QAccessible::isActive() && child >= 0) {
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(child);
        QAccessible::updateAccessibility(&selection);
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

LibraryGridView::CardAccessibility LibraryGridView::cardAccessibility(int row) const
{
    // An owner can supply name, value and selected state itself; otherwise the model's spoken text
    // is the name, the value is empty and the single selected row decides.
    if (m_cardAccessibility)
        return m_cardAccessibility(row);
    return {m_model->index(row).data(Qt::AccessibleTextRole).toString(), {}, row == m_selectedRow};
}

void LibraryGridView::announceCardStates()
{
    if (!QAccessible::isActive() || !m_model)
        return;
    // The event carries which state may have changed, not its new value; the listener reads that
    // from the element, so the same flag serves selected and unselected cards.
    QAccessible::State selected;
    selected.selected = true;
    const QList<int> shown = shownRows();
    for (int child = 0; child < shown.size(); ++child) {
        if (m_model->entry(shown.at(child)).kind != LibraryGridModel::Kind::card)
            continue;
        QAccessibleStateChangeEvent state(this, selected);
        state.setChild(child);
        QAccessible::updateAccessibility(&state);
        QAccessibleEvent value(this, QAccessible::DescriptionChanged);
        value.setChild(child);
        QAccessible::updateAccessibility(&value);
    }
}

// This list defines the child numbering that the accessible elements and their events share; a
// null rectangle marks a row that is not shown.
QList<int> LibraryGridView::shownRows() const
{
    QList<int> rows;
    rows.reserve(m_rects.size());
    for (int row = 0; row < m_rects.size(); ++row)
        if (!m_rects.at(row).isNull())
            rows.append(row);
    return rows;
}

void LibraryGridView::relayout()
{
    // The table must end up with exactly one rectangle per model row, since the same index is used
    // for both.
    m_rects.clear();
    m_headerRows.clear();
    const int usable = std::max(0, viewport()->width() - 2 * padding);
    const auto &c = m_columns;
    const libraryrules::GridGeometry geometry = libraryrules::gridGeometry(viewport()->width(), c);
    m_columnCount = geometry.columns;
    const int columnWidth = geometry.columnWidth;
    const int left = geometry.left;
    const int cardHeight = m_cardHeight(columnWidth);

    int y = padding;
    int column = 0;
    // True while the line of cards at y has not yet had its height added to y.
    bool rowOpen = false;
    const int rows = m_model ? m_model->rowCount() : 0;
    m_rects.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // A header closes the line above it, even a partly filled one. With 2 columns and 3 cards,
        // the third card stands alone on the second line and the next header goes below that line.
        if (m_model->entry(row).kind == LibraryGridModel::Kind::header) {
            if (rowOpen)
                y += cardHeight + rowSpacing;
            rowOpen = false;
            column = 0;
            // A hidden header still gets a null entry to keep rows and rectangles aligned. The
            // day's cards start on a new line all the same, because the column was reset.
            if (!m_showsHeaders) {
                m_rects.append(QRect());
                continue;
            }
            m_headerRows.append(row);
            m_rects.append(QRect(padding, y, usable, headerHeight));
            y += headerHeight + rowSpacing;
            continue;
        }
        // The step down waits until another card needs it, so a day that exactly fills its last
        // line leaves no empty line behind.
        if (column == m_columnCount) {
            y += cardHeight + rowSpacing;
            column = 0;
        }
        m_rects.append(QRect(left + column * (columnWidth + columnSpacing), y, columnWidth, cardHeight));
        rowOpen = true;
        ++column;
    }
    // The last line of cards adds its height without spacing below. If the list ends in a header
    // instead, the spacing added after it is taken back; an empty grid leaves y at the padding.
    if (rowOpen)
        y += cardHeight;
    else if (y > padding)
        y -= rowSpacing;
    m_contentHeight = y + std::max(padding, c.bottomPadding);

    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Content 1000 high in a viewport 600 high scrolls from 0 to 400; content that fits gives the
    // range 0 to 0, and the bar hides.
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    viewport()->update();
    scheduleThumbnails();
}

int LibraryGridView::firstRowAtOrBelow(int y) const
{
    // Rectangles grow with the row index, so the first one ending below y
    // is found by bisection.
    const auto it = std::partition_point(m_rects.cbegin(), m_rects.cend(),
                                         [y](const QRect &r) { return r.isNull() || r.bottom() < y; });
    // The result equals the number of rows when nothing reaches down to y, so callers have to test
    // it against the size before they use it.
    return static_cast<int>(it - m_rects.cbegin());
}

QRect LibraryGridView::visualRect(int row) const
{
    // An unknown row, such as -1 for no selection, gives an empty rectangle, which lets
    // setSelectedRow ask without a test of its own.
    if (row < 0 || row >= m_rects.size())
        return {};
    // From content to viewport coordinates: a card at y 500 stands at 200 when the grid is
    // scrolled by 300.
    return m_rects.at(row).translated(0, -verticalScrollBar()->value());
}

int LibraryGridView::rowAt(const QPoint &p) const
{
    const int y = p.y() + verticalScrollBar()->value();
    // The scan begins up to one line of columns before the bisected row; the tests in the loop
    // pass over what does not contain the point.
    for (int row = std::max(0, firstRowAtOrBelow(y) - m_columnCount); row < m_rects.size(); ++row) {
        const QRect &r = m_rects.at(row);
        if (r.isNull())
            continue;
        // Tops do not decrease from row to row, so nothing further down can contain the point.
        if (r.top() > y)
            break;
        if (r.contains(p.x(), y) && m_model->entry(row).kind == LibraryGridModel::Kind::card)
            return row;
    }
    return -1;
}

QString LibraryGridView::keyOf(int row) const
{
    return m_model->screenshot(row).contentHash;
}

bool LibraryGridView::onScreenThumbnailsReady() const
{
    const QRect area = viewport()->rect();
    for (int row = 0; row < m_rects.size(); ++row) {
        if (m_rects.at(row).isNull() || m_model->entry(row).kind != LibraryGridModel::Kind::card ||
            !visualRect(row).intersects(area))
            continue;
        // A failed thumbnail counts as settled: it will not be asked for again, and waiting for it
        // would keep this false for good.
        if (!m_prepared.contains(preparedId(row)) && !m_failed.contains(keyOf(row)))
            return false;
    }
    return true;
}

QImage LibraryGridView::thumbnailFor(int row) const
{
    return preparedThumbnail(row);
}

namespace {

// The thumbnail scaled to fill `size` and cropped, with rounded corners:
// made on a worker thread, so painting a card only copies pixels.
QImage prepareThumbnail(const QImage &image, const QSize &size, qreal radius)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.setPen(Qt::NoPen);
    // The scaled image covers the target and overhangs in one direction at most; the offset
    // centres it so both sides lose the same amount. A 1600x900 image for a 400x400 target becomes
    // 711x400 and is shifted by -155.5.
    QBrush brush(scaled);
    brush.setTransform(QTransform::fromTranslate((size.width() - scaled.width()) / 2.0,
                                                 (size.height() - scaled.height()) / 2.0));
    painter.setBrush(brush);
    painter.drawPath(path);
    painter.end();
    return out;
}

} // namespace

// The id joins the content and the size in device pixels, for example the hash followed by
// @400x250. A change of column width or screen scale gives new ids, so a picture of the old size
// is not shown for the new one.
QString LibraryGridView::preparedId(int row) const
{
    const QSize size = thumbnailTarget(row);
    return keyOf(row) + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
}

QSize LibraryGridView::thumbnailTarget(int row) const
{
    if (row < 0 || row >= m_rects.size() || !m_thumbnailRect)
        return {};
    // Device pixels, so the picture is sharp on a scaled screen: 200x125 at a ratio of 1.5 becomes
    // 300x188.
    const qreal dpr = viewport()->devicePixelRatioF();
    return (QSizeF(m_thumbnailRect(m_rects.at(row)).size()) * dpr).toSize();
}

QImage LibraryGridView::preparedThumbnail(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() ||
        m_model->entry(row).kind != LibraryGridModel::Kind::card)
        return {};
    // Null while the picture is not ready. The stored picture is made of plain device pixels, so
    // the ratio is set here to have it drawn at its logical size.
    QImage image = m_prepared.value(preparedId(row));
    image.setDevicePixelRatio(viewport()->devicePixelRatioF());
    return image;
}

QImage LibraryGridView::paintedBackdrop(const QSize &size, qreal dpr, const design::ResolvedAppearance &look)
{
    // The image has size times dpr pixels, while painting below uses logical units. It is opaque
    // because the viewport declares that it paints every pixel itself.
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(look.color(design::SystemColor::windowBackground));
    QPainter painter(&image);
    design::AtmosphereBackground::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)),
                                        design::AtmosphereBackground::Intensity::subtle, look);
    return image;
}

void LibraryGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The backdrop stays put while the cards scroll over it; painted once per
    // size and appearance.
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(this);
    const qreal dpr = viewport()->devicePixelRatioF();
    // With a host, the backdrop is made as large as the host and the viewport shows the part lying
    // behind it, so the picture runs on across the host without a seam at the grid's edge.
    const QRect area = m_backdropHost ? m_backdropHost->rect() : viewport()->rect();
    const QPoint origin = m_backdropHost ? viewport()->mapTo(m_backdropHost, QPoint()) : QPoint();
    const QString backdropKey = QStringLiteral("%1x%2@%3 %4%5")
                                    .arg(area.width())
                                    .arg(area.height())
                                    .arg(dpr)
                                    .arg(look.isDark())
                                    .arg(look.reduceTransparency());
    if (backdropKey != m_backdropKey) {
        m_backdrop = paintedBackdrop(area.size(), dpr, look);
        m_backdropKey = backdropKey;
    }
    // The source rectangle is in image pixels: with the viewport at (200, 50) in the host and a
    // ratio of 2, a dirty area at (10, 20) is read from (420, 140).
    painter.drawImage(
        event->rect(), m_backdrop,
        QRectF(QPointF(event->rect().topLeft() + origin) * dpr, QSizeF(event->rect().size()) * dpr));
    // Tested after the backdrop is drawn, since an opaque viewport must be filled even when there
    // is nothing to show on it.
    if (!m_model || !m_delegate)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = verticalScrollBar()->value();
    const QRect dirty = event->rect().translated(0, top);
    QStyleOptionViewItem option;
    option.initFrom(viewport());
    option.widget = this;
    option.font = font();
    // Cards a margin outside the dirty area are painted as well, because their shadows can reach
    // into it.
    const int start =
        std::max(0, firstRowAtOrBelow(dirty.top() - LibraryMetrics::gridPaintMargin) - m_columnCount);
    for (int row = start; row < m_rects.size(); ++row) {
        const QRect &r = m_rects.at(row);
        if (r.isNull())
            continue;
        if (r.top() > dirty.bottom() + LibraryMetrics::gridPaintMargin)
            break;
        option.rect = r.translated(0, -top);
        option.state = QStyle::State_Enabled;
        if (row == m_selectedRow)
            option.state |= QStyle::State_Selected;
        m_delegate->paint(&painter, option, m_model->index(row));
    }
    // The header of the day at the top stays pinned, pushed up by the next one.
    if (!m_headerRows.isEmpty()) {
        // Finds the first header below the pinned position; the one before it belongs to the day
        // now at the top. This needs the header rows in ascending order, as relayout appends them.
        const auto next = std::upper_bound(m_headerRows.cbegin(), m_headerRows.cend(), top + padding,
                                           [this](int y, int row) { return y < m_rects.at(row).top(); });
        if (next != m_headerRows.cbegin()) {
            const int row = *(next - 1);
            // A header exactly at the pinned position was already painted in its place by the loop
            // above. Drawing here, after the cards, puts the pinned header over them.
            if (m_rects.at(row).top() < top + padding) {
                int y = padding;
                // The next header pushes this one up and keeps half a row spacing between them.
                // With, say, padding 20, header height 30 and row spacing 16, a next header 40
                // below the viewport's top gives min(20, 40 - 30 - 8), so this one is drawn at 2.
                if (next != m_headerRows.cend())
                    y = std::min(y, m_rects.at(*next).top() - top - headerHeight - rowSpacing / 2);
                option.rect = QRect(padding, y, m_rects.at(row).width(), headerHeight);
                option.state = QStyle::State_Enabled;
                m_delegate->paint(&painter, option, m_model->index(row));
            }
        }
    }
    // Scrolling repaints the viewport, so scheduling from here is what loads the thumbnails of a
    // new scroll position.
    scheduleThumbnails();
}

void LibraryGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    // The viewport's width leaves out a visible scroll bar, so the column count derived from it
    // matches the space the cards really have.
    Q_EMIT widthMeasured(viewport()->width());
}

void LibraryGridView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted and no pixels are shifted, because the backdrop and the
    // pinned header do not move with the cards.
    viewport()->update();
}

void LibraryGridView::scheduleThumbnails()
{
    // A running timer is left alone, so constant repainting cannot keep putting the pass off.
    if (m_cache && !m_thumbnailTimer.isActive())
        m_thumbnailTimer.start();
}

QList<int> LibraryGridView::rowsNearShowing(const QString &id) const
{
    QList<int> rows;
    if (!m_model)
        return rows;
    // The same band that requestThumbnails uses for trimming, so a picture accepted here is not
    // dropped by the next pass unless the grid has moved or changed.
    const auto [from, to] = keptBand();
    for (int row = std::max(0, firstRowAtOrBelow(from) - m_columnCount);
         row < m_rects.size() && m_rects.at(row).top() <= to; ++row) {
        const QRect &r = m_rects.at(row);
        if (!r.isNull() && r.bottom() >= from && m_model->entry(row).kind == LibraryGridModel::Kind::card &&
            preparedId(row) == id)
            rows.append(row);
    }
    return rows;
}

std::pair<int, int> LibraryGridView::keptBand() const
{
    // Two screens either side of the viewport.
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    // A viewport 800 high scrolled to 2000 keeps the content from 400 to 4400. The band is wider
    // than the one requested, so scrolling back a little finds the pictures still there.
    return {top - 2 * height, top + 3 * height};
}

QList<int> LibraryGridView::queuedRows() const
{
    return m_queue;
}

void LibraryGridView::requestThumbnails()
{
    if (!m_cache || !m_model)
        return;
    // What is on screen and one screen ahead in either direction, nearest
    // the middle of the viewport first.
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    // With a viewport 800 high scrolled to 2000, rows from about 1200 to 3600 are wanted and those
    // nearest 2400 come first.
    const int centre = top + height / 2;
    QList<int> wanted;
    QSet<QString> seen;
    for (int row = std::max(0, firstRowAtOrBelow(top - height) - m_columnCount); row < m_rects.size();
         ++row) {
        const QRect &r = m_rects.at(row);
        if (r.isNull() || m_model->entry(row).kind != LibraryGridModel::Kind::card)
            continue;
        if (r.top() > top + 2 * height)
            break;
        const QString key = keyOf(row);
        const QString id = preparedId(row);
        // Left out are pictures that are ready, have failed or are being made, and a second card
        // with the same content and size, which the first card's request will serve.
        if (m_prepared.contains(id) || m_failed.contains(key) || m_inFlight.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        wanted.append(row);
    }
    // Cards on one line are equally far from the middle; the stable sort keeps them in reading
    // order.
    std::stable_sort(wanted.begin(), wanted.end(), [&](int a, int b) {
        return std::abs(m_rects.at(a).center().y() - centre) < std::abs(m_rects.at(b).center().y() - centre);
    });
    // Rows that scrolled away lose their place: only what is wanted now is queued.
    m_queue = wanted;
    // Keep memory bounded: forget images far from the viewport, and those of
    // a size the cards no longer have.
    QSet<QString> near;
    const auto [from, to] = keptBand();
    for (int row = std::max(0, firstRowAtOrBelow(from) - m_columnCount);
         row < m_rects.size() && m_rects.at(row).top() <= to; ++row)
        if (!m_rects.at(row).isNull() && m_model->entry(row).kind == LibraryGridModel::Kind::card)
            near.insert(preparedId(row));
    // erase returns the next iterator; advancing one that has just been erased would be invalid.
    for (auto it = m_prepared.begin(); it != m_prepared.end();)
        it = near.contains(it.key()) ? std::next(it) : m_prepared.erase(it);
    pump();
}

void LibraryGridView::pump()
{
    while (m_inFlight.size() < requestsInFlight && !m_queue.isEmpty()) {
        const int row = m_queue.takeFirst();
        const store::Screenshot &shot = m_model->screenshot(row);
        const QString key = shot.contentHash;
        const QString id = preparedId(row);
        const QSize size = thumbnailTarget(row);
        const qreal radius = design::Radius::thumbnail * viewport()->devicePixelRatioF();
        // Marked before the request starts, so a pass that runs meanwhile does not queue the same
        // picture again.
        m_inFlight.insert(id);
        std::weak_ptr<bool> alive = m_alive;
        QPointer<LibraryGridView> self(this);
        // Scaling and cropping run on a worker thread. The size and radius are captured by value
        // there, because the widget may not be used outside its own thread.
        const QFuture<QImage> made = m_cache->thumbnail(shot.url(), key, thumbnailPixels)
                                         .then(QtFuture::Launch::Async, [size, radius](const QImage &image) {
                                             return prepareThumbnail(image, size, radius);
                                         });
        // The callback takes the key and id, not the row or the screenshot, since a model reset
        // can replace both before the picture is done.
        platform::whenDone(made, this, [self, alive, key, id](const QFuture<QImage> &done) {
            const std::optional<QImage> result = platform::resultOf(done);
            if (alive.expired() || !self || !result)
                return;
            const QImage &prepared = *result;
            self->m_inFlight.remove(id);
            // Cards with the same content share one picture: every one of
            // them near the viewport is painted again, not only the one
            // that asked (which may have scrolled away or gone meanwhile).
            const QList<int> showing = self->rowsNearShowing(id);
            // A failure is kept by content hash without the size, so it also holds for other card
            // sizes. A picture that no card near the viewport needs any more is dropped instead of
            // stored.
            if (prepared.isNull())
                self->m_failed.insert(key);
            else if (!showing.isEmpty())
                self->m_prepared.insert(id, prepared);
            for (const int shown : showing)
                self->viewport()->update(self->visualRect(shown));
            // The finished request has freed a place, which the next queued row takes.
            self->pump();
            // The last request to finish asks for one more pass, to find what has come into range
            // since. A pass that wants nothing starts no request, so the chain ends there.
            if (self->m_queue.isEmpty() && self->m_inFlight.isEmpty())
                self->scheduleThumbnails();
        });
    }
}

void LibraryGridView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    // Another button records no row, so a drag cannot start from it. The click is reported on the
    // press, which means the card is selected before a drag of it begins.
    m_pressRow = event->button() == Qt::LeftButton ? rowAt(m_pressPos) : -1;
    if (m_pressRow >= 0) {
        setFocus(Qt::MouseFocusReason);
        Q_EMIT clicked(m_pressRow);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LibraryGridView::mouseMoveEvent(QMouseEvent *event)
{
    // Small movements below the system's drag distance still count as a click.
    if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressRow;
    // Cleared before the drag runs, so later move events of the same press do not start a second
    // one.
    m_pressRow = -1;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(m_model->screenshot(row)));
    const QImage thumb = thumbnailFor(row);
    // The drag works without a picture too, when the thumbnail has not been prepared yet.
    if (!thumb.isNull())
        drag->setPixmap(
            QPixmap::fromImage(thumb.scaled(LibraryMetrics::dragPicture, LibraryMetrics::dragPicture,
                                            Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Offering just the copy action keeps a drop target from treating the drag as a move of the
    // file.
    drag->exec(Qt::CopyAction);
}

QMimeData *LibraryGridView::dragData(const store::Screenshot &shot)
{
    return screenshotMimeData(shot.path);
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so clicked is
// emitted once for the pair.
void LibraryGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(row);
}

void LibraryGridView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key names no point: the menu is the selected card's, shown
        // over it (or inside the grid while it is scrolled away), never that
        // of whichever card lies under the middle of the grid.
        if (m_selectedRow < 0)
            return;
        const QRect area = viewport()->rect();
        const QPoint centre = visualRect(m_selectedRow).center();
        // A card whose centre lies 200 above the viewport gets its menu at the top edge, y 0.
        const QPoint at(std::clamp(centre.x(), area.left(), area.right()),
                        std::clamp(centre.y(), area.top(), area.bottom()));
        Q_EMIT contextMenuRequested(m_selectedRow, viewport()->mapToGlobal(at));
        return;
    }
    // The menu belongs to the card under the pointer, which need not be the selected one; the
    // selection is left as it is.
    const int row = rowAt(event->pos());
    if (row >= 0)
        Q_EMIT contextMenuRequested(row, event->globalPos());
}

void LibraryGridView::keyPressEvent(QKeyEvent *event)
{
    // The owner's handler comes first, so it can take keys that the scroll area would otherwise
    // use.
    if (m_keyHandler && m_keyHandler(event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The scroll area would scroll on an arrow key. Ignoring it keeps the grid still when the
        // selection cannot move further, and lets the parent widget have the key.
        event->ignore();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace screens
