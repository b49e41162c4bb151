#pragma once

#include <QRect>

class QWidget;

namespace screens {

// A frame of `size` (shrunk to fit `available`) centred over `owner`, then
// moved inside `available`.
QRect placementOver(const QSize &size, const QRect &owner, const QRect &available);

// Places `window`, at its present size, centred over `owner` (or, without
// one, over the free area of the screen under the pointer) and inside that
// screen's free area.
void placeCentredOver(QWidget &window, const QWidget *owner);

// Makes `window` transient for its parent's window and places it, at its
// present size, centred over that window and inside the screen's free area.
// Does nothing while the owner is hidden.
void placeOverOwner(QWidget &window);

} // namespace screens
