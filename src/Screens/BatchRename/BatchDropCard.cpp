#include "Screens/BatchRename/BatchDropCard.h"

#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/Library/LibraryPalette.h"
#include "Screens/Library/LibrarySymbols.h"
#include "Screens/Library/LibraryTexts.h"

#include <QDragEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace screens {

BatchDropCard::BatchDropCard(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_prompt(new QLabel(this)),
      m_choose(new QPushButton(texts::batchChooseFolder.toString(), this))
{
    setAcceptDrops(true);
    setMaximumWidth(440);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    m_icon->setAlignment(Qt::AlignCenter);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setFont(LibraryPalette::headline());
    layout->addWidget(m_icon);
    layout->addWidget(m_prompt);
    layout->addWidget(m_choose, 0, Qt::AlignCenter);
    m_choose->setDefault(true);
    connect(m_choose, &QPushButton::clicked, this, &BatchDropCard::chooseFolder);
    setTargeted(false);
}

QString BatchDropCard::prompt() const
{
    return m_prompt->text();
}

void BatchDropCard::setTargeted(bool targeted)
{
    m_targeted = targeted;
    const LibraryPalette p = LibraryPalette::resolve(this);
    m_prompt->setText((targeted ? texts::batchDropTargeted : texts::batchDropHere).toString());
    m_icon->setPixmap(symbolPixmap(targeted ? QStringLiteral("arrow.down.circle.fill")
                                            : QStringLiteral("folder.badge.plus"),
                                   34, p.accent));
    QPalette pal = m_prompt->palette();
    pal.setColor(QPalette::WindowText, p.ink);
    m_prompt->setPalette(pal);
    update();
}

void BatchDropCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const LibraryPalette p = LibraryPalette::resolve(this);
    QPainterPath path;
    const qreal width = m_targeted ? 2 : 1.2;
    path.addRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
    painter.setOpacity(m_targeted ? 1.0 : 0.7);
    painter.fillPath(path, p.raised);
    painter.setOpacity(1.0);
    QPen pen(m_targeted ? p.accent : p.tertiary, width);
    pen.setDashPattern({7 / width, 5 / width});
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawPath(path);
}

std::optional<Qt::DropAction> BatchDropCard::takenAction(Qt::DropActions offered)
{
    // A drop taken as a move tells the source it may delete its files; the
    // batch only reads them, so it asks for a copy, or a link where the
    // source offers no copy, and refuses a drag that can only move.
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return std::nullopt;
}

bool BatchDropCard::take(QDropEvent *event)
{
    const std::optional<Qt::DropAction> action = takenAction(event->possibleActions());
    if (!action || BatchRenameView::localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(*action);
    event->accept();
    return true;
}

void BatchDropCard::dragEnterEvent(QDragEnterEvent *event)
{
    if (take(event))
        setTargeted(true);
}

void BatchDropCard::dragMoveEvent(QDragMoveEvent *event)
{
    take(event);
}

void BatchDropCard::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setTargeted(false);
}

void BatchDropCard::dropEvent(QDropEvent *event)
{
    setTargeted(false);
    if (take(event))
        Q_EMIT dropped(BatchRenameView::localFiles(event->mimeData()));
}

void BatchDropCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setTargeted(m_targeted);
}

} // namespace screens
