// The cleanup screen over the recording stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Look.h"
#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryEmptyState.h"
#include "Screens/Shared/GlassButton.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

using appcore::LibrarySection;

namespace librarytest {
namespace {

// Each test adds its screenshots first, then calls makeView(), then cleanup(). That last step
// reads the view, so it can't come earlier.
class CleanupFake : public LibraryFixture {
protected:
    // A screenshot taken and last opened 60 days ago, `bytes` long.
    store::Screenshot addOld(const QString &key, int bytes)
    {
        // Sixty days is well past the 30-day limit. The file's own times are set to the same
        // moment as the record, so the two agree on the age.
        const QDateTime old = testNow().addDays(-60);
        store::Screenshot s = files.add(Shot(key, old), true, bytes);
        EXPECT_TRUE(appcoretest::setFileTimes(s.path, old, old));
        return s;
    }
    // Needs makeView() to have run, since it dereferences the view. Events are processed after the
    // section change so that the tests meet a settled screen. The reference returned points into
    // that view.
    screens::CleanupView &cleanup()
    {
        actions.library()->setSection(LibrarySection::cleanup());
        QApplication::processEvents();
        return *view->cleanupView();
    }
    // Goes from the screenshot's id to its row and then to the middle of its card, in viewport
    // coordinates. The id must be set, and the card must be in the grid's model.
    void clickCard(screens::CleanupView &c, const store::Screenshot &s)
    {
        auto *grid = c.gridView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->rowOfId(*s.id)).center());
    }
    // Formats with the default locale, so the expected text follows the machine's settings: 6000
    // bytes reads "6.0 kB" in English.
    static QString size(qint64 bytes)
    {
        return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    }
};

TEST_F(CleanupFake, EmptyListShowsOnlyTheEmptyState)
{
    // The library itself is not empty: its one screenshot is just too recent to be listed.
    add(Shot(u"recent"_qs, testNow()));
    makeView();
    screens::CleanupView &c = cleanup();
    EXPECT_TRUE(c.showsEmptyState());
    EXPECT_TRUE(c.emptyState()->isVisible());
    EXPECT_EQ(c.emptyState()->title(), u"Nothing to clean up"_qs);
}

