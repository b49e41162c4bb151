/*
 * Decides when a control shows its focus ring, from its own focus and its window's keyboard mark,
 * and supplies the ring's pen.
 */
#include "DesignSystem/FocusRing.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QWidget>

namespace design {

bool showsFocusRing(const QWidget &control)
{
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QPen focusRingPen(const ResolvedAppearance &look)
{
    return QPen(look.color(PlimColor::accent), Stroke::focusRing);
}

} // namespace design
