#include "Screens/Onboarding/OnboardingStage.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Onboarding/OnboardingMetrics.h"
#include "Screens/Onboarding/OnboardingView.h"

#include <QGridLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace screens {

namespace {

const QColor kShadow = design::withOpacity(design::PlimColor::shadow, design::Shadows::stageCard.opacity);
constexpr double kShadowRadius = design::Shadows::stageCard.blur;
constexpr double kShadowDrop = design::Shadows::stageCard.drop;
// A shadow's radius is twice its Gaussian's standard deviation, as for the
// capsule's; the blur is cut off where the curve has all but vanished.
constexpr double kSigma = kShadowRadius / 2;
constexpr double kReach = 3 * kSigma;
// The shadow holds nothing finer than its blur, so it is blurred at a
// quarter of the resolution and scaled up smoothly.
constexpr int kCoarse = 4;

// One pass of a Gaussian along rows (step 1) or columns (step = width).
void blurPass(std::vector<float> &values, int lines, int length, int along, int across, double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * reach + 1));
    float total = 0;
    for (int i = -reach; i <= reach; ++i)
        total += kernel[size_t(i + reach)] = float(std::exp(-i * i / (2 * sigma * sigma)));
    for (float &weight : kernel)
        weight /= total;
    std::vector<float> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        float *start = values.data() + size_t(l) * size_t(across);
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = start[size_t(i) * size_t(along)];
        for (int i = 0; i < length; ++i) {
            float sum = 0;
            for (int k = std::max(-reach, -i); k <= std::min(reach, length - 1 - i); ++k)
                sum += kernel[size_t(k + reach)] * line[size_t(i + k)];
            start[size_t(i) * size_t(along)] = sum;
        }
    }
}

} // namespace

OnboardingStage::OnboardingStage(OnboardingBackend &backend, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    const int margin = int(design::Spacing::xl);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The stage's own finish does nothing: the root follows onboardingDone.
    m_card = new OnboardingView(backend, {}, this);
    layout->addWidget(m_card, 0, 0, Qt::AlignCenter);
}

void OnboardingStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card keeps its backdrop round it while there is room; on a window
    // smaller than the stage the backdrop gives way to the card first.
    const QSize card = OnboardingMetrics::cardSize;
    const auto margin = [](int room, int needed) {
        return int(std::clamp((room - needed) / 2.0, design::Spacing::sm, design::Spacing::xl));
    };
    const int across = margin(width(), card.width());
    const int down = margin(height(), card.height());
    layout()->setContentsMargins(across, down, across, down);
}

QImage OnboardingStage::cardShadow(QSizeF card, double pixelRatio) const
{
    if (!m_shadow.isNull() && m_shadowCard == card && m_shadow.devicePixelRatio() == pixelRatio)
        return m_shadow;
    const QSizeF logical = card + QSizeF(2 * kReach, 2 * kReach);
    const QSize device(int(std::ceil(logical.width() * pixelRatio)),
                       int(std::ceil(logical.height() * pixelRatio)));
    const int width = (device.width() + kCoarse - 1) / kCoarse;
    const int height = (device.height() + kCoarse - 1) / kCoarse;
    const double scale = pixelRatio / kCoarse;

    QImage silhouette(width, height, QImage::Format_Alpha8);
    silhouette.fill(0);
    {
        QPainter p(&silhouette);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.fillPath(design::roundedRect(QRectF(QPointF(kReach, kReach), card), design::Radius::panel),
                   Qt::black);
    }
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * size_t(width) + size_t(x)] = silhouette.constScanLine(y)[x] / 255.0f;
    blurPass(alpha, height, width, 1, width, kSigma * scale);
    blurPass(alpha, width, height, width, 1, kSigma * scale);
    QImage coarse(width, height, QImage::Format_Alpha8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            coarse.scanLine(y)[x] = uchar(std::lround(alpha[size_t(y) * size_t(width) + size_t(x)] * 255));

    QImage mask(device, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, width * kCoarse, height * kCoarse), coarse);
    }
    QImage shadow(device, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < device.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < device.width(); ++x) {
            const double a = mask.constScanLine(y)[x] / 255.0 * kShadow.alphaF();
            row[x] = qRgba(int(std::lround(kShadow.red() * a)), int(std::lround(kShadow.green() * a)),
                           int(std::lround(kShadow.blue() * a)), int(std::lround(255 * a)));
        }
    }
    shadow.setDevicePixelRatio(pixelRatio);
    m_shadow = shadow;
    m_shadowCard = card;
    return m_shadow;
}

void OnboardingStage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    design::AtmosphereBackground::paint(p, rect(), design::AtmosphereBackground::Intensity::full, look);
    // The card's silhouette blurred, a little below it; made once per size.
    const QRectF card = m_card->geometry();
    p.drawImage(card.topLeft() + QPointF(-kReach, -kReach + kShadowDrop),
                cardShadow(card.size(), devicePixelRatioF()));
}

} // namespace screens
