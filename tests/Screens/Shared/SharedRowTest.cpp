/*
 * Builds real rows, icon buttons and spinners and checks them through their text, simulated
 * clicks, counted paints and the pixels of rendered shots. Rows are given a fixed now, so the ages
 * they show don't hang on the clock. Tests that read elided text or count paints show the widget
 * and let events run first, because layout and painting depend on the event loop. The last test
 * renders one row of each trailing kind to picture files and asserts nothing about their pixels.
 */
#include "DesignSystem/ThumbnailView.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Screens/Shared/FileDrag.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/ScreenshotRow.h"
#include "Screens/Shared/Spinner.h"
#include "Support/Eventually.h"

#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/QtPrinters.h"

#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using screens::IconButton;
using screens::ScreenshotRow;

namespace {

// GoogleTest builds a new fixture for each test, so captures written by one test are not there for
// the next. SetUp runs before the test body, which means the caches are isolated before the body
// creates its first widget.
class SharedRow : public ::testing::Test {
protected:
    void SetUp() override { testsupport::isolateCaches(); }

    // A small painted capture on disk, so the row's thumbnail has something to show.
    QString paintedCapture(const QString &name, const QColor &color)
    {
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(color);
        QPainter painter(&image);
        painter.fillRect(40, 40, 560, 60, Qt::white);
        painter.fillRect(40, 140, 300, 200, color.darker(150));
        // Painting has to be finished before the image is read for saving.
        painter.end();
        const QString path = m_dir.filePath(name);
        // An EXPECT, because a fatal ASSERT can't be used in a function that returns a value. If
        // saving fails, the test is marked failed but the path is still returned.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Removed with its files when the fixture is destroyed, so a path from paintedCapture is good
    // only within its own test.
    QTemporaryDir m_dir;
};

TEST_F(SharedRow, ShowsNamesStrikingTheOldOneOnlyWhenItChanged)
{
    const QDateTime now = testsupport::referenceNow();
    ScreenshotRow renamed(
        testsupport::renamedShot(1, QStringLiteral("Screenshot 1.png"), QStringLiteral("Invoice v1.2.png")),
        44, false, ScreenshotRow::Trailing::age(), now);
    EXPECT_EQ(renamed.oldNameLabel()->text(), QStringLiteral("Screenshot 1.png"));
    EXPECT_TRUE(renamed.oldNameLabel()->strikeOut());
    EXPECT_EQ(renamed.newNameLabel()->text(), QStringLiteral("Invoice v1.2"));
    EXPECT_EQ(renamed.trailingText(), QStringLiteral("5 min"));
    EXPECT_EQ(renamed.accessibleName(),
              QStringLiteral("Invoice v1.2, renamed 5 minutes ago, was Screenshot 1"));
    // The thumbnail is asked for at three times the size given to the row: 44 gives 132 here, and
    // 30 gives 90 below.
    EXPECT_EQ(renamed.thumbnailPixelSize(), 132);

    // Equal old and new names are the case without a strike-out. The name has no extension, so the
    // stem shown is the whole name.
    ScreenshotRow unchanged(testsupport::renamedShot(2, QStringLiteral("Notes"), QStringLiteral("Notes")), 30,
                            false, ScreenshotRow::Trailing::date(), now);
    EXPECT_FALSE(unchanged.oldNameLabel()->strikeOut());
    EXPECT_EQ(unchanged.newNameLabel()->text(), QStringLiteral("Notes"));
    EXPECT_EQ(unchanged.trailingText(), ScreenshotRow::dayAndMonth(unchanged.shot().createdAt));
    // The comparison above would also hold if both texts were empty; this one needs a real digit.
    EXPECT_TRUE(unchanged.trailingText().contains(QStringLiteral("5")));
    EXPECT_EQ(unchanged.thumbnailPixelSize(), 90);
}

TEST_F(SharedRow, ActionButtonsRunTheirOwnActionOnce)
{
    // Declared before the row, so it outlives the callbacks that hold a reference to it.
    QStringList calls;
    ScreenshotRow row(testsupport::renamedShot(1, QStringLiteral("a.png"), QStringLiteral("b.png")), 44, true,
                      ScreenshotRow::Trailing::actions([&] { calls << QStringLiteral("undo"); },
                                                       [&] { calls << QStringLiteral("edit"); },
                                                       [&] { calls << QStringLiteral("reveal"); }),
                      testsupport::referenceNow());
    row.resize(340, 56);
    row.show();
    const QList<IconButton *> buttons = row.actionButtons();
    // Fatal on a mismatch, because the loop below indexes three buttons.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(row.trailingText(), QString());
    const QStringList labels{QStringLiteral("Undo rename"), QStringLiteral("Edit name"),
                             QStringLiteral("Show in Folder")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->accessibleName(), labels[i]);
        EXPECT_EQ(buttons[i]->toolTip(), labels[i]);
        EXPECT_GE(buttons[i]->width(), 28);
        QTest::mouseClick(buttons[i], Qt::LeftButton);
    }
    // Comparing the whole list catches a button wired to another's action, a click that ran
    // nothing and an action that ran twice.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("undo"), QStringLiteral("edit"), QStringLiteral("reveal")}));

