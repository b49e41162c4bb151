#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace screens {

// The desktop icon that stands for one of the symbol names the screens use
// ("folder", "clock", …); a generic image for a name not known here.
QString desktopIconName(const QString &symbol);
// The symbol as an icon from the desktop's theme.
QIcon symbolIcon(const QString &symbol);
// The symbol drawn `size` pixels square in one colour: from the design's
// symbol set, else the desktop theme's stand-in; a filled circle without either.
QPixmap symbolPixmap(const QString &symbol, int size, const QColor &color);

} // namespace screens
