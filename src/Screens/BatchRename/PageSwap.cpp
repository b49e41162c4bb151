#include "Screens/BatchRename/PageSwap.h"

#include "DesignSystem/ResolvedAppearance.h"
#include "Screens/Shared/ScaledPicture.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace screens {

namespace {

// The page alone, on a clear picture. A plain grab() would paint the window's
// colour under it, which hides the backdrop for the whole swap and lets it
// reappear at once when the swap ends.
QPixmap pagePicture(QWidget *pages)
{
    const qreal ratio = pages->devicePixelRatioF();
    QPixmap picture(pages->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    pages->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

} // namespace

PageSwap::PageSwap(QWidget *host, QRect pagesArea, QPixmap before, QPixmap after, double leavingScale,
                   double comingScale, PaintBackdrop backdrop)
    : QWidget(host), m_pagesArea(pagesArea), m_before(std::move(before)), m_after(std::move(after)),
      m_leavingScale(leavingScale), m_comingScale(comingScale), m_backdrop(std::move(backdrop))
{
    setObjectName(QStringLiteral("pageSwap"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It covers every pixel with the backdrop, so nothing under it is drawn
    // again for each frame.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(m_backdrop));
    setGeometry(host->rect());
    // The backdrop stays still for the whole swap: painted once, then copied.
    if (m_backdrop) {
        m_backdropPicture = QPixmap(size() * devicePixelRatioF());
        m_backdropPicture.setDevicePixelRatio(devicePixelRatioF());
        m_backdropPicture.fill(Qt::transparent);
        QPainter painter(&m_backdropPicture);
        m_backdrop(painter, QRectF(rect()));
    }
    connect(&m_animator, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_animator, &design::Animator::finished, this, [this] {
        hide();
        deleteLater();
    });
}

PageSwap *PageSwap::run(QWidget *host, QWidget *pages, double leavingScale, double comingScale,
                        const design::Animation &animation, PaintBackdrop backdrop,
                        const std::function<void()> &change)
{
    if (!host || !pages || !host->isVisible() || design::timeScale() <= 0) {
        change();
        return nullptr;
    }
    // A swap still running ends where it was going; this one starts from there.
    for (PageSwap *running : host->findChildren<PageSwap *>(Qt::FindDirectChildrenOnly))
        delete running;
    QPixmap before = pagePicture(pages);
    change();
    if (QLayout *layout = pages->layout())
        layout->activate();
    QPixmap after = pagePicture(pages);
    auto *swap = new PageSwap(host, pages->geometry(), std::move(before), std::move(after), leavingScale,
                              comingScale, std::move(backdrop));
    swap->show();
    swap->raise();
    swap->m_animator.start(animation, 0, 1);
    return swap;
}

bool PageSwap::event(QEvent *event)
{
    if (event->type() == design::appearanceChangeEvent())
        m_animator.finishNow();
    return QWidget::event(event);
}

void PageSwap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The live page below already shows the end state: cover it.
    painter.drawPixmap(0, 0, m_backdropPicture);
    const double p = m_animator.value();
    const double fade = std::clamp(p, 0.0, 1.0);
    const QRectF area(m_pagesArea);
    paintScaled(painter, m_before, area, 1 + (m_leavingScale - 1) * p, 1 - fade);
    paintScaled(painter, m_after, area, m_comingScale + (1 - m_comingScale) * p, fade);
}

} // namespace screens
