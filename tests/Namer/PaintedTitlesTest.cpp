/*
 * Paints synthetic screenshots, reads their text back with the recognizer and checks which line
 * the heuristic namer picks as the title. Painter functions build one scene apiece, from flat
 * pages laid out by paintLines to framed windows drawn by paintWindow and drawLines, later fills
 * covering earlier ones. The test at the end runs the scenes from a table through titleOf, so a
 * failure can come from the painting, the recognition or the choice of title. Sizes and positions
 * are part of what is tested: moving a line can change which one wins.
 */
#include "Namer/HeuristicNamer.h"
#include "Namer/TextRecognizer.h"

#include "Support/QtPrinters.h"

#include "RenderedScreenshot.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using testing_support::PaintedLine;

namespace {

// The sheet scene wipes the strip above its grid with this colour before its title is drawn there.
const QColor kPaper(0xf6, 0xf6, 0xf4);
const QColor kText(0x1c, 0x1c, 0x1e);

// The static local registers the font once, on the first call, and later calls reuse the family
// name. Font calls need a running QGuiApplication, so this must not be called from a global
// initializer.
QString monoFamily()
{
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
        // When the font file can't be loaded the id is -1 and the list is empty. The plain family
        // name is then returned, and Qt matches it against the installed fonts or substitutes
        // another.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans Mono") : families.first();
    }();
    return family;
}

// `rows` of cells `widths` wide and `height` tall from `at`, each cell's
// text 14 px inside its borders, the borders drawn in `border`.
void paintTable(QImage &image, QPoint at, const QList<int> &widths, int height, const QList<QStringList> &rows,
                QColor border, int pixelSize = 14)
{
    QList<PaintedLine> lines;
    // Cells beyond the given widths are dropped, and a short row leaves its last cells blank. The
    // first row is drawn bold as the header. With a height of 34 and 14 px text, a cell's text is
    // placed (34 - 14) / 2 - 2 = 8 px below its row's top.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        int x = at.x();
        for (qsizetype c = 0; c < rows[r].size() && c < widths.size(); ++c) {
            lines.append({rows[r][c], pixelSize, QPoint(x + 6, at.y() + int(r) * height + (height - pixelSize) / 2 - 2),
                          r == 0, kText});
            x += widths[c];
        }
    }
    // The table is painted on a fresh image of the same size, so its coordinates hold unchanged
    // when the rectangle is copied back.
    QImage painted = testing_support::paintLines(image.size(), false, lines);
    QPainter painter(&painted);
    painter.setPen(border);
    int width = 0;
    for (int w : widths)
        width += w;
    // One line more than there are rows, to close the table at the bottom: five rows of 34 from y
    // 90 give lines at 90, 124 and so on to 260.
    for (qsizetype r = 0; r <= rows.size(); ++r)
        painter.drawLine(at.x(), at.y() + int(r) * height, at.x() + width, at.y() + int(r) * height);
    // The last pass draws the right border and has no width left to add, so the step adds 0
    // instead of reading past the list. Widths 220, 220 and 200 from x 40 give lines at 40, 260,
    // 480 and 680.
    for (int c = 0, x = at.x(); c <= widths.size(); x += c < widths.size() ? widths[c] : 0, ++c)
        painter.drawLine(x, at.y(), x, at.y() + int(rows.size()) * height);
    // Keep what was painted before outside the table.
    QPainter onto(&image);
    // The extra pixel both ways takes in the right and bottom borders, which lie just past the
    // summed widths and heights.
    const QRect table(at, QSize(width + 1, int(rows.size()) * height + 1));
    onto.drawImage(table, painted, table);
}

QImage page(QSize size, const QList<PaintedLine> &lines) { return testing_support::paintLines(size, false, lines); }

