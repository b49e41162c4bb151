/*
 * Draws the app's SVG art in two ways. Images keep their own colours and are rendered through
 * parsed files cached by path, while symbols and the app's cloud become alpha masks that
 * drawTinted() fills with a requested colour. Symbol masks are cached by name and pixel size, so
 * one mask serves any colour. Tests can redirect images to another folder, but symbols and icons
 * come from the program's resources, with the icon theme as the fallback for unknown symbols. The
 * caches are shared and unlocked, so calls belong on one thread.
 */
#include "DesignSystem/Assets.h"
#include "DesignSystem/AppIcon.h"

#include "DesignSystem/Tokens.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSvgRenderer>

#include <cmath>
#include <functional>
#include <memory>

namespace design {
namespace {

// An empty folder means the built-in resources.
QString &imageFolderOverride()
{
    static QString folder;
    return folder;
}

// Returns an empty path for a missing file, which callers take as "no such image".
QString imagePath(const QString &name)
{
    const QString folder =
        imageFolderOverride().isEmpty() ? QStringLiteral(":/assets") : imageFolderOverride();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
    return QFileInfo::exists(path) ? path : QString();
}

QString symbolPath(const QString &name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

QRectF fitted(const QSizeF &content, const QRectF &into, Qt::AspectRatioMode mode = Qt::KeepAspectRatio)
{
    if (content.isEmpty())
        return into;
    // A 200 by 100 drawing in a 50 by 50 square becomes 50 by 25, starting 12.5 below the top.
    // With KeepAspectRatioByExpanding it becomes 100 by 50 and overhangs by 25 on the left and
    // right.
    const QSizeF size = content.scaled(into.size(), mode);
    return QRectF(into.center().x() - size.width() / 2, into.center().y() - size.height() / 2, size.width(),
                  size.height());
}

// Draws a one-colour mask, made at the painter's pixel size, in `color` into `square`.
void drawTinted(QPainter &painter, const QRectF &square, const std::function<QImage(int pixels)> &mask,
                const QColor &color)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounds up, so a width of 17 at ratio 1.25 (21.25) gives a 22-pixel mask. The minimum of 1
    // avoids a null image for an empty square.
    QImage tinted = mask(std::max(1, int(std::ceil(square.width() * ratio))));
    {
        // The inner scope ends this painter before the image is drawn. Painting detaches `tinted`
        // from the cached mask it shares data with, so the cache keeps its uncoloured copy.
        QPainter tint(&tinted);
        // SourceIn keeps the mask's alpha as coverage and takes the colour from the fill; a
        // translucent colour scales that alpha down.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, tinted);
    painter.restore();
}

// The symbol's coverage at one pixel size: black marks opaque, white cut out.
QImage symbolMask(const QString &name, int pixels)
{
    // Each entry has the default cost of 1, so the limit is 400 masks, after which the least
    // recently used are dropped.
    static QCache<QString, QImage> cache(400);
    const QString key = name + QLatin1Char('@') + QString::number(pixels);
    if (const QImage *hit = cache.object(key))
        return *hit;
    QSvgRenderer renderer(symbolPath(name));
    // Not premultiplied, because the loop below reads red as a true colour. In premultiplied form
    // a half-covered white edge would read as mid-grey and leave a faint outline.
    QImage mask(pixels, pixels, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    for (int y = 0; y < mask.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Opaque black gives 255 and opaque white 0, while mid-grey with red 128 gives 127.
            // Only red is read, so symbols must be drawn in greys: pure red would vanish like
            // white.
            const int alpha = qAlpha(line[x]) * (255 - qRed(line[x])) / 255;
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
    // The cache owns the new copy. A symbol that fails to parse is stored too, as a fully
    // transparent mask.
    cache.insert(key, new QImage(mask));
    return mask;
}

} // namespace

bool hasImage(const QString &name)
{
    return !imagePath(name).isEmpty();
}

// Parsed once per file: the mascot repaints every frame while it floats.
static QHash<QString, std::shared_ptr<QSvgRenderer>> &renderers()
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    return cache;
}

static std::shared_ptr<QSvgRenderer> rendererFor(const QString &path)
{
    auto &cache = renderers();
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.insert(path, std::make_shared<QSvgRenderer>(path));
    // Files that fail to parse are kept as well and not parsed again, so callers must check
    // isValid(). The shared pointer keeps a renderer alive if the cache is cleared during its use.
    return found.value();
}

void setImageFolderForTesting(const QString &folder)
{
    imageFolderOverride() = folder;
    // Keys are full paths, so this matters when the same folder is set again after its files
    // changed.
    renderers().clear();
}

QImage renderImage(const QString &name, QSizeF size, qreal devicePixelRatio)
{
    const QString path = imagePath(name);
    if (path.isEmpty() || size.isEmpty())
        return {};
    // `size` is in logical units: 100 by 50 at ratio 2 allocates 200 by 100 pixels. Setting the
    // ratio before the painter opens lets paintImage() work in logical coordinates.
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintImage(painter, QRectF(QPointF(0, 0), size), name);
    return image;
}

void paintImage(QPainter &painter, const QRectF &rect, const QString &name, Qt::AspectRatioMode mode)
{
    const QString path = imagePath(name);
    if (path.isEmpty())
        return;
    const std::shared_ptr<QSvgRenderer> renderer = rendererFor(path);
    if (!renderer->isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cuts off what the expanding mode draws outside `rect`, while keeping any clip the caller has
    // set.
    painter.setClipRect(rect, Qt::IntersectClip);
    renderer->render(&painter, fitted(renderer->defaultSize(), rect, mode));
    painter.restore();
}

QStringList symbolNames()
{
    QStringList names;
    for (const QFileInfo &file : QDir(QStringLiteral(":/symbols")).entryInfoList({QStringLiteral("*.svg")}))
        names << file.completeBaseName();
    names.sort();
    return names;
}

bool hasSymbol(const QString &name)
{
    return QFileInfo::exists(symbolPath(name));
}

void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const QRectF square = fitted(QSizeF(1, 1), rect);
    // A name without a bundled symbol falls back to the desktop's icon theme, where `color` has no
    // effect. If the theme lacks it too, nothing is drawn.
    if (!hasSymbol(name)) {
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull())
            themed.paint(&painter, square.toAlignedRect());
        return;
    }
    drawTinted(painter, square, [&name](int pixels) { return symbolMask(name, pixels); }, color);
}

QIcon symbolIcon(const QString &name, const QColor &color)
{
    QIcon icon;
    // The sizes a symbol is drawn at for an icon, in pixels; Qt picks the one
    // nearest to what a button or menu shows.
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintSymbol(painter, QRectF(0, 0, size, size), name, color);
        // The painter must let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon appIcon()
{
    // The sizes drawn apart stay crisp where the scaled SVG would blur.
    QIcon icon(QStringLiteral(":/icons/plimvale.svg"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/plimvale-%1.png").arg(size), QSize(size, size));
    return icon;
}

void paintAppSymbol(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // The drawing's own alpha is the coverage here, so white parts would be tinted rather than cut
    // out as in symbolMask(). The file is parsed on each call, and the mask is not cached.
    const auto mask = [](int pixels) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter paint(&image);
        paint.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/icons/plimvale-symbolic.svg")).render(&paint, QRectF(0, 0, pixels, pixels));
        return image;
    };
    drawTinted(painter, fitted(QSizeF(1, 1), rect), mask, color);
}

} // namespace design
