#pragma once

#include <QList>
#include <QWidget>

namespace screens {

// The rows of the batch preview, one below the other at one height, placed
// by hand rather than by a layout: a change inside one row then stays in that
// row, where a layout over thousands of rows would measure every one again.
class BatchRowColumn : public QWidget {
    Q_OBJECT

public:
    explicit BatchRowColumn(QWidget *parent = nullptr);

    // Takes these rows (children of this column) in this order, each at
    // `rowHeight`; the rows it held before are no longer placed.
    void setRows(const QList<QWidget *> &rows, int rowHeight);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<QWidget *> m_rows;
    int m_rowHeight = 0;
};

} // namespace screens
