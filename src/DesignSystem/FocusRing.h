#pragma once

#include <QPen>

class QWidget;

namespace design {

struct ResolvedAppearance;

// Whether a custom control draws its focus ring now. One rule for all of
// them: a ring marks a focus reached from the keyboard, and only that. Qt
// marks a window once Tab, Backtab or a shortcut has moved its focus; a
// click, or a screen handing a control the focus itself, leaves no ring.
//
// The default button is why the rule reads "reached", not "held": a page
// gives its default button the focus from the start, so that Return and
// Space act on it, and a ring there before the user touched the keyboard
// would mark a choice the user never made. Its ring shows once the keyboard
// moves. Text fields keep the platform's way and show their focus however it
// came (the caret lives there); the application style draws theirs.
bool showsFocusRing(const QWidget &control);

// The ring's line: the accent, Stroke::focusRing wide.
QPen focusRingPen(const ResolvedAppearance &look);

} // namespace design
