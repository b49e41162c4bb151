/*
 * Places rows of one height by arithmetic and creates their widgets lazily, as the view reaches
 * them. Scrolling moves the column, and that, a resize of either the column or its parent, and
 * setRows all lead to makeRowsInView. It makes the visible rows at once and starts a timer that
 * adds neighbours a few per turn. Rows and the blocks that parent them are kept by index and stay
 * null until made, so setRowMaker has to come before setRows for the first rows to appear.
 */
#include "Screens/BatchRename/BatchRowColumn.h"

#include "DesignSystem/Tokens.h"

#include <QEvent>

namespace screens {

namespace {
constexpr int kMargin = int(design::Spacing::xs);
constexpr int kGap = int(design::Spacing::xxs);
} // namespace

BatchRowColumn::BatchRowColumn(QWidget *parent) : QWidget(parent)
{
    // Never shorter than its rows, so the scroll area scrolls them all.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_nearby.setSingleShot(true);
    m_nearby.setInterval(0);
    connect(&m_nearby, &QTimer::timeout, this, &BatchRowColumn::makeRowsNearby);
}

// Takes an index that row() has already checked. With 250 rows, index 225 falls in block 2, whose
// first row is 200 and which holds the remaining 50; its height leaves out the gap after its last
// row.
QWidget *BatchRowColumn::holderFor(qsizetype index)
{
    const qsizetype block = index / rowsPerBlock;
    while (m_blocks.size() <= block)
        m_blocks.append(nullptr);
    if (!m_blocks.at(block)) {
        auto *holder = new QWidget(this);
        const qsizetype first = block * rowsPerBlock;
        const qsizetype count = std::min<qsizetype>(rowsPerBlock, m_rows.size() - first);
        const int step = m_rowHeight + kGap;
        holder->setGeometry(kMargin, kMargin + int(first) * step, std::max(0, width() - 2 * kMargin),
                            std::max(0, int(count) * step - kGap));
        holder->show();
        m_blocks[block] = holder;
    }
    return m_blocks.at(block);
}

void BatchRowColumn::setRows(qsizetype count, int rowHeight)
{
    // Row pointers handed out earlier dangle from here on, and so do those in m_rows until it is
    // replaced below.
    qDeleteAll(m_blocks); // the rows with them
    m_blocks.clear();
    m_rows = QList<QWidget *>(count, nullptr);
    m_rowHeight = rowHeight;
    updateGeometry();
    makeRowsInView();
}

QWidget *BatchRowColumn::row(qsizetype index)
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    if (!m_rows.at(index) && m_maker) {
        QWidget *made = m_maker(index, holderFor(index));
        // Stored before placeRow, which reads the widget back from m_rows.
        m_rows[index] = made;
        placeRow(index);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        made->show();
    }
    return m_rows.at(index);
}

QRect BatchRowColumn::rowRect(qsizetype index) const
{
    const int step = m_rowHeight + kGap;
    return {kMargin, kMargin + int(index) * step, std::max(0, width() - 2 * kMargin), m_rowHeight};
}

// Positions are relative to the block: row 205 lies 5 steps down in block 2, which itself starts
// 200 steps below the margin, so it matches rowRect(205).
void BatchRowColumn::placeRow(qsizetype index)
{
    const int step = m_rowHeight + kGap;
    const int width = std::max(0, this->width() - 2 * kMargin);
    m_rows.at(index)->setGeometry(0, int(index % rowsPerBlock) * step, width, m_rowHeight);
}

// With a step of 50, heights 120 to 380 below the margin give rows 2 to 7. A gap counts with the
// row above it. A range beyond the last row gives first > last, so the callers' loops do nothing.
std::pair<qsizetype, qsizetype> BatchRowColumn::rowsWithin(int top, int bottom) const
{
    const int step = m_rowHeight + kGap;
    return {std::max<qsizetype>(0, (top - kMargin) / step),
            std::min<qsizetype>(m_rows.size() - 1, (bottom - kMargin) / step)};
}

// Scrolled down by 300, the column sits at y = -300 in its parent, and the rectangle's top is 300.
QRect BatchRowColumn::viewRect() const
{
    // What the scroll area's view shows of the column; all of it without one.
    if (QWidget *viewport = parentWidget())
        return {mapFrom(viewport, QPoint(0, 0)), viewport->size()};
    return rect();
}

void BatchRowColumn::makeRowsInView()
{
    if (m_rows.isEmpty() || m_rowHeight <= 0)
        return;
    const QRect view = viewRect();
    const auto [first, last] = rowsWithin(view.top(), view.bottom());
    for (qsizetype i = first; i <= last; ++i)
        row(i);
    // The rows half a view above and below follow a few at a time, so a
    // jump costs the rows it shows and later steps find theirs made.
    m_nearby.start();
}

// The view is read anew on each turn, so after further scrolling the work follows the new
// position.
void BatchRowColumn::makeRowsNearby()
{
    if (m_rows.isEmpty() || m_rowHeight <= 0)
        return;
    const QRect view = viewRect();
    const auto [first, last] = rowsWithin(view.top() - view.height() / 2, view.bottom() + view.height() / 2);
    int made = 0;
    for (qsizetype i = first; i <= last && made < rowsPerTurn; ++i) {
        if (!m_rows.at(i)) {
            row(i);
            ++made;
        }
    }
    // Fewer than four made means the loop reached the end of the range, so the timer rests until
    // the next scroll or resize.
    if (made == rowsPerTurn)
        m_nearby.start();
}

// Three rows of 40 give 120 plus two gaps and two margins. The width comes from row 0 alone and
// counts as zero while that row is not made.
QSize BatchRowColumn::sizeHint() const
{
    const int count = int(m_rows.size());
    const int height = count == 0 ? 0 : count * m_rowHeight + (count - 1) * kGap;
    const QWidget *first = m_rows.value(0);
    const int width = first ? first->minimumSizeHint().width() : 0;
    return {width + 2 * kMargin, height + 2 * kMargin};
}

QSize BatchRowColumn::minimumSizeHint() const
{
    return sizeHint();
}

bool BatchRowColumn::event(QEvent *event)
{
    // The scroll area's view: its size decides which rows are in sight.
    if (event->type() == QEvent::ParentChange) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = parentWidget();
        if (m_watched)
            m_watched->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool BatchRowColumn::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view can reveal rows while the column neither moves nor changes size, so its own
    // events would miss it.
    if (watched == m_watched && event->type() == QEvent::Resize)
        makeRowsInView();
    return QWidget::eventFilter(watched, event);
}

void BatchRowColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Just the widths follow the column; heights and vertical positions do not depend on it.
    const int width = std::max(0, this->width() - 2 * kMargin);
    for (QWidget *block : std::as_const(m_blocks))
        if (block)
            block->resize(width, block->height());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i))
            m_rows.at(i)->resize(width, m_rowHeight);
    makeRowsInView();
}

void BatchRowColumn::moveEvent(QMoveEvent *event)
{
    // The scroll area scrolls by moving the column.
    QWidget::moveEvent(event);
    makeRowsInView();
}

} // namespace screens