// Move to Trash is the destructive action: red prominent glass with the trash
// symbol, dimmed while nothing is selected.
TEST_F(CleanupFake, TrashButtonIsRedGlassDimmedWhileTheSelectionIsEmpty)
{
    addOld(u"old"_qs, 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    screens::GlassButton *trash = c.trashButton();
    // Without a window background the shot keeps the button's own alpha, which the checks on
    // opacity below depend on.
    const testsupport::ShotOptions light{.windowBackground = false};
    // Inside the capsule's left end, before the symbol: only glass there.
    const QPoint glass(6, trash->height() / 2);
    const QColor red = design::PlimColor::red.light;
    const QColor enabled = testsupport::shootWidget(*trash, {}, light).pixelColor(glass);
    EXPECT_NEAR(enabled.red(), red.red(), 24);
    EXPECT_NEAR(enabled.green(), red.green(), 24);
    EXPECT_NEAR(enabled.blue(), red.blue(), 24);
    EXPECT_GT(enabled.alpha(), 200);

    // Keeping every card empties the selection, and that is what disables the button.
    c.keepAll();
    ASSERT_FALSE(trash->isEnabled());
    const QColor disabled = testsupport::shootWidget(*trash, {}, light).pixelColor(glass);
    // The limit is relative to the enabled look: with an enabled alpha of 250, the disabled one
    // must stay under 150.
    EXPECT_LT(disabled.alpha(), enabled.alpha() * 0.6);
}

// The summary and the line under it sit together, 1 point apart, in the
// middle of the footer's height: neither line is stretched over the bar.
TEST_F(CleanupFake, FooterTextsSitTogetherCentredInTheBar)
{
    addOld(u"old"_qs, 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    const QLabel *summary = c.summaryLabel();
    const QLabel *recoverable = c.recoverableLabel();
    EXPECT_EQ(summary->font().pixelSize(), design::font(design::TextStyle::callout).pixelSize());
    EXPECT_EQ(summary->font().weight(), QFont::DemiBold);
    EXPECT_EQ(recoverable->font().pixelSize(), design::font(design::TextStyle::caption).pixelSize());
    for (const QLabel *label : {summary, recoverable})
        EXPECT_EQ(label->height(), label->sizeHint().height()) << label->text().toStdString();
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a summary ending on
    // row 25 and a second line starting on row 27 leave one free row.
    EXPECT_EQ(recoverable->geometry().top() - summary->geometry().bottom() - 1, 1);
    const int above = summary->geometry().top();
    const int below = summary->parentWidget()->height() - 1 - recoverable->geometry().bottom();
    // One pixel of difference is allowed because an odd remainder can't be halved: 25 spare rows
    // split into 12 and 13.
    EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
}

// The header and the grid under it stand on one backdrop: no band of
// another colour ends where the grid begins, in light or dark.
TEST_F(CleanupFake, HeaderAndGridShareOneBackdrop)
{
    addOld(u"old"_qs, 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    QApplication::processEvents();
    const QWidget *viewport = c.gridView()->viewport();
    const QPoint gridTop = viewport->mapTo(&c, QPoint());
    // Along the grid's left padding, where no card lies.
    const auto mean = [&](const QImage &image, int y) {
        // Averages eight neighbouring pixels of one row, so a single uneven pixel can't decide the
        // comparison.
        int r = 0, g = 0, b = 0;
        constexpr int span = 8;
        for (int x = gridTop.x() + 2; x < gridTop.x() + 2 + span; ++x) {
            const QColor px = image.pixelColor(x, y);
            r += px.red();
            g += px.green();
            b += px.blue();
        }
        return QColor(r / span, g / span, b / span);
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage shot = testsupport::writeWidgetShot(c, c.size(), {.dark = dark},
                                                         QStringLiteral("cleanup-header-on-backdrop"));
        const QColor above = mean(shot, gridTop.y() - 2);
        const QColor below = mean(shot, gridTop.y() + 2);
        // The largest difference of the three channels counts: (30, 31, 33) over (31, 31, 36)
        // gives 3 and fails.
        const int step =
            std::max({std::abs(above.red() - below.red()), std::abs(above.green() - below.green()),
                      std::abs(above.blue() - below.blue())});
        EXPECT_LE(step, 2) << above.name().toStdString() << " over " << below.name().toStdString();
    }
}

// The footer floats over the grid: the cards' titles and ticks that scroll
// under it are blurred, so they never compete with its own text.
TEST_F(CleanupFake, WhatScrollsUnderTheFooterIsBlurred)
{
    // Enough cards for the grid to reach beneath the footer; the check on the bare picture below
    // confirms that it does.
    for (int i = 0; i < 16; ++i)
        addOld(QStringLiteral("old report %1").arg(i), 1000);
    makeView();
    screens::CleanupView &c = cleanup();
    QApplication::processEvents();
    QWidget *footer = c.summaryLabel()->parentWidget();
    int textEnd = 0;
    for (const QLabel *label : {c.summaryLabel(), c.recoverableLabel()})
        textEnd = std::max(textEnd, label->geometry().right());
    int buttonsStart = footer->width();
    for (const QAbstractButton *button : footer->findChildren<QAbstractButton *>())
        buttonsStart = std::min(buttonsStart, button->geometry().left());
    // The sampled strip gives up 8 pixels at each end, so a gap above 40 leaves more than 24 to
    // measure.
    ASSERT_GT(buttonsStart - textEnd, 40) << "room between the footer's texts and buttons";
    // Between the footer's texts and its buttons there is only glass: along
    // the line there where the cards beneath are busiest.
    const int left = footer->mapTo(&c, QPoint(textEnd + 8, 0)).x();
    const int right = footer->mapTo(&c, QPoint(buttonsStart - 8, 0)).x();
    const int top = footer->mapTo(&c, QPoint(0, 6)).y();
    const int bottom = footer->mapTo(&c, QPoint(0, footer->height() - 6)).y();
    // The largest grey step between two horizontal neighbours in a row. Sharp edges score high,
    // blurred ones low: black to white in one pixel gives 255, but spread evenly over 32 pixels
    // about 8.
    const auto ripple = [&](const QImage &image, int y) {
        int most = 0;
        for (int x = left; x < right; ++x)
            most = std::max(most, std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y))));
        return most;
    };
    for (const bool dark : {false, true}) {
        // The footer is hidden for one picture to find the row where the cards show the strongest
        // edges, then shown again so the same row can be measured through it.
        footer->hide();
        const QImage bare = testsupport::shootWidget(c, c.size(), {.dark = dark});
        footer->show();
        int busiest = top;
        for (int y = top; y <= bottom; ++y)
            if (ripple(bare, y) > ripple(bare, busiest))
                busiest = y;
        // Guards the blur check: over an empty stretch of grid, the low ripple expected below
        // would prove nothing.
        EXPECT_GT(ripple(bare, busiest), 40) << "cards lie under the footer";
        const QImage shot = testsupport::writeWidgetShot(c, c.size(), {.dark = dark},
                                                         QStringLiteral("cleanup-footer-over-cards"));
        EXPECT_LT(ripple(shot, busiest), 12) << "the cards show through the footer";
    }
}

TEST_F(CleanupFake, KeepingAndKeepAllChangeTheSelectionAndFooter)
{
    // The three sizes differ, so the total tells which card left the selection: 6000 without the
    // second card's 2000 is 4000.
    const store::Screenshot a = addOld(u"a.b"_qs, 1000);
    const store::Screenshot b = addOld(u"second"_qs, 2000);
    addOld(u"third"_qs, 3000);
    makeView();
    screens::CleanupView &c = cleanup();
    ASSERT_FALSE(c.showsEmptyState());
    EXPECT_EQ(c.headerText(), u"3 screenshots unopened for 30 days"_qs);
    EXPECT_EQ(c.summaryText(), u"3 selected \u00b7 "_qs + size(6000));
    EXPECT_EQ(c.trashButton()->text(), u"Move 3 to Trash"_qs);
    EXPECT_TRUE(c.trashButton()->isEnabled());
    EXPECT_EQ(view->subtitle(), u"3 screenshots"_qs);

    clickCard(c, b);
    EXPECT_TRUE(actions.library()->cleanupKeep().contains(*b.id));
    EXPECT_EQ(c.summaryText(), u"2 selected \u00b7 "_qs + size(4000));
    clickCard(c, b);
    EXPECT_EQ(c.summaryText(), u"3 selected \u00b7 "_qs + size(6000));

    c.keepAllButton()->click();
    EXPECT_EQ(c.summaryText(), u"0 selected \u00b7 "_qs + size(0));
    EXPECT_EQ(c.trashButton()->text(), u"Move 0 to Trash"_qs);
    EXPECT_FALSE(c.trashButton()->isEnabled());

    // All cards are kept by now, so this click puts one back into the selection and enables the
    // button again.
    clickCard(c, a);
    c.trashButton()->click();
    EXPECT_EQ(actions.calls, QStringList{u"trashCleanup"_qs});
    EXPECT_EQ(actions.library()->cleanupSelection().size(), 1);
}

} // namespace
} // namespace librarytest
