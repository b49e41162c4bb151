#include "Screens/Library/QuickLookWindow.h"

#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"
#include "Platform/WhenDone.h"
#include "Platform/WindowHints.h"
#include "Screens/Library/LibraryMetrics.h"
#include "Screens/Library/LibraryTexts.h"
#include "Screens/Shared/OwnedWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace screens {

// A dialog-type window: X window managers keep only those (not plain
// windows) transient for their owner and above it.
QuickLookWindow::QuickLookWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(LibraryMetrics::quickLookSize);
    setMinimumSize(LibraryMetrics::quickLookMinSize);
}

QuickLookWindow::~QuickLookWindow()
{
    ++*m_generation;
}

void QuickLookWindow::showFile(const QUrl &file)
{
    if (file != m_file || !m_loaded) {
        m_file = file;
        m_image = {};
        m_loaded = false;
        setWindowTitle(QFileInfo(file.toLocalFile()).fileName());
        const int generation = ++*m_generation;
        std::weak_ptr<int> current = m_generation;
        QPointer<QuickLookWindow> self(this);
        const QString path = file.toLocalFile();
        const QFuture<QImage> read = QtConcurrent::run([path] {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            return reader.read();
        });
        platform::whenDone(read, this, [self, current, generation](const QFuture<QImage> &done) {
            const auto live = current.lock();
            if (!self || !live || *live != generation)
                return;
            self->m_image = platform::resultOf(done).value_or(QImage());
            self->m_loaded = true;
            self->update();
        });
    }
    if (!isVisible()) {
        placeOverOwner(*this);
        show();
    }
    raise();
    activateWindow();
    update();
}

void QuickLookWindow::showEvent(QShowEvent *event)
{
    // A preview is part of the library window: no entry of its own in a
    // panel's task list or a pager. Asked before every mapping, as a window
    // manager forgets it when the window is hidden.
    platform::windowhints::keepOutOfTaskbar(windowHandle());
    QWidget::showEvent(event);
}

void QuickLookWindow::dismiss()
{
    m_closingByCode = true;
    close();
    m_closingByCode = false;
}

void QuickLookWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const design::Look p = design::Look::of(this);
    painter.fillRect(rect(), p.windowBackground);
    if (m_image.isNull()) {
        painter.setPen(p.secondary);
        painter.drawText(rect(), Qt::AlignCenter, windowTitle());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int margin = int(design::Spacing::lg);
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    QSize size = m_image.size();
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.center().x() - size.width() / 2 + 1, area.center().y() - size.height() / 2 + 1,
                       size.width(), size.height());
    painter.drawImage(target, m_image);
}

void QuickLookWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        // A held Space that opened the window repeats into it: only a fresh
        // press closes it, or it would flicker open and shut. X sends a repeat
        // as a release and a press with one timestamp, which Qt does not
        // always mark as a repeat when busy, so the timestamps are compared too.
        if (!event->isAutoRepeat() && (event->timestamp() == 0 || event->timestamp() != m_lastRelease))
            close();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        Q_EMIT stepRequested(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        Q_EMIT stepRequested(1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QuickLookWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape)
        m_lastRelease = event->timestamp();
    QWidget::keyReleaseEvent(event);
}

void QuickLookWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!m_closingByCode)
        Q_EMIT closedByUser();
}

} // namespace screens
