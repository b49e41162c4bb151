#pragma once

#include <QList>
#include <QWidget>

namespace screens {

// The rows of the batch preview, one below the other at one height, placed
// by hand rather than by a layout: a change inside one row then stays in that
// row, where a layout over thousands of rows would measure every one again.
// The rows sit in blocks of a hundred, since Qt looks at all of a widget's
// siblings whenever one is shown or drawn: thousands of rows side by side
// would make each of those steps cost the whole pile.
class BatchRowColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowsPerBlock = 100;

    explicit BatchRowColumn(QWidget *parent = nullptr);

    // The widget a row at `index` is to be made in.
    QWidget *holderFor(qsizetype index);
    // Takes these rows (made in holderFor's widgets) in this order, each at
    // `rowHeight`; blocks no row needs any more go.
    void setRows(const QList<QWidget *> &rows, int rowHeight);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<QWidget *> m_blocks;
    QList<QWidget *> m_rows;
    int m_rowHeight = 0;
};

} // namespace screens
