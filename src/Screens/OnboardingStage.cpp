/*
 * Centres the guide's card in a grid and paints what lies behind it. Qt draws a parent before its
 * children, so the backdrop comes first, then the shadow, then the card on top. The shadow is
 * placed from the card's current geometry at each paint.
 */
#include "Screens/OnboardingStage.h"

#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"
#include "Screens/OnboardingView.h"

#include <QGridLayout>
#include <QPainter>

namespace screens {

namespace {

constexpr QSize kStageMinimum{720, 540};
const QColor kShadow = design::rgb(60, 50, 140, 0.22);
constexpr double kShadowRadius = 34;
constexpr double kShadowDrop = 18;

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
    design::AtmosphereBackground::paint(p, rect(), design::AtmosphereBackground::Intensity::full, look);
    // A soft shadow under the card: rings that fade out over its radius.
    const QRectF card = QRectF(m_card->geometry()).translated(0, kShadowDrop);
    const int rings = 12;
    // Rings are filled from the widest inwards and overlap, so opacity builds up towards the card.
    // Ring 12 has spread 34, reaching 17 past each edge at alpha of about 0.003; ring 1 reaches
    // about 1.4 at about 0.037.
    for (int i = rings; i >= 1; --i) {
        const double spread = kShadowRadius * i / rings;
        const double alpha = kShadow.alphaF() * (1.0 - double(i) / (rings + 1)) / rings * 2.2;
        p.fillPath(design::roundedRect(card.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                       design::Radius::panel + spread / 2),
                   design::withOpacity(kShadow, alpha));
    }
}

} // namespace screens