    // The trailing part can be swapped on a live row: the buttons go and the age text, empty until
    // now, takes their place.
    row.setTrailing(ScreenshotRow::Trailing::age());
    EXPECT_TRUE(row.actionButtons().isEmpty());
    EXPECT_EQ(row.trailingText(), QStringLiteral("5 min"));
}

TEST_F(SharedRow, LongNamesStayOnOneLineElidedInTheMiddleAndAtTheEnd)
{
    const QString longOld = QStringLiteral("Screenshot 2026-03-05 at 14.29.55 with a very long tail.png");
    const QString longNew =
        QStringLiteral("Quarterly revenue dashboard for the northern region final draft.png");
    ScreenshotRow row(testsupport::renamedShot(1, longOld, longNew), 44, false,
                      ScreenshotRow::Trailing::age(), testsupport::referenceNow());
    row.resize(320, 56);
    row.show();
    // Elision depends on the labels' widths, so the layout has to settle before the shown text is
    // read.
    QApplication::processEvents();
    const QString old = row.oldNameLabel()->shownText();
    // A cut in the middle keeps both the start and the extension, with the ellipsis (0x2026)
    // between them.
    EXPECT_TRUE(old.startsWith(QStringLiteral("Scre"))) << old.toStdString();
    EXPECT_TRUE(old.endsWith(QStringLiteral(".png"))) << old.toStdString();
    EXPECT_TRUE(old.contains(QChar(0x2026)));
    // The new name is cut at its end, as the capsule cuts it.
    const QString shown = row.newNameLabel()->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Quarterly"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // A single ellipsis means the name was cut once, at the end, and not also in the middle.
    EXPECT_EQ(shown.count(QChar(0x2026)), 1) << shown.toStdString();
    EXPECT_LE(row.newNameLabel()->fontMetrics().horizontalAdvance(shown), row.newNameLabel()->width());
    EXPECT_LE(row.height(), 60);
}

// At caption2 size DejaVu Sans Mono inks its underscore below the font's
// descent: a line only as tall as the font's height cut it off.
TEST_F(SharedRow, TheOldNameKeepsItsUnderscore)
{
    // Unchanged, so no strike-out line crosses the underscore's cell.
    ScreenshotRow row(
        testsupport::renamedShot(1, QStringLiteral("IMG_4411.png"), QStringLiteral("IMG_4411.png")), 44,
        false, ScreenshotRow::Trailing::age(), testsupport::referenceNow());
    row.resize(340, 56);
    row.show();
    QApplication::processEvents();
    screens::ElidedLabel &label = *row.oldNameLabel();
    // The cell positions below are measured on the full name, so they hold only if nothing was
    // elided.
    ASSERT_EQ(label.shownText(), QStringLiteral("IMG_4411.png"));
    ASSERT_FALSE(label.strikeOut());
    EXPECT_EQ(row.height(), 56) << "the row keeps its height";
    const QFontMetrics metrics = label.fontMetrics();
    // The underscore's cell runs from the width of the text before it to the width including it.
    const int cellStart = metrics.horizontalAdvance(QStringLiteral("IMG"));
    const int cellEnd = metrics.horizontalAdvance(QStringLiteral("IMG_"));
    for (const qreal ratio : {1.0, 2.0}) {
        testsupport::ShotOptions options;
        options.devicePixelRatio = ratio;
        options.background = Qt::white;
        const QImage shot = testsupport::shootWidget(label, QSize(), options);
        // Only the underscore inks the columns of its own cell.
        int darkest = 255;
        // Metrics are in logical pixels and the shot in device pixels, hence the ratio. One pixel
        // is left out on each side so that antialiasing from the neighbouring glyphs doesn't count
        // as ink. If the underscore is cut off, darkest stays near the white 255 and the check
        // fails.
        for (int x = int(cellStart * ratio) + 1; x < int(cellEnd * ratio) - 1; ++x)
            for (int y = 0; y < shot.height(); ++y)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        EXPECT_LT(darkest, 230) << "no underscore at device pixel ratio " << ratio;
    }
}

TEST_F(SharedRow, IconButtonsShowTheirEdgeOnAWhiteCard)
{
    IconButton button(QStringLiteral("folder"), QStringLiteral("Show in Folder"), [] {});
    button.resize(button.sizeHint());
    testsupport::ShotOptions options;
    options.dark = false;
    options.background = QColor(Qt::white);
    const QImage shot = testsupport::shootWidget(button, button.size(), options);
    const int middle = shot.height() / 2;
    // The corner pixel stands for the card behind the button.
    const QColor card = shot.pixelColor(0, 0);
    // Darkest pixel on the way in from the left, before the symbol.
    int edge = 255;
    for (int x = 0; x < shot.width() / 4; ++x)
        edge = std::min(edge, shot.pixelColor(x, middle).lightness());
    // On a pure white card of lightness 255, some pixel on the way in must be 243 or darker.
    EXPECT_GE(card.lightness() - edge, 12);
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    // A widget that has not been painted has no entry, and value() then reads as 0.
    QHash<QObject *, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // False passes the event on, so the widget still paints; true would swallow the paint
        // being counted.
        return false;
    }
};

