#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

// Our own art, kept as SVG in the program's resources: named images (the
// mascot's poses, "EmptyCloud", the backdrop art) and the symbol set that
// the screens name with the platform's symbol names ("magnifyingglass",
// "xmark.circle.fill", …). Symbols are drawn in one colour, given at paint
// time; their white parts are cut out. Main thread only.
//
//     design::paintSymbol(painter, QRectF(8, 8, 16, 16), u"magnifyingglass"_qs,
//     look.color(design::SystemColor::secondary));
//     button->setIcon(design::symbolIcon(QStringLiteral("xmark"), look.color(design::PlimColor::ink)));
namespace design {

// Whether the named image exists. Tests may point the lookup at a folder of
// their own (an empty one means no art at all); an empty path restores ours.
bool hasImage(const QString &name);
void setImageFolderForTesting(const QString &folder);
// The named image rendered at `size` logical pixels (aspect kept, centred),
// or a null image when there is none.
QImage renderImage(const QString &name, QSizeF size, qreal devicePixelRatio = 1);
// Draws the named image into `rect`, aspect kept and centred: fitted inside,
// or with KeepAspectRatioByExpanding filling it (clipped). Nothing when missing.
void paintImage(QPainter &painter, const QRectF &rect, const QString &name,
                Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// The symbol names of our set, sorted.
QStringList symbolNames();
bool hasSymbol(const QString &name);
// Draws the symbol in `color` into `rect` (square, centred). A name outside
// our set falls back to the desktop's icon theme; with neither nothing is drawn.
void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);
QIcon symbolIcon(const QString &name, const QColor &color);

} // namespace design
