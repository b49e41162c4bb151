#include "Screens/BatchRename/BatchRowColumn.h"

#include "DesignSystem/Tokens.h"

namespace screens {

namespace {
constexpr int kMargin = int(design::Spacing::xs);
constexpr int kGap = 2;
} // namespace

BatchRowColumn::BatchRowColumn(QWidget *parent) : QWidget(parent)
{
    // Never shorter than its rows, so the scroll area scrolls them all.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void BatchRowColumn::setRows(const QList<QWidget *> &rows, int rowHeight)
{
    m_rows = rows;
    m_rowHeight = rowHeight;
    for (QWidget *row : m_rows)
        row->setFixedHeight(rowHeight);
    place();
    updateGeometry();
}

QSize BatchRowColumn::sizeHint() const
{
    const int count = int(m_rows.size());
    const int height = count == 0 ? 0 : count * m_rowHeight + (count - 1) * kGap;
    const int width = m_rows.isEmpty() ? 0 : m_rows.constFirst()->minimumSizeHint().width();
    return {width + 2 * kMargin, height + 2 * kMargin};
}

QSize BatchRowColumn::minimumSizeHint() const
{
    return sizeHint();
}

void BatchRowColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void BatchRowColumn::place()
{
    const int width = std::max(0, this->width() - 2 * kMargin);
    int y = kMargin;
    for (QWidget *row : std::as_const(m_rows)) {
        row->setGeometry(kMargin, y, width, m_rowHeight);
        y += m_rowHeight + kGap;
    }
}

} // namespace screens
