// Where the app's own panels showed, and which captures they are taken out
// of: only whole-screen (or whole-desktop) captures made while one showed,
// at the panel's place in screen pixels.

#include "Namer/RenderedScreenshot.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/OwnPanels.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using pipeline::OwnPanels;

namespace {

// A fixed instant in UTC, so that every time below is an exact offset from the moment the panel
// was first shown.
const QDateTime shownAt = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0), Qt::UTC);

// A negative offset gives a time before the panel showed.
QDateTime after(int milliseconds)
{
    return shownAt.addMSecs(milliseconds);
}

} // namespace

TEST(OwnPanelsTest, onlyAWholeScreenCaptureMadeWhileAPanelShowedHasItsArea)
{
    const int panel = 0; // any address names the panel
    // Rows shift this rectangle to put the panel on the screen they need: by -600 it starts at x
    // 700 on the laptop screen, by 1920 at x 3220 on the right-hand one.
    const QRect capsule(1300, 40, 460, 92);
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    const QRect laptop(0, 0, 1366, 768);
    struct Case {
        const char *what;
        QList<QRect> screens;
        QRect area;
        QSize image;
        int madeAfterShownMs;
        std::optional<int> hiddenAfterMs;
        QList<QRect> expected;
    };
    // Panel areas are given in desktop coordinates, expected ones in the capture's own pixels. On
    // the right one of two different screens, the panel at x 2666 less the screen's left edge of
    // 1366 gives 1300. Past the edge, the area is clipped: 1366 - 1200 leaves a width of 166 and
    // 768 - 700 a height of 68. A 1920x1080 image fits both equal screens, so its screen can't be
    // told and no area is expected.
    const QList<Case> cases = {
        {"the screen, while it shows", {laptop}, capsule.translated(-600, 0), laptop.size(), 1500, std::nullopt,
         {capsule.translated(-600, 0)}},
        {"the screen, made 1.5 s after it went", {laptop}, QRect(700, 40, 460, 92), laptop.size(), 4500, 3000,
         {QRect(700, 40, 460, 92)}},
        {"the screen, made long after it went", {laptop}, QRect(700, 40, 460, 92), laptop.size(), 9000, 3000, {}},
        {"the screen, made before it showed", {laptop}, QRect(700, 40, 460, 92), laptop.size(), -500, 3000, {}},
        {"a region of the screen", {laptop}, QRect(700, 40, 460, 92), QSize(691, 121), 500, std::nullopt, {}},
        {"the whole desktop of two screens", {left, right}, capsule.translated(1920, 0), QSize(3840, 1080), 500,
         std::nullopt, {capsule.translated(1920, 0)}},
        {"the right one of two screens of different sizes", {laptop, right.translated(-554, 0)},
         QRect(1366 + 1300, 40, 460, 92), QSize(1920, 1080), 500, std::nullopt, {QRect(1300, 40, 460, 92)}},
        {"one of two screens of the same size: either", {left, right}, capsule.translated(1920, 0),
         QSize(1920, 1080), 500, std::nullopt, {}},
        {"a panel past the capture's edge", {laptop}, QRect(1200, 700, 460, 92), laptop.size(), 500, std::nullopt,
         {QRect(1200, 700, 166, 68)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so no panel carries over from the row before.
        OwnPanels panels;
        panels.shown(&panel, c.area, c.screens, shownAt);
        if (c.hiddenAfterMs)
            panels.hidden(&panel, after(*c.hiddenAfterMs));
        EXPECT_EQ(panels.areasIn(c.image, after(c.madeAfterShownMs)), c.expected);
        // This answer depends on time alone, so the region row expects true although it has no
        // area. A hidden panel still counts for 2000 ms: made at 4500 and hidden at 3000 is a gap
        // of 1500 and counts, made at 9000 is a gap of 6000 and does not.
        EXPECT_EQ(panels.anyShownBefore(after(c.madeAfterShownMs)),
                  c.madeAfterShownMs >= 0 && (!c.hiddenAfterMs || c.madeAfterShownMs - *c.hiddenAfterMs <= 2000));
    }
}

TEST(OwnPanelsTest, aPanelThatMovesWhileItShowsCountsAtEachPlaceForItsOwnTime)
{
    const int capsule = 0;
    const QRect screen(0, 0, 1366, 768);
    OwnPanels panels;
    panels.shown(&capsule, QRect(900, 30, 460, 92), {screen}, shownAt);
    panels.shown(&capsule, QRect(900, 30, 460, 92), {screen}, after(100)); // the same place again
    panels.shown(&capsule, QRect(100, 600, 460, 92), {screen}, after(5000));
    // Made 4 s before the move, so the later place must not appear.
    EXPECT_EQ(panels.areasIn(screen.size(), after(1000)), QList<QRect>{QRect(900, 30, 460, 92)});
    // Made 15 s after the move, when the old place no longer counts though hidden was never called
    // for it.
    EXPECT_EQ(panels.areasIn(screen.size(), after(20000)), QList<QRect>{QRect(100, 600, 460, 92)});
    // Just after the move, the picture may still have been taken at the old place.
    EXPECT_EQ(panels.areasIn(screen.size(), after(5500)),
              (QList<QRect>{QRect(900, 30, 460, 92), QRect(100, 600, 460, 92)}));
}

// A capture with the capsule's words over a page: covered, the capsule's
// lines are gone and the page's are read as before.
TEST(OwnPanelsTest, aCoveredPanelLeavesNoLineAndThePageKeepsItsOwn)
{
    using testing_support::PaintedLine;
    const QSize screen(1366, 768);
    // Lies to the right of and above the page's lines, which start at x 60 and y 200, so covering
    // it need not touch them.
    const QRect capsule(880, 34, 460, 92);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QImage image = testing_support::paintLines(
            screen, dark,
            {PaintedLine{QStringLiteral("Harbour Street tenancy renewal"), 30, QPoint(60, 200)},
             PaintedLine{QStringLiteral("The lease ends at the end of the month."), 18, QPoint(60, 260)}});
        // The capsule: a dark pill with the last capture's names and Undo.
        {
            // The inner scope ends the painter before the image is read, saved and compared.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(30, 30, 34));
            painter.setPen(Qt::NoPen);
            // Drawn 10 pixels inside the panel's rectangle, so the pill with its smoothed edge
            // lies wholly within the area to be covered.
            painter.drawRoundedRect(capsule.adjusted(10, 10, -10, -10), 30, 30);
            painter.setPen(Qt::white);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(16);
            painter.setFont(font);
            painter.drawText(capsule.adjusted(40, 22, -120, -40), QStringLiteral("Quarterly Budget Review"));
            painter.drawText(capsule.adjusted(360, 32, -20, -30), QStringLiteral("Undo"));
        }
        const auto text = [](const QImage &picture) {
            return namer::TextRecognizer::recognize(picture).fullText();
        };
        // Without this check, the missing words further down could simply mean that the recognizer
        // never reads the capsule.
        ASSERT_TRUE(text(image).contains(QStringLiteral("Budget"))) << "the capsule is read when not covered";

        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("Screenshot.png"));
        ASSERT_TRUE(image.save(file));
        OwnPanels panels;
        const int panel = 0;
        // The one screen has the image's size, which makes the file count as a whole-screen
        // capture.
        panels.shown(&panel, capsule, {QRect(QPoint(0, 0), screen)}, shownAt);
        const std::optional<QImage> covered = panels.coveredCapture(file, after(800));
        ASSERT_TRUE(covered);
        const QString read = text(*covered);
        EXPECT_FALSE(read.contains(QStringLiteral("Budget"))) << read.toStdString();
        EXPECT_FALSE(read.contains(QStringLiteral("Undo"))) << read.toStdString();
        // The page's lines must survive, so a cover that blanked too much would fail here.
        EXPECT_TRUE(read.contains(QStringLiteral("Harbour Street tenancy renewal"))) << read.toStdString();
        EXPECT_TRUE(read.contains(QStringLiteral("end of the month"))) << read.toStdString();
        // Outside the capsule nothing changed.
        EXPECT_EQ(covered->copy(0, 0, screen.width(), capsule.top()).convertToFormat(QImage::Format_RGB32),
                  image.copy(0, 0, screen.width(), capsule.top()).convertToFormat(QImage::Format_RGB32));

        // Made long after the capsule went: read as it is.
        panels.hidden(&panel, after(1000));
        // Hidden at 1000 and made at 60000, a gap of 59 s: the result is empty instead of an
        // unchanged copy of the image.
        EXPECT_FALSE(panels.coveredCapture(file, after(60000)));
    }
}
