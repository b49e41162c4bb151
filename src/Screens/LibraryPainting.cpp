#include "Screens/LibraryPainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace screens {

void paintGlassCapsule(QPainter *painter, const QRectF &rect, const LibraryPalette &palette)
{
    paintGlassRect(painter, rect, rect.height() / 2, palette);
}

void paintGlassRect(QPainter *painter, const QRectF &rect, qreal radius, const LibraryPalette &palette)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->fillPath(path, palette.dark ? palette.raised : palette.raised);
    painter->fillPath(path, palette.control);
    painter->setPen(QPen(palette.hairline, 1));
    painter->drawPath(path);
}

void paintSoftShadow(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color, qreal opacity,
                     int blur)
{
    // A few widening, fading layers: cheap enough to paint for every card.
    painter->setPen(Qt::NoPen);
    const int layers = 2;
    for (int i = layers; i >= 1; --i) {
        const qreal grow = blur * i / (2.0 * layers);
        QColor c = color;
        c.setAlphaF(static_cast<float>(opacity / layers));
        painter->setBrush(c);
        painter->drawRoundedRect(rect.adjusted(-grow, -grow + 6, grow, grow + 6), radius + grow,
                                 radius + grow);
    }
    painter->setBrush(Qt::NoBrush);
}

void paintThumbnail(QPainter *painter, const QRect &rect, qreal radius, const QImage &image,
                    const LibraryPalette &palette)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    painter->fillPath(path, palette.placeholder);
    if (!image.isNull()) {
        painter->save();
        painter->setClipPath(path);
        const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(rect.center().x() + 0.5 - scaled.width() / 2,
                            rect.center().y() + 0.5 - scaled.height() / 2, scaled.width(), scaled.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        painter->restore();
    }
    QColor outline = palette.ink;
    outline.setAlphaF(0.10f);
    painter->setPen(QPen(outline, 0.5));
    painter->drawPath(path);
}

void paintPreparedThumbnail(QPainter *painter, const QRect &rect, qreal radius, const QImage &prepared,
                            const LibraryPalette &palette)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    if (prepared.isNull())
        painter->fillPath(path, palette.placeholder);
    else
        painter->drawImage(rect.topLeft(), prepared);
    QColor outline = palette.ink;
    outline.setAlphaF(0.10f);
    painter->setPen(QPen(outline, 0.5));
    painter->drawPath(path);
}

void paintBadge(QPainter *painter, const QPoint &corner, const QString &text, const QFont &base,
                const LibraryPalette &palette, Qt::Alignment side)
{
    QFont font = LibraryPalette::caption(base);
    font.setWeight(QFont::DemiBold);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text) + 16;
    const QRect rect(side == Qt::AlignRight ? corner.x() - width : corner.x(), corner.y(), width, 20);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 10, 10);
    QColor fill = side == Qt::AlignRight ? palette.orange : palette.accent;
    fill.setAlphaF(0.92f);
    painter->fillPath(path, fill);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(rect, Qt::AlignCenter, text);
}

void paintWrappedText(QPainter *painter, const QRect &rect, const QString &text, int lines)
{
    const QFontMetrics fm(painter->font());
    QTextLayout layout(text, painter->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        const bool last = i == lines - 1;
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        if (last)
            piece = fm.elidedText(piece.simplified(), Qt::ElideRight, rect.width());
        painter->drawText(QRect(rect.left(), rect.top() + y, rect.width(), fm.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter, piece.trimmed());
        y += fm.lineSpacing();
    }
    layout.endLayout();
}

QString capitalizedWords(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

} // namespace screens
