#include "RenderedScreenshot.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace testing_support {

namespace {

QString dejaVuFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

const QStringList kBodyTexts = {
    QStringLiteral("Open the settings panel to change your display name"),
    QStringLiteral("Invoice number 4471 was paid on March 3"),
    QStringLiteral("Download the latest release notes before upgrading"),
    QStringLiteral("Your meeting with Anna starts in fifteen minutes"),
    QStringLiteral("Visit example.com for the full shipping policy"),
    QStringLiteral("Storage almost full: remove old backups to free space"),
    QStringLiteral("Project timeline moved to the second week of June"),
    QStringLiteral("Reply to the thread about the quarterly budget review"),
    QStringLiteral("Battery health is normal and charging is optimized"),
    QStringLiteral("Three new comments are waiting on your design draft"),
    QStringLiteral("The build finished with two warnings and no errors"),
    QStringLiteral("Weather tomorrow: light rain in the morning, clear later"),
};

} // namespace

QImage paintLines(QSize size, bool dark, const QList<PaintedLine> &lines)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(dark ? QColor(0x1e, 0x1f, 0x22) : QColor(0xf6, 0xf6, 0xf4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(dark ? QColor(0xe8, 0xe8, 0xe8) : QColor(0x1c, 0x1c, 0x1e));
    for (const PaintedLine &line : lines) {
        QFont font(dejaVuFamily());
        font.setPixelSize(line.pixelSize);
        font.setBold(line.bold);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        painter.drawText(QPoint(line.at.x(), line.at.y() + metrics.ascent()), line.text);
    }
    return image;
}

PaintedScreenshot paintSparseScreenshot(QSize size, bool dark, int scale)
{
    PaintedScreenshot shot;
    shot.title = QStringLiteral("Quarterly Revenue Report");
    shot.lines.append({shot.title, 64 * scale, QPoint(60, 50) * scale, true});
    const int bodySizes[] = {20, 18, 16, 14, 16, 18, 14, 20};
    int y = 170;
    for (int i = 0; i < 8; ++i) {
        shot.lines.append({kBodyTexts[i], bodySizes[i] * scale, QPoint(60, y) * scale});
        y += bodySizes[i] * 3;
    }
    shot.image = paintLines(size, dark, shot.lines);
    return shot;
}

PaintedScreenshot paintDenseScreenshot(QSize size, bool dark, int scale)
{
    PaintedScreenshot shot;
    shot.title = QStringLiteral("Team Dashboard Overview");
    shot.lines.append({shot.title, 40 * scale, QPoint(40, 30) * scale, true});
    const int columnWidth = size.width() / scale / 2;
    for (int column = 0; column < 2; ++column) {
        int y = 110;
        int i = column * 5;
        while ((y + 40) * scale < size.height()) {
            const int px = 14 + (i % 3) * 2;
            shot.lines.append({kBodyTexts[i % kBodyTexts.size()], px * scale,
                               QPoint(40 + column * columnWidth, y) * scale});
            y += px * 2;
            ++i;
        }
    }
    shot.image = paintLines(size, dark, shot.lines);
    return shot;
}

} // namespace testing_support
