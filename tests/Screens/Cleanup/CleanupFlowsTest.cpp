// How the cleanup cards answer the user's clicks and a screen reader, over
// the recording stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Shared/ScreenshotLabels.h"

#include <QAccessible>

using appcore::LibrarySection;

namespace librarytest {
namespace {

class CleanupFlow : public LibraryFixture {
protected:
    screens::CleanupView &cleanup()
    {
        for (int i = 0; i < 2; ++i) {
            const QDateTime old = testNow().addDays(-60 - i);
            store::Screenshot s = files.add(Shot(u"Old %1"_qs.arg(i), old), true, 1000);
            EXPECT_TRUE(appcoretest::setFileTimes(s.path, old, old));
            shots.append(s);
        }
        makeView();
        actions.library()->setSection(LibrarySection::cleanup());
        QApplication::processEvents();
        return *view->cleanupView();
    }
    QPoint centreOf(screens::CleanupView &c, const store::Screenshot &s)
    {
        auto *grid = c.gridView();
        return grid->visualRect(grid->model()->rowOfId(*s.id)).center();
    }
    bool kept(const store::Screenshot &s) const { return actions.library()->cleanupKeep().contains(*s.id); }

    QList<store::Screenshot> shots;
};

// A card is a button: it toggles on release over the card it was pressed on,
// a press that ends elsewhere changes nothing, and each click of a double
// click counts.
TEST_F(CleanupFlow, CardTogglesLikeAButton)
{
    screens::CleanupView &c = cleanup();
    ASSERT_EQ(actions.library()->cleanupCandidates().size(), 2);
    QWidget *viewport = c.gridView()->viewport();
    const store::Screenshot &a = shots.at(0);
    const store::Screenshot &b = shots.at(1);

    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(c, a));
    ASSERT_FALSE(kept(a));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(c, a));
    EXPECT_TRUE(kept(a));
    EXPECT_EQ(c.summaryText().section(u' ', 0, 0), u"1"_qs);

    // Pressed on one card, let go over another: nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(c, b));
    QTest::mouseMove(viewport, centreOf(c, a));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(c, a));
    EXPECT_TRUE(kept(a));
    EXPECT_FALSE(kept(b));

    // A double click as the window system delivers it: the second press is
    // followed by the double-click event, then the release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(c, b));
    EXPECT_TRUE(kept(b));
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(c, b));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(c, b));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(c, b));
    EXPECT_FALSE(kept(b));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(c, a));
    EXPECT_FALSE(kept(a));
    EXPECT_EQ(c.summaryText().section(u' ', 0, 0), u"2"_qs);
    EXPECT_TRUE(actions.calls.isEmpty());
}

// From the keyboard as on the library grid: the arrows move the current
// card, Space toggles it; the first key only picks the first card.
TEST_F(CleanupFlow, CardsToggleWithSpaceAndMoveWithTheArrows)
{
    screens::CleanupView &c = cleanup();
    screens::LibraryGridView *grid = c.gridView();
    grid->setFocus();
    const QList<int> rows = grid->shownRows();
    ASSERT_EQ(rows.size(), 2);
    const auto shotAt = [&](int row) { return grid->model()->screenshot(row); };
    const store::Screenshot first = shotAt(rows.at(0));
    const store::Screenshot second = shotAt(rows.at(1));

    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->selectedRow(), rows.at(0));
    EXPECT_FALSE(kept(first)) << "the first Space only picks a card";
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(kept(first));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->selectedRow(), rows.at(1));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(kept(second));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->selectedRow(), rows.at(1)) << "no card past the last";
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(kept(first));
    EXPECT_TRUE(kept(second));
    EXPECT_EQ(c.summaryText().section(u' ', 0, 0), u"1"_qs);
    EXPECT_TRUE(actions.calls.isEmpty());
}

// A screen reader reads each card as it shows: the name without its
// extension, Keep or Move to Trash, and selected while it is to go.
TEST_F(CleanupFlow, CardsReadTheirNameAndWhetherTheyGo)
{
    screens::CleanupView &c = cleanup();
    screens::LibraryGridView *grid = c.gridView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    const auto cardOf = [&](const store::Screenshot &s) {
        return list->child(static_cast<int>(grid->shownRows().indexOf(grid->model()->rowOfId(*s.id))));
    };
    const auto reads = [&](const store::Screenshot &s) {
        QAccessibleInterface *card = cardOf(s);
        return std::tuple(card->text(QAccessible::Name), card->text(QAccessible::Value),
                          card->text(QAccessible::Description), card->state().selected);
    };
    const auto going = [](const store::Screenshot &s) {
        return std::tuple(screens::nameStem(s.currentName), u"Move to Trash"_qs, u"Move to Trash"_qs, true);
    };
    const auto staying = [](const store::Screenshot &s) {
        return std::tuple(screens::nameStem(s.currentName), u"Keep"_qs, u"Keep"_qs, false);
    };
    const store::Screenshot &a = shots.at(0);
    const store::Screenshot &b = shots.at(1);
    ASSERT_EQ(screens::nameStem(a.currentName), u"Old 0"_qs);
    for (const store::Screenshot &s : shots) {
        EXPECT_EQ(cardOf(s)->role(), QAccessible::Button);
        EXPECT_TRUE(cardOf(s)->state().selectable);
        EXPECT_EQ(reads(s), going(s));
    }

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(c, a));
    ASSERT_TRUE(kept(a));
    EXPECT_EQ(reads(a), staying(a));
    EXPECT_EQ(reads(b), going(b));

    c.keepAll();
    EXPECT_EQ(reads(a), staying(a));
    EXPECT_EQ(reads(b), staying(b));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(c, b));
    EXPECT_EQ(reads(b), going(b));
}

} // namespace
} // namespace librarytest
