#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// The colours, fonts and symbols these screens draw with, until the design
// system offers them; kept in one place so they can be swapped for its tokens.
namespace screens::look {

// Whether the widget is drawn in a dark appearance (its window colour is dark).
bool isDark(const QWidget *widget);

QColor ink(bool dark);
QColor secondary(bool dark);
QColor accent(bool dark);
QColor hairline(bool dark);
// The fill of small glass controls and cards.
QColor controlFill(bool dark);
// The fill of panes (the popover's surface).
QColor paneFill(bool dark);
// The highlight behind a hovered or selected row: the text colour at 7 %.
QColor rowHighlight(bool dark);
// The naming capsule's fill, the same in both appearances.
QColor capsuleFill();

QFont headline();
QFont body();
QFont callout();
QFont caption();
QFont captionMonospaced();

// The icon for a symbol name; empty when neither the theme nor the fallback has one.
QIcon symbolIcon(const QString &symbol);
// The symbol drawn in one colour at `size` device-independent pixels.
QPixmap symbolPixmap(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio);

} // namespace screens::look
