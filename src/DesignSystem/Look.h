#pragma once

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QColor>
#include <QFont>

class QWidget;

// The design's colours resolved for one appearance, under the names of their
// roles, and the text styles the screens set their labels in. Resolve a look
// where it is needed, at paint or layout time, and never keep one across
// paints: the scheme can change while a window is open.
//
//     const design::Look look = design::Look::of(this);
//     painter.setPen(look.ink);
//     label->setFont(design::Look::caption());
namespace design {

struct Look {
    ResolvedAppearance appearance;
    bool dark = false;
    QColor accent;
    QColor ink;
    QColor secondary;
    QColor tertiary;
    // Placeholders and the faint fill of an idle control.
    QColor quaternary;
    QColor raised;
    QColor surface;
    QColor hairline;
    QColor orange;
    QColor red;
    QColor windowBackground;

    static Look of(const QWidget *widget);
    static Look of(const ResolvedAppearance &appearance);

    static QFont headline();
    static QFont caption();
    static QFont callout();
    // Title 3, or title 2 when `large`, both semibold.
    static QFont title(bool large = false);
};

} // namespace design
