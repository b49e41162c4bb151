#include "Screens/BatchRename/BatchRowColumn.h"

#include "DesignSystem/Tokens.h"

namespace screens {

namespace {
constexpr int kMargin = int(design::Spacing::xs);
constexpr int kGap = int(design::Spacing::xxs);
} // namespace

BatchRowColumn::BatchRowColumn(QWidget *parent) : QWidget(parent)
{
    // Never shorter than its rows, so the scroll area scrolls them all.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QWidget *BatchRowColumn::holderFor(qsizetype index)
{
    const qsizetype block = index / rowsPerBlock;
    while (m_blocks.size() <= block) {
        auto *holder = new QWidget(this);
        holder->show();
        m_blocks.append(holder);
    }
    return m_blocks.at(block);
}

void BatchRowColumn::setRows(const QList<QWidget *> &rows, int rowHeight)
{
    m_rows = rows;
    m_rowHeight = rowHeight;
    const qsizetype needed = (rows.size() + rowsPerBlock - 1) / rowsPerBlock;
    while (m_blocks.size() > needed)
        delete m_blocks.takeLast();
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
    const int step = m_rowHeight + kGap;
    for (qsizetype b = 0; b < m_blocks.size(); ++b) {
        const qsizetype first = b * rowsPerBlock;
        const qsizetype count = std::min<qsizetype>(rowsPerBlock, m_rows.size() - first);
        m_blocks.at(b)->setGeometry(kMargin, kMargin + int(first) * step, width,
                                    std::max(0, int(count) * step - kGap));
        for (qsizetype i = 0; i < count; ++i)
            m_rows.at(first + i)->setGeometry(0, int(i) * step, width, m_rowHeight);
    }
}

} // namespace screens
