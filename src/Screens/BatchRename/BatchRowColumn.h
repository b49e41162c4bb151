#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace screens {

// The rows of the batch preview, one below the other at one height, placed
// by hand rather than by a layout: a change inside one row then stays in that
// row, where a layout over thousands of rows would measure every one again.
// A row is made only when it comes into or near the scroll area's view, so a
// pile of thousands opens at once and scrolls by making the few rows that
// come in.
// The rows sit in blocks of a hundred, since Qt looks at all of a widget's
// siblings whenever one is shown or drawn: thousands of rows side by side
// would make each of those steps cost the whole pile.
class BatchRowColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowsPerBlock = 100;
    // Makes the row at `index` in `holder` (not yet shown).
    using RowMaker = std::function<QWidget *(qsizetype index, QWidget *holder)>;

    explicit BatchRowColumn(QWidget *parent = nullptr);

    void setRowMaker(RowMaker maker) { m_maker = std::move(maker); }
    // Drops every row made and takes `count` rows of `rowHeight`; those in
    // or near the view are made at once, the rest as they come near it.
    void setRows(qsizetype count, int rowHeight);
    qsizetype rowCount() const { return m_rows.size(); }
    // The row at `index` when it was made, else none.
    QWidget *madeRow(qsizetype index) const { return m_rows.value(index); }
    // The row at `index`, made now when it was not.
    QWidget *row(qsizetype index);
    // Where the row at `index` lies in the column.
    QRect rowRect(qsizetype index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QWidget *holderFor(qsizetype index);
    // Makes the rows the view shows now, and those half a view above and
    // below it soon after.
    void makeRowsInView();
    void makeRowsNearby();
    QRect viewRect() const;
    // The first and last row between two heights of the column.
    std::pair<qsizetype, qsizetype> rowsWithin(int top, int bottom) const;
    void placeRow(qsizetype index);

    static constexpr int rowsPerTurn = 4;

    RowMaker m_maker;
    QTimer m_nearby;
    QList<QWidget *> m_blocks;
    QList<QWidget *> m_rows;
    int m_rowHeight = 0;
    QWidget *m_watched = nullptr;
};

} // namespace screens
