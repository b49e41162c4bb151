#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The symbols the screens draw, by the names the screens use, taken from the
// desktop's icon theme.
namespace screens {

// The icon for a symbol name; empty when the theme has none.
QIcon symbolIcon(const QString &symbol);
// The symbol drawn in one colour at `size` logical pixels.
QPixmap symbolPixmap(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio);

} // namespace screens
