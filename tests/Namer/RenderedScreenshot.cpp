/*
 * Paints captures whose text is known in advance and measures how much of that text a recognizer
 * gave back. Each paint function fills a list of PaintedLine that serves twice: paintOn() draws
 * from it, and it is returned with the image as the truth wordRecall() compares against.
 * Backgrounds, icons and window frames have to be painted before the lines that lie on them.
 * Nothing is random, so the same arguments lead to the same layout. Loading fonts and drawing text
 * need a running QGuiApplication.
 */
#include "RenderedScreenshot.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

namespace testing_support {

namespace {

QString dejaVuFamily()
{
    // The static local loads the font file once, on the first call, and later calls reuse the
    // family name.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A file that can't be loaded gives an id of -1 and no families. The plain name then lets
        // Qt look for an installed DejaVu Sans, or put another font in its place.
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

// paintSparseScreenshot() indexes the first eight entries directly, so the list must not get
// shorter than that; the other users wrap around with a modulo. Being built at static
// initialization, it must not be needed by static initializers in other source files.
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

namespace {

// Draws over whatever the image already holds. The dark flag only picks the default text colour
// and fills nothing.
void paintOn(QImage &image, bool dark, const QList<PaintedLine> &lines)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor text = dark ? QColor(0xe8, 0xe8, 0xe8) : QColor(0x1c, 0x1c, 0x1e);
    for (const PaintedLine &line : lines) {
        QFont font(dejaVuFamily());
        // Pixels, not points, so the size does not depend on the image's resolution.
        font.setPixelSize(line.pixelSize);
        font.setBold(line.bold);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // The band reaches 12 pixels past the text on both sides and 6 above and below, so text
        // 100 wide and 15 high gets a band of 124 by 27. It has to be filled before the text is
        // drawn.
        if (line.background.isValid())
            painter.fillRect(QRect(line.at.x() - 12, line.at.y() - 6,
                                   metrics.horizontalAdvance(line.text) + 24, metrics.height() + 12),
                             line.background);
        painter.setPen(line.color.isValid() ? line.color : text);
        // drawText() expects a point on the baseline; adding the ascent makes the line's position
        // the top left corner of its text.
        painter.drawText(QPoint(line.at.x(), line.at.y() + metrics.ascent()), line.text);
    }
}

} // namespace

QImage paintLines(QSize size, bool dark, const QList<PaintedLine> &lines)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(dark ? QColor(0x1e, 0x1f, 0x22) : QColor(0xf6, 0xf6, 0xf4));
    paintOn(image, dark, lines);
    return image;
}

PaintedScreenshot paintSparseScreenshot(QSize size, bool dark, int scale)
{
    // Positions and font sizes are written for scale 1 and multiplied, while size is already in
    // final pixels. At scale 2 the title is 128 pixels high at (120, 100), and the caller passes a
    // doubled size to keep the same layout.
    PaintedScreenshot shot;
    shot.title = QStringLiteral("Quarterly Revenue Report");
    shot.lines.append({shot.title, 64 * scale, QPoint(60, 50) * scale, true});
    const int bodySizes[] = {20, 18, 16, 14, 16, 18, 14, 20};
    int y = 170;
    for (int i = 0; i < 8; ++i) {
        shot.lines.append({kBodyTexts[i], bodySizes[i] * scale, QPoint(60, y) * scale});
        // Each step is three times the font size, so y runs 170, 230, 284 and on to 518. The
        // image's height is not consulted here: it has to reach well beyond 518 * scale for all
        // eight lines to be visible.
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
    // Divided by scale because the position is multiplied by it again below: a width of 1600 at
    // scale 2 gives 400, and the second column starts at (40 + 400) * 2 = 880.
    const int columnWidth = size.width() / scale / 2;
    for (int column = 0; column < 2; ++column) {
        int y = 110;
        // The second column starts five texts further on, so the columns don't show the same text
        // side by side.
        int i = column * 5;
        // Keeps 40 unscaled pixels free at the bottom, so no line that is counted in shot.lines
        // runs off the image.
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

namespace testing_support {

PaintedScreenshot paintSmallTextScreenshot(QSize size, bool dark)
{
    PaintedScreenshot shot;
    shot.title = QStringLiteral("Activity Monitor Summary");
    shot.lines.append({shot.title, 22, QPoint(24, 16), true});
    int y = 60;
    int i = 0;
    while (y + 30 < size.height()) {
        const int px = 11 + i % 3;
        // Even lines go left and odd ones right, half the image's width further: at a width of
        // 1000 they start at 24 and 524.
        shot.lines.append(
            {kBodyTexts[i % kBodyTexts.size()], px, QPoint(24 + (i % 2) * size.width() / 2, y)});
        // Only the right line moves y on, which keeps each pair on one row. The first row holds 11
        // and 12 pixel text and is followed by a step of 12 + 9 = 21.
        if (i % 2 == 1)
            y += px + 9;
        ++i;
    }
    shot.image = paintLines(size, dark, shot.lines);
    return shot;
}

} // namespace testing_support

namespace testing_support {

PaintedScreenshot paintPanelsScreenshot(QSize size)
{
    PaintedScreenshot shot;
    shot.title = QStringLiteral("Shared Documents");
    const QColor secondary(0x86, 0x86, 0x8b);
    const QColor sidebarText(0x6e, 0x6e, 0x73);
    shot.lines.append({shot.title, 24, QPoint(300, 20), true});
    int y = 80;
    // Stops at 14 rows or near the bottom edge, whichever comes first: a height of 600 gives ten
    // rows, the last at y = 530.
    for (int i = 0; i < 14 && y + 40 < size.height(); ++i) {
        // Sidebar entries, one of them selected.
        const bool selected = i == 3;
        // Only the first three words are painted, and only they are stored, so recall never asks
        // for words that are not in the image. The offsets 6, 0 and 3 give the three texts of a
        // row different content.
        shot.lines.append({kBodyTexts[(i + 6) % kBodyTexts.size()].section(u' ', 0, 2), 12, QPoint(16, y),
                           false, selected ? QColor(Qt::white) : sidebarText,
                           selected ? QColor(0x0a, 0x84, 0xff) : QColor()});
        // Main area: a line and its grey detail under it.
        shot.lines.append({kBodyTexts[i % kBodyTexts.size()], 13, QPoint(300, y)});
        shot.lines.append(
            {kBodyTexts[(i + 3) % kBodyTexts.size()], 11, QPoint(300, y + 18), false, secondary});
        y += 50;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends this painter before paintOn() opens its own, since an image can
        // have only one active painter at a time.
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 260, size.height()), QColor(0xec, 0xec, 0xee));
        painter.fillRect(QRect(260, 0, size.width() - 260, 64), QColor(0xf5, 0xf5, 0xf7));
    }
    paintOn(image, false, shot.lines);
    shot.image = image;
    return shot;
}

double wordRecall(const PaintedScreenshot &shot, const QString &recognized)
{
    // Everything but letters and digits separates words, so "example.com" counts as two.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QHash<QString, int> have;
    for (const QString &word : recognized.toLower().split(separators, Qt::SkipEmptyParts))
        ++have[word];
    int total = 0;
    int found = 0;
    for (const PaintedLine &line : shot.lines)
        for (const QString &word : line.text.toLower().split(separators, Qt::SkipEmptyParts)) {
            ++total;
            // A match uses up one occurrence: if "to" is painted twice and recognized once, one of
            // two is found. Order and place play no part, and extra recognized words cost nothing.
            if (have.value(word) > 0) {
                --have[word];
                ++found;
            }
        }
    // With no painted words nothing can be missing, so the result is 1 instead of a division by
    // zero.
    return total ? double(found) / total : 1.0;
}

} // namespace testing_support

namespace testing_support {

namespace {

// Rows of rounded tiles with a circle and a square inside in changing
// colours, each with a small label under it, as a file manager's or a
// desktop's icons and thumbnails.
void paintIcons(QPainter &painter, QSize size)
{
    // The labels drawn here are not added to shot.lines, so they count neither for nor against
    // recall.
    QFont font(dejaVuFamily());
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::NoPen);
    int i = 0;
    for (int y = 20; y + 100 < size.height(); y += 110) {
        // The index runs on across rows and sets colours and label numbers. On a 1600 by 1000
        // image the bounds give 15 columns and 8 rows, 120 icons in all.
        for (int x = 20; x + 90 < size.width(); x += 100, ++i) {
            // The modulos keep each channel within 0 to 255 while neighbouring tiles differ
            // clearly: tile 0 is (40, 30, 50) and tile 1 is (93, 127, 81).
            const QColor tile((i * 53) % 200 + 40, (i * 97) % 200 + 30, (i * 31) % 200 + 50);
            const QColor inner((i * 17) % 256, (i * 71) % 256, (i * 113) % 256);
            painter.setBrush(tile);
            painter.drawRoundedRect(QRect(x + 10, y, 60, 60), 8, 8);
            painter.setBrush(inner);
            painter.drawEllipse(QRect(x + 20, y + 15, 20, 20));
            painter.drawRect(QRect(x + 45, y + 35, 20, 20));
            // Text is drawn with the pen, whereas shapes would get an outline from it, so the pen
            // is set for the label and taken away again for the next tile.
            painter.setPen(QColor(0xe8, 0xe8, 0xe8));
            painter.drawText(QPoint(x + 8, y + 78), QStringLiteral("img_%1.png").arg(i + 1));
            painter.setPen(Qt::NoPen);
        }
    }
}

} // namespace

PaintedScreenshot paintDesktop(QSize size, QColor desktop, const QList<PaintedWindow> &windows,
                               const QString &title, bool icons)
{
    // Windows are painted in list order and later ones cover earlier ones. Covered lines still
    // stay in shot.lines, so overlapping text lowers the recall that can be reached. The title is
    // stored as given and not compared with the lines.
    PaintedScreenshot shot;
    shot.title = title;
    shot.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    shot.image.fill(desktop);
    if (icons) {
        QPainter painter(&shot.image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintIcons(painter, size);
    }
    for (const PaintedWindow &window : windows) {
        {
            QPainter painter(&shot.image);
            painter.fillRect(window.frame, window.background);
        }
        // Works on a copy so that the window's colour can be written into lines without their own.
        // The dark argument of paintOn() then matters only if the window's text colour is itself
        // invalid.
        QList<PaintedLine> lines = window.lines;
        for (PaintedLine &line : lines)
            if (!line.color.isValid())
                line.color = window.text;
        paintOn(shot.image, false, lines);
        shot.lines += lines;
    }
    return shot;
}

namespace {

const QSize kScreen(1600, 1000);

// A window with a large title and two lines under it, as a document or a
// dialog shows them (44 and 24 points on a 96 dpi screen).
PaintedWindow documentWindow(QRect frame, QColor background, QColor text)
{
    // The last line starts 210 pixels below the frame's top and nothing is clipped to the frame,
    // so a frame needs about 250 pixels of height.
    const QPoint at = frame.topLeft() + QPoint(40, 40);
    return {frame,
            background,
            text,
            {{QStringLiteral("Quarterly Budget Review"), 58, at},
             {QStringLiteral("Prepared for the team meeting on Monday"), 32, at + QPoint(0, 110)},
             {QStringLiteral("Spending stays within the planned limits"), 32, at + QPoint(0, 170)}}};
}

// A terminal's lines of one size, close under each other.
PaintedWindow terminalWindow(QRect frame, QColor background, QColor text, const QStringList &lines)
{
    // The frame does not grow with the text: four lines put the last one 8 + 3 * 28 = 92 pixels
    // down, which a frame 160 high still holds.
    PaintedWindow window{frame, background, text, {}};
    int y = frame.top() + 8;
    for (const QString &line : lines) {
        window.lines.append({line, 20, QPoint(frame.left() + 6, y)});
        y += 28;
    }
    return window;
}

const QStringList kBuildLog = {
    QStringLiteral("Build failed in module payments"),
    QStringLiteral("error expected semicolon before return"),
    QStringLiteral("note the previous statement ends here"),
    QStringLiteral("make stopped after two errors"),
};

const QStringList kServerLog = {
    QStringLiteral("server started worker process"),
    QStringLiteral("backup copied twelve files to archive"),
    QStringLiteral("network interface link is up"),
};

} // namespace

QList<NamedCapture> paintDesktopCaptures()
{
    const QRect window(300, 200, 1000, 500);
    // Has to equal the first line painted by documentWindow().
    const QString title = QStringLiteral("Quarterly Budget Review");
    const QColor ink(0x20, 0x20, 0x20);
    const QColor lightDesktop(0xd8, 0xdd, 0xe6);
    // Each call paints all five captures anew, at four bytes a pixel about 6.4 MB each, so keep
    // the returned list instead of calling again.
    return {
        {QStringLiteral("light window on a dark desktop"),
         paintDesktop(kScreen, QColor(0x10, 0x10, 0x10), {documentWindow(window, QColor(0xf2, 0xf2, 0xf2), ink)},
                      title)},
        {QStringLiteral("dark window on a light desktop"),
         paintDesktop(kScreen, lightDesktop, {documentWindow(window, QColor(0x10, 0x10, 0x10), Qt::white)}, title)},
        {QStringLiteral("light on light"),
         paintDesktop(kScreen, lightDesktop, {documentWindow(window, QColor(0xf8, 0xf8, 0xf8), ink)}, title)},
        {QStringLiteral("dark on dark"),
         paintDesktop(kScreen, QColor(0x20, 0x24, 0x28),
                      {documentWindow(window, QColor(0x10, 0x10, 0x10), QColor(0xe0, 0xe0, 0xe0))}, title)},
        {QStringLiteral("dark terminal beside a light document"),
         paintDesktop(kScreen, QColor(0x50, 0x60, 0x78),
                      {terminalWindow(QRect(40, 60, 620, 140), QColor(0x10, 0x10, 0x10), QColor(0xe0, 0xe0, 0xe0),
                                      kServerLog),
                       documentWindow(QRect(560, 420, 1000, 420), Qt::white, ink)},
                      title)},
    };
}


PaintedScreenshot paintTerminalOverIcons()
{
    // All lines of the log have one size, so the title is its first line, not a larger one. The
    // frame's top at 300 lies just under the tiles of the icon row at 240 and hides the labels of
    // those it spans.
    return paintDesktop(kScreen, QColor(0x2b, 0x2f, 0x36),
                        {terminalWindow(QRect(400, 300, 900, 160), Qt::white, QColor(0x10, 0x10, 0x10), kBuildLog)},
                        kBuildLog.first(), true);
}

} // namespace testing_support