// A table under a heading: its rows, their cells' borders read as bars,
// measure as tall as the cells.
QImage tableUnderHeading()
{
    // The heading ends well above y 90, where the copied table rectangle starts, so it survives
    // paintTable.
    QImage image = page({900, 420}, {{QStringLiteral("Ferry Crossings This Week"), 24, QPoint(40, 30), true}});
    paintTable(image, {40, 90}, {220, 220, 200}, 34,
               {{QStringLiteral("Crossing"), QStringLiteral("Passengers"), QStringLiteral("Notes")},
                {QStringLiteral("Timber deck"), QStringLiteral("Fair, two planks"), QStringLiteral("Replace")},
                {QStringLiteral("North quay"), QStringLiteral("Crowded at noon"), QStringLiteral("Add a boat")},
                {QStringLiteral("Harbour steps"), QStringLiteral("Quiet all week"), QStringLiteral("Keep")},
                {QStringLiteral("Island pier"), QStringLiteral("Closed on Monday"), QStringLiteral("Repair")}},
               QColor(0x70, 0x70, 0x70));
    return image;
}

// A sheet: a bold title in its first cell over a grid of short cells.
QImage sheetWithTitle()
{
    QImage image = page({1000, 420}, {});
    // The first row only holds the title, which is drawn by hand below. The grid gets the rows
    // from the second on, so "Week", "Beds", "Hours" and "Crop" become its bold header.
    QList<QStringList> rows{{QStringLiteral("Harvest Planning Sheet"), QString(), QString(), QString()},
                            {QStringLiteral("Week"), QStringLiteral("Beds"), QStringLiteral("Hours"), QStringLiteral("Crop")}};
    for (int week = 1; week <= 8; ++week)
        rows.append({QStringLiteral("Week %1").arg(week), QString::number(week + 3), QString::number(week * 2),
                     week % 2 ? QStringLiteral("Beans") : QStringLiteral("Kale")});
    paintTable(image, {20, 20}, {150, 110, 110, 110}, 24, rows.mid(1), QColor(0xc8, 0xc8, 0xc8), 13);
    // The title spills over the cells beside its own, which show no border there.
    QPainter painter(&image);
    // Clears rows 0 to 18 only, which keeps the grid's top border at y 20.
    painter.fillRect(QRect(0, 0, 1000, 19), kPaper);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kText);
    // The point is the baseline, not the top, so the 18 px title stands above y 16 with the grid
    // close beneath it.
    painter.drawText(QPoint(24, 16), rows[0][0]);
    return image;
}

// A page's heading with a button beside it, filled as a button is.
QImage headingWithButton()
{
    // Heading and button share a band of rows, at y 40 and 46, with a wide gap between them. A
    // reader that joins whole rows would add "Sign in" to the title.
    return page({1000, 400}, {{QStringLiteral("Harbour Street Rentals"), 28, QPoint(40, 40), true},
                              {QStringLiteral("Sign in"), 16, QPoint(860, 46), true, Qt::white, QColor(0x2a, 0x6f, 0xd6)},
                              {QStringLiteral("Flats to let along the old harbour front"), 16, QPoint(40, 110)},
                              {QStringLiteral("Two rooms with a view of the quay"), 16, QPoint(40, 140)},
                              {QStringLiteral("Ask at the office on the corner"), 16, QPoint(40, 170)}});
}

// A heading too long for the page, wrapped over two lines of one size.
QImage wrappedHeading()
{
    // The two heading lines start 42 px apart at one size and weight, while the 16 px body starts
    // 78 px under the second. The expected title joins both with a single space.
    return page({900, 420}, {{QStringLiteral("Annual Report of the Harbour"), 32, QPoint(40, 30), true},
                             {QStringLiteral("Street Tenants Association"), 32, QPoint(40, 72), true},
                             {QStringLiteral("Prepared by the committee for the spring meeting"), 16, QPoint(40, 150)},
                             {QStringLiteral("Rents stayed level over the winter months"), 16, QPoint(40, 180)},
                             {QStringLiteral("Two flats were let to new tenants"), 16, QPoint(40, 210)}});
}

// A document's heading with the text cursor standing right before it.
QImage headingAfterCursor()
{
    QImage image = page({900, 300}, {{QStringLiteral("Invoice dispute - Harbour Street flat"), 28, QPoint(41, 40), true},
                                     {QStringLiteral("The landlord billed the heating twice in March"), 16, QPoint(40, 110)},
                                     {QStringLiteral("Both receipts are attached below"), 16, QPoint(40, 140)}});
    QPainter painter(&image);
    // The cursor fills column 40 and the heading is placed at x 41, so no blank column is set
    // between them. At 36 rows it is taller than the 28 px font size and could be read as a letter
    // or a bar.
    painter.fillRect(QRect(40, 38, 1, 36), kText);
    return image;
}

