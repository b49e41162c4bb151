#pragma once

#include <QIcon>

class QColor;
class QPainter;
class QRectF;

// The app's own icon, kept with the art in the program's resources (drawn by
// tools/art/appicon.py). Main thread only.
namespace design {

// The icon, drawn for each of the theme's sizes, for windows and dialogs.
QIcon appIcon();
// Its one-colour cloud (the symbolic icon), for the tray: `color` fills it.
void paintAppSymbol(QPainter &painter, const QRectF &rect, const QColor &color);

} // namespace design
