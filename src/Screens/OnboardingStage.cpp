#include "Screens/OnboardingStage.h"

#include "DesignSystem/Glass.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/OnboardingView.h"

#include <QGridLayout>
#include <QPainter>
#include <QRadialGradient>

namespace screens {

namespace {

constexpr QSize kStageMinimum{720, 540};
const QColor kShadow = design::rgb(60, 50, 140, 0.22);
constexpr double kShadowRadius = 34;
constexpr double kShadowDrop = 18;

// The painted backdrop: soft colour fields on paper, or a night gradient
// with a violet glow in the dark.
void paintBackdrop(QPainter &p, const QRectF &area, bool dark)
{
    if (dark) {
        QLinearGradient night(area.topLeft(), area.bottomLeft());
        night.setColorAt(0, design::PlimColor::nightTop);
        night.setColorAt(1, design::PlimColor::nightBottom);
        p.fillRect(area, night);
    } else {
        p.fillRect(area, design::PlimColor::paper);
    }
    const double reach = std::max(area.width(), area.height()) * 0.6;
    const QList<std::pair<QPointF, QColor>> fields =
        dark ? QList<std::pair<QPointF, QColor>>{{area.topLeft() +
                                                      QPointF(area.width() * 0.2, area.height() * 0.15),
                                                  design::withOpacity(design::PlimColor::violet, 0.35)},
                                                 {area.bottomRight() -
                                                      QPointF(area.width() * 0.15, area.height() * 0.1),
                                                  design::withOpacity(design::PlimColor::cyan, 0.12)}}
             : QList<std::pair<QPointF, QColor>>{
                   {area.topLeft() + QPointF(area.width() * 0.15, area.height() * 0.2),
                    design::PlimColor::lavender},
                   {area.topRight() + QPointF(-area.width() * 0.1, area.height() * 0.25),
                    design::PlimColor::peach},
                   {area.bottomLeft() + QPointF(area.width() * 0.45, -area.height() * 0.05),
                    design::PlimColor::mint}};
    for (const auto &[centre, color] : fields) {
        QRadialGradient glow(centre, reach);
        glow.setColorAt(0, color);
        glow.setColorAt(1, design::withOpacity(color, 0));
        p.fillRect(area, glow);
    }
}

} // namespace

OnboardingStage::OnboardingStage(OnboardingBackend &backend, QWidget *parent) : QWidget(parent)
{
    setMinimumSize(kStageMinimum);
    auto *layout = new QGridLayout(this);
    const int margin = int(design::Spacing::xl);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The stage's own finish does nothing: the root follows onboardingDone.
    m_card = new OnboardingView(backend, {}, this);
    layout->addWidget(m_card, 0, 0, Qt::AlignCenter);
}

void OnboardingStage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    paintBackdrop(p, rect(), look.isDark());
    // A soft shadow under the card: rings that fade out over its radius.
    const QRectF card = QRectF(m_card->geometry()).translated(0, kShadowDrop);
    const int rings = 12;
    for (int i = rings; i >= 1; --i) {
        const double spread = kShadowRadius * i / rings;
        const double alpha = kShadow.alphaF() * (1.0 - double(i) / (rings + 1)) / rings * 2.2;
        p.fillPath(design::roundedRect(card.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                       design::Radius::panel + spread / 2),
                   design::withOpacity(kShadow, alpha));
    }
}

} // namespace screens