// Lines of one monospace font, as a terminal shows them: a heading, a
// blank line and longer lines under it.
QImage terminalOfOneFont()
{
    QImage image(900, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(monoFamily());
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // No line is larger or bolder than another, so only place and spacing can mark the heading.
    // The empty string draws nothing but still moves y on, which puts baselines at 30 and then 74,
    // against 22 between the others.
    const char *const lines[] = {"Firewall Migration", "", "Old ruleset exported to archive",
                                 "New rules loaded on the edge router", "Ports opened for the mail relay",
                                 "Checked by the night shift on Tuesday"};
    int y = 30;
    for (const char *line : lines) {
        painter.drawText(QPoint(4, y), QString::fromUtf8(line));
        y += 22;
    }
    return image;
}

// Declared ahead because paintWindow calls it before its definition.
void drawLines(QImage &image, QRect frame, QColor text, const QList<std::tuple<QString, int, QPoint>> &lines,
               bool mono);

// A window as a window manager frames it, its title on its bar and its
// lines (text, pixel size, place in the window) in a sans or a monospace
// font.
void paintWindow(QImage &image, QRect frame, const QString &title, QColor client, QColor text,
                 const QList<std::tuple<QString, int, QPoint>> &lines, bool mono = false)
{
    QPainter painter(&image);
    // The whole frame is filled first and the bar and client area are laid inside it, leaving a
    // one pixel border. The bar takes the 24 rows after the top border and the client area starts
    // 25 rows down.
    painter.fillRect(frame, QColor(0x50, 0x50, 0x50));
    painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, frame.width() - 2, 24), QColor(0xd4, 0xd4, 0xd0));
    painter.fillRect(QRect(QPoint(frame.left() + 1, frame.top() + 25), frame.bottomRight() - QPoint(1, 1)), client);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.drawText(QRect(frame.left(), frame.top() + 1, frame.width(), 24), Qt::AlignCenter, title);
    // Only one painter may be active on an image, and drawLines opens its own, so this one has to
    // end first.
    painter.end();
    drawLines(image, frame, text, lines, mono);
}

// `lines` (text, pixel size, place in the window at `frame`) drawn in `text`.
void drawLines(QImage &image, QRect frame, QColor text, const QList<std::tuple<QString, int, QPoint>> &lines, bool mono)
{
    QPainter painter(&image);
    for (const auto &[line, pixels, at] : lines) {
        QFont lineFont(mono ? monoFamily() : QStringLiteral("DejaVu Sans"));
        lineFont.setPixelSize(pixels);
        // Sans lines of 24 px and up count as headings and turn bold: the 48 px review heading
        // does, its 18 px body does not. Monospace lines stay regular at any size.
        lineFont.setBold(!mono && pixels >= 24);
        painter.setFont(lineFont);
        painter.setPen(text);
        // Places are given as the top of the text relative to the frame, while drawText wants a
        // baseline, so the font's ascent is added.
        painter.drawText(frame.topLeft() + at + QPoint(0, QFontMetrics(lineFont).ascent()), line);
    }
}