TEST_F(SharedRow, SpinnersTurnOnlyWhereTheyCanBeSeen)
{
    QScrollArea area;
    area.resize(200, 100);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    QList<screens::Spinner *> spinners;
    // Forty spinners of size 12 need at least 480 pixels in height against the area's 100, so the
    // last starts out of sight.
    for (int i = 0; i < 40; ++i)
        layout->addWidget(spinners.emplaceBack(new screens::Spinner(12, column)));
    area.setWidget(column);
    PaintCounter counter;
    for (screens::Spinner *spinner : spinners)
        spinner->installEventFilter(&counter);
    area.show();
    QApplication::processEvents();
    // isSpinning() is true even for spinners scrolled out of view, so only the paint counts can
    // tell which ones really turn.
    for (screens::Spinner *spinner : spinners)
        EXPECT_TRUE(spinner->isSpinning());
    // Taken after the first round of events, so that paints from showing the area don't count.
    // Waiting for four paints of the first spinner then gives the last one time to paint wrongly.
    const int before = counter.paints.value(spinners.last());
    EVENTUALLY_TRUE(counter.paints.value(spinners.first()) >= 4);
    EXPECT_EQ(counter.paints.value(spinners.last()), before) << "scrolled out of sight";

    // Scrolled the other way, the ones that came into sight turn and the
    // ones that left stop.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int lastBefore = counter.paints.value(spinners.last());
    EVENTUALLY_TRUE(counter.paints.value(spinners.last()) >= lastBefore + 4);
    // Read only after the last spinner has turned for a while. During four more of its paints the
    // first may add one at most, which allows for a paint already under way.
    const int firstNow = counter.paints.value(spinners.first());
    EVENTUALLY_TRUE(counter.paints.value(spinners.last()) >= lastBefore + 8);
    EXPECT_LE(counter.paints.value(spinners.first()), firstNow + 1) << "out of sight again";

    area.hide();
    for (screens::Spinner *spinner : spinners)
        EXPECT_FALSE(spinner->isSpinning());
}

TEST_F(SharedRow, DraggingCarriesTheFileOnlyWhenItCanBeRead)
{
    const QString present = paintedCapture(QStringLiteral("present.png"), Qt::gray);
    std::unique_ptr<QMimeData> data(screens::screenshotMimeData(present));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(present)});

    // A missing file, a directory and an empty path each give an object without formats, not a
    // null pointer. The caller owns the result, hence the unique_ptr.
    for (const QString &path : {m_dir.filePath(QStringLiteral("gone.png")), m_dir.path(), QString()}) {
        std::unique_ptr<QMimeData> empty(screens::screenshotMimeData(path));
        EXPECT_TRUE(empty->formats().isEmpty()) << path.toStdString();
    }
}

TEST_F(SharedRow, PicturesOfEachTrailingKind)
{
    const QDateTime now = testsupport::referenceNow();
    store::Screenshot a =
        testsupport::renamedShot(11, QStringLiteral("Screenshot 2026-03-05 at 14.25.01.png"),
                                 QStringLiteral("Stripe invoice March 2026.png"), 240);
    a.path = paintedCapture(QStringLiteral("a.png"), QColor(0x3A, 0x6E, 0xD8));
    store::Screenshot b =
        testsupport::renamedShot(12, QStringLiteral("Screenshot_20260305_101500.png"),
                                 QStringLiteral("Build failed TypeError in checkout.png"), 7300);
    b.path = paintedCapture(QStringLiteral("b.png"), QColor(0xD8, 0x52, 0x3A));
    b.sensitiveKinds = QStringLiteral("apiKey");
    store::Screenshot c =
        testsupport::renamedShot(13, QStringLiteral("notes.png"), QStringLiteral("notes.png"), 90000);

    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(2);
    // The page is the rows' parent and deletes them when it goes out of scope.
    auto *first = new ScreenshotRow(a, 44, false, ScreenshotRow::Trailing::age(), now, &page);
    layout->addWidget(first);
    // Empty callbacks are enough, since this test clicks nothing.
    layout->addWidget(
        new ScreenshotRow(b, 44, true, ScreenshotRow::Trailing::actions({}, {}, {}), now, &page));
    layout->addWidget(new ScreenshotRow(c, 44, false, ScreenshotRow::Trailing::date(), now, &page));
    page.resize(360, 200);
    page.show();
    // The thumbnail arrives some time after the row is shown; a shot taken at once could miss it.
    EVENTUALLY_TRUE(first->thumbnail()->hasImage());
    testsupport::shootLightAndDark(page, {360, 200}, QStringLiteral("shared-rows"));
}

} // namespace