// A document with a large heading, and in front of it a small window of
// `lines` (a terminal of many, a dialog of two).
QImage smallWindowOverHeading(bool terminal)
{
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x5a, 0x6e, 0x7a));
    // The document comes first so that the small window lies over it. Its heading starts at y 130
    // and its last line at y 265, above both small windows (y 420 and 380), so no document text is
    // hidden.
    paintWindow(image, QRect(80, 60, 1200, 780), QStringLiteral("tenancy.odt - Writer"), Qt::white, kText,
                {{QStringLiteral("Quarterly Tenancy Review"), 48, QPoint(60, 70)},
                 {QStringLiteral("Rents stayed level over the winter months"), 18, QPoint(60, 170)},
                 {QStringLiteral("Two flats were let to new tenants in March"), 18, QPoint(60, 205)}});
    // The two variants expect opposite results: behind the terminal the document's heading still
    // wins, while the dialog's own question wins over that heading.
    if (terminal)
        paintWindow(image, QRect(700, 420, 520, 320), QStringLiteral("psql shop"), QColor(0x20, 0x20, 0x20),
                    QColor(0xe0, 0xe0, 0xe0),
                    {{QStringLiteral("shop=# select name, total"), 14, QPoint(8, 36)},
                     {QStringLiteral("shop-# from orders limit 3;"), 14, QPoint(8, 56)},
                     {QStringLiteral(" name  | total"), 14, QPoint(8, 76)},
                     {QStringLiteral(" pears |    12"), 14, QPoint(8, 96)},
                     {QStringLiteral(" plums |     7"), 14, QPoint(8, 116)},
                     {QStringLiteral("(3 rows)"), 14, QPoint(8, 136)}},
                    true);
    else
        paintWindow(image, QRect(520, 380, 460, 160), QStringLiteral("Save"), QColor(0xee, 0xee, 0xec), kText,
                    {{QStringLiteral("Save the changes to the review?"), 15, QPoint(24, 50)},
                     {QStringLiteral("Your edits will be lost otherwise"), 13, QPoint(24, 80)}});
    return image;
}

// A file manager: its places in a side pane, each with its icon, and the
// folder's files as icons with their names under them.
QImage folderWithPlaces()
{
    QImage image(1100, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x5a, 0x6e, 0x7a));
    const QRect frame(40, 30, 1000, 640);
    const QStringList places{QStringLiteral("Home Folder"), QStringLiteral("Desktop"), QStringLiteral("Documents"),
                             QStringLiteral("Downloads"), QStringLiteral("Music"), QStringLiteral("Trash")};
    const QStringList files{QStringLiteral("invoices"), QStringLiteral("garden"), QStringLiteral("thesis"),
                            QStringLiteral("recipes"), QStringLiteral("receipts"), QStringLiteral("taxes 2026"),
                            QStringLiteral("photos"), QStringLiteral("letters")};
    QList<std::tuple<QString, int, QPoint>> lines;
    for (qsizetype i = 0; i < places.size(); ++i)
        lines.append({places[i], 14, QPoint(40, 50 + 30 * int(i))});
    // Four files to a row. "taxes 2026", at index 5, lands in column 1 of row 1, its name at (380,
    // 250) in the window and its icon at (385, 180), ending 14 px above the name.
    for (qsizetype i = 0; i < files.size(); ++i)
        lines.append({files[i], 13, QPoint(250 + 130 * int(i % 4), 130 + 120 * int(i / 4))});
    // No lines are passed yet: the side pane is filled afterwards and would cover the place names.
    // They are drawn by drawLines at the end, once the pane and icons are down.
    paintWindow(image, frame, QStringLiteral("Projects - Files"), Qt::white, kText, {});
    QPainter painter(&image);
    painter.fillRect(QRect(frame.left() + 1, frame.top() + 25, 200, frame.height() - 26), QColor(0xe8, 0xe8, 0xe6));
    painter.fillRect(QRect(frame.left() + 201, frame.top() + 25, 1, frame.height() - 26), QColor(0xb0, 0xb0, 0xb0));
    for (qsizetype i = 0; i < places.size(); ++i)
        painter.fillRect(QRect(frame.left() + 14, frame.top() + 48 + 30 * int(i), 18, 18), QColor(0x4a, 0x7a, 0xb8));
    for (qsizetype i = 0; i < files.size(); ++i)
        painter.fillRect(QRect(frame.left() + 255 + 130 * int(i % 4), frame.top() + 60 + 120 * int(i / 4), 56, 56),
                         QColor(0xd8, 0xa8, 0x48));
    painter.end();
    drawLines(image, frame, kText, lines, false);
    return image;
}

// A dialog whose message stands in a box of its own above its buttons.
QImage dialogWithButtons()
{
    QImage image(900, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x5a, 0x6e, 0x7a));
    const QRect frame(200, 120, 480, 200);
    paintWindow(image, frame, QStringLiteral("Remove"), QColor(0xee, 0xee, 0xec), kText, {});
    QPainter painter(&image);
    painter.fillRect(QRect(frame.left() + 20, frame.top() + 45, 440, 60), Qt::white);
    // drawRect with a one pixel pen reaches one pixel further right and down than a fill of the
    // same rectangle, so the outline's right and bottom edges lie just outside the white.
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(QRect(frame.left() + 20, frame.top() + 45, 440, 60));
    painter.end();
    // These places are in image coordinates, with the frame's corner already added, unlike the
    // window places drawLines takes.
    const QList<PaintedLine> lines{
        {QStringLiteral("The selected files will be moved to the trash"), 14, frame.topLeft() + QPoint(34, 66), false, kText},
        {QStringLiteral("Cancel"), 14, frame.topLeft() + QPoint(260, 150), false, kText, QColor(0xdc, 0xdc, 0xda)},
        {QStringLiteral("Close"), 14, frame.topLeft() + QPoint(380, 150), false, kText, QColor(0xdc, 0xdc, 0xda)}};
    QImage painted = image;
    QPainter onto(&painted);
    for (const PaintedLine &line : lines) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(line.pixelSize);
        onto.setFont(font);
        const QFontMetrics metrics(font);
        // Only a line with a valid background gets a button behind it, padded by 12 px at the
        // sides and 6 px above and below. "Cancel" at (460, 270) gets a button starting at (448,
        // 264). The fill must come before the text.
        if (line.background.isValid())
            onto.fillRect(QRect(line.at.x() - 12, line.at.y() - 6, metrics.horizontalAdvance(line.text) + 24,
                                metrics.height() + 12),
                          line.background);
        onto.setPen(line.color);
        onto.drawText(QPoint(line.at.x(), line.at.y() + metrics.ascent()), line.text);
    }
    return painted;
}

QString titleOf(const QImage &image)
{
    // Only the recognized text is filled in, so the title has to come from the lines and their
    // layout.
    namer::NamingInput input;
    input.text = namer::TextRecognizer::recognize(image);
    return namer::HeuristicNamer().name(input).title;
}

} // namespace

// Captures where a line of the furniture, a mark or a lower line of one size
// stood in for the title a person would give.
TEST(PaintedTitles, TheHeadingNamesTheCaptureNotItsFurniture)
{
    struct Case {
        const char *name;
        // A std::function takes both the plain painters and the lambdas that fix the terminal or
        // dialog variant. Scenes are painted inside the loop, not while the table is built.
        std::function<QImage()> paint;
        QString title;
    };
    // Expected titles are exact. "Projects - Files" on a window's bar has to lose its ending, yet
    // the dash in the invoice heading has to stay.
    const Case cases[] = {
        {"a table under its heading", tableUnderHeading, QStringLiteral("Ferry Crossings This Week")},
        {"a sheet's title over its cells", sheetWithTitle, QStringLiteral("Harvest Planning Sheet")},
        {"a button beside the heading", headingWithButton, QStringLiteral("Harbour Street Rentals")},
        {"a heading wrapped over two lines", wrappedHeading,
         QStringLiteral("Annual Report of the Harbour Street Tenants Association")},
        {"the text cursor before the heading", headingAfterCursor,
         QStringLiteral("Invoice dispute - Harbour Street flat")},
        {"lines of one font: the upper", terminalOfOneFont, QStringLiteral("Firewall Migration")},
        {"a small terminal in front of a large heading", [] { return smallWindowOverHeading(true); },
         QStringLiteral("Quarterly Tenancy Review")},
        {"a folder beside its places", folderWithPlaces, QStringLiteral("Projects")},
        {"a dialog's message above its buttons", dialogWithButtons,
         QStringLiteral("The selected files will be moved to the trash")},
        {"a dialog in front of a large heading", [] { return smallWindowOverHeading(false); },
         QStringLiteral("Save the changes to the review?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = c.paint();
        // The picture is saved before the check, so a failed case can be looked at. The directory
        // macro must expand to a string literal, since it is joined to the file name at compile
        // time. Spaces become dashes, and case names must differ or one picture overwrites
        // another.
        image.save(QStringLiteral(PLIM_TEST_ARTIFACTS_DIR "/painted-title-%1.png").arg(QString::fromUtf8(c.name).replace(u' ', u'-')));
        // EXPECT rather than ASSERT lets the remaining scenes run after a mismatch.
        EXPECT_EQ(titleOf(image), c.title);
    }
}
