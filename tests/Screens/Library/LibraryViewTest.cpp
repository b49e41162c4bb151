/*
 * Tests the library view by changing section, query or selection on the model, or by sending keys
 * and clicks to its widgets, and then reading the view, the model and the recorded calls.
 * Screenshots are added before the view is made, and a wait stands before a check where the result
 * arrives late. Card painting is compared pixel by pixel, against the design system or a new
 * delegate. The last tests hold thumbnail renders at a semaphore, which keeps the grid's queue
 * visible until the test opens it.
 */
#include "Screens/Library/LibraryFixture.h"

#include "DesignSystem/Badges.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/ResolvedAppearance.h"

#include "Screens/Library/LibraryCardDelegate.h"
#include "Screens/Library/LibraryEmptyState.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Library/QuickLookWindow.h"
#include "Screens/Shared/ElidedLabel.h"
#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <functional>

using appcore::LibrarySection;
using screens::LibraryDetail;

namespace librarytest {
namespace {

using LibraryViewFake = LibraryFixture;

TEST_F(LibraryViewFake, DetailTitleAndToolbarFollowSectionAndSearch)
{
    // The week holds six screenshots: three from today, two from yesterday and one older. The
    // counts expected below rest on this.
    addWeek();
    screens::LibraryView &v = makeView();
    EXPECT_EQ(v.detail(), LibraryDetail::grid);
    EXPECT_EQ(v.title(), u"All Screenshots"_qs);
    EXPECT_EQ(v.subtitle(), u"6 screenshots"_qs);
    EXPECT_TRUE(v.hasToolbar());

    // One section with a query, and the title, subtitle and tools it must show. Settings, batch
    // and cleanup have no toolbar of their own, but a query puts the results in their place and
    // the toolbar comes with them.
    struct Case {
        LibrarySection section;
        QString query;
        LibraryDetail detail;
        QString title;
        QString subtitle;
        bool toolbar;
    };
    const Case cases[] = {
        {LibrarySection::today(), {}, LibraryDetail::grid, u"Today"_qs, u"3 screenshots"_qs, true},
        {LibrarySection::flagged(), {}, LibraryDetail::grid, u"Flagged"_qs, u"1 screenshot"_qs, true},
        {LibrarySection::category(u"chart"_qs),
         {},
         LibraryDetail::empty,
         u"Charts"_qs,
         u"0 screenshots"_qs,
         true},
        {LibrarySection::settings(), {}, LibraryDetail::settings, u"Settings"_qs, u"Plimvale"_qs, false},
        {LibrarySection::batch(),
         {},
         LibraryDetail::batch,
         u"Batch Rename"_qs,
         u"Name older screenshots, with a preview"_qs,
         false},
        {LibrarySection::cleanup(), {}, LibraryDetail::cleanup, u"Cleanup"_qs, u"0 screenshots"_qs, false},
        // A query shows the results in every section; spaces alone are no query.
        {LibrarySection::settings(), u"kitchen"_qs, LibraryDetail::grid, u"Search"_qs, u"1 screenshot"_qs,
         true},
        {LibrarySection::cleanup(), u"nothing-like-this"_qs, LibraryDetail::noMatch, u"Search"_qs,
         u"0 screenshots"_qs, true},
        {LibrarySection::batch(), u"   "_qs, LibraryDetail::batch, u"Batch Rename"_qs,
         u"Name older screenshots, with a preview"_qs, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section.sectionTitle().toStdString() + " [" + c.query.toStdString() + "]");
        // The query of the last case is cleared before the section changes, so every case enters
        // its section without a search and then types its own.
        search({});
        actions.library()->setSection(c.section);
        search(c.query);
        EXPECT_EQ(v.detail(), c.detail);
        EXPECT_EQ(v.title(), c.title);
        EXPECT_EQ(v.subtitle(), c.subtitle);
        EXPECT_EQ(v.hasToolbar(), c.toolbar);
        // The field keeps the text as typed: three spaces stay in it although they do not count as
        // a query.
        EXPECT_EQ(v.searchField()->text(), c.query);
    }
    search(u"nothing-like-this"_qs);
    EXPECT_EQ(v.emptyState()->title(), u"No screenshots match"_qs);
    EXPECT_EQ(v.emptyState()->message(), u"Try a word that was on the screen."_qs);
}

// On a small screen the window is narrower than the library's usual minimum
// (1366×768 at twice the scale leaves 681 beside the frame, 1280×720 leaves
// 638): the library still fits it, and its title bar shows the titles, the
// tools and the search field side by side, in every section. The search
// field gives way before the titles are shortened; with room it has its
// full width.
TEST_F(LibraryViewFake, TitleBarFitsSmallWindowsInEverySection)
{
    addWeek();
    screens::LibraryView &v = makeView();
    // `roomy` means that the search field has its full width, `titlesWhole` that no title is
    // shortened. At 681 the field has given way and the titles are whole; at 638 both flags are
    // off, and just the general limits apply.
    const struct {
        QSize size;
        bool roomy;
        bool titlesWhole;
    } windows[] = {{{1100, 720}, true, true}, {{681, 330}, false, true}, {{638, 330}, false, false}};
    const struct {
        LibrarySection section;
        QString query;
    } shown[] = {{LibrarySection::all(), {}},
                 {LibrarySection::batch(), {}},
                 {LibrarySection::cleanup(), {}},
                 {LibrarySection::settings(), {}},
                 {LibrarySection::all(), u"kitchen"_qs}};
    for (const auto &window : windows) {
        // A widget cannot become smaller than its minimum, so if the library asked for more than
        // this window the sizes would never match. The wait therefore doubles as the check that it
        // fits.
        v.resize(window.size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.size() == window.size; }, 2000))
            << "the library asks for more than the window: " << v.width() << "x" << v.height();
        for (const auto &c : shown) {
            SCOPED_TRACE(std::to_string(window.size.width()) + " " + c.section.sectionTitle().toStdString() +
                         " [" + c.query.toStdString() + "]");
            search({});
            actions.library()->setSection(c.section);
            search(c.query);
            QApplication::processEvents();
            // The bar is taken to be the field's direct parent, so putting the field into a
            // container of its own would change what is measured here.
            QWidget *bar = v.searchField()->parentWidget();
            EXPECT_TRUE(v.rect().contains(QRect(bar->mapTo(&v, QPoint()), bar->size())));
            QList<QWidget *> parts;
            // findChildren goes down through all levels, so nested parts are included. Hidden ones
            // and separate windows such as popups are not, since they take no room in the bar.
            for (QWidget *part : bar->findChildren<QWidget *>())
                if (part->isVisibleTo(&v) && !part->isWindow() && part->parentWidget()->isVisibleTo(&v))
                    parts.append(part);
            // Titles, tools and field make at least three parts. With an empty list the loops
            // below would pass without checking anything.
            ASSERT_GE(parts.size(), 3);
            for (QWidget *part : std::as_const(parts)) {
                // A nested part's own geometry is relative to its parent, so it is mapped to the
                // bar before the two are compared.
                const QRect inBar(part->mapTo(bar, QPoint()), part->size());
                EXPECT_TRUE(bar->rect().contains(inBar)) << part->metaObject()->className();
                for (QWidget *other : std::as_const(parts)) {
                    // Only siblings are compared: their geometries share one coordinate system,
                    // while a child naturally lies on its container.
                    if (other != part && other->parentWidget() == part->parentWidget()) {
                        EXPECT_FALSE(part->geometry().intersects(other->geometry()))
                            << part->metaObject()->className() << " on " << other->metaObject()->className();
                    }
                }
            }
            // The field may shrink from 240 to 160 but no further, whatever the window.
            EXPECT_GE(v.searchField()->width(), 160);
            if (window.roomy) {
                EXPECT_EQ(v.searchField()->width(), 240);
            }
            if (window.titlesWhole) {
                // The shown text equals the full text just when nothing was cut off.
                for (const screens::ElidedLabel *title : bar->findChildren<screens::ElidedLabel *>())
                    EXPECT_EQ(title->shownText(), title->text());
            }
        }
    }
    // The last case left a search behind; it is cleared so that the picture shows the plain
    // library.
    search({});
    actions.library()->setSection(LibrarySection::all());
    testsupport::writeLightAndDark(v, QSize(681, 330), u"library-small-window"_qs);
}

TEST_F(LibraryViewFake, EmptyLibraryInvitesTheFirstScreenshot)
{
    screens::LibraryView &v = makeView();
    EXPECT_EQ(v.detail(), LibraryDetail::empty);
    EXPECT_EQ(v.emptyState()->title(), u"No screenshots yet"_qs);
    EXPECT_EQ(v.emptyState()->message(), u"Press Print Screen to take your first screenshot."_qs);
    EXPECT_EQ(v.subtitle(), u"0 screenshots"_qs);
}

TEST_F(LibraryViewFake, ToolbarWritesThumbnailSizeAndInspector)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    ASSERT_TRUE(library->largeThumbnails());
    EXPECT_EQ(v.smallButton()->accessibleName(), u"Small thumbnails"_qs);
    EXPECT_EQ(v.largeButton()->accessibleName(), u"Large thumbnails"_qs);
    EXPECT_EQ(v.smallButton()->toolTip(), u"Thumbnail size"_qs);
    EXPECT_EQ(v.largeButton()->toolTip(), u"Thumbnail size"_qs);
    // Taken before the click to compare with. The exact number depends on the width, but smaller
    // cards must fit more to a row.
    const int largeColumns = v.grid()->gridView()->columnCount();
    v.smallButton()->click();
    EXPECT_FALSE(library->largeThumbnails());
    EXPECT_GT(v.grid()->gridView()->columnCount(), largeColumns);
    // Two objects report the column count, and the arrow keys rely on it, so they have to agree
    // after the change.
    EXPECT_EQ(v.grid()->columnCount(), v.grid()->gridView()->columnCount());
    ASSERT_TRUE(library->showInspector());
    EXPECT_EQ(v.inspectorButton()->toolTip(), u"Hide inspector"_qs);
    v.inspectorButton()->click();
    EXPECT_FALSE(library->showInspector());
    EXPECT_EQ(v.inspectorButton()->toolTip(), u"Show inspector"_qs);
    // Checked without a wait: until motion is turned on below, the inspector goes at once.
    EXPECT_FALSE(v.grid()->inspector()->isVisible());

    // With motion on, it slides: part of the way out first, then gone.
    const design::ScopedTimeScale moving(1);
    v.inspectorButton()->click();
    ASSERT_TRUE(v.grid()->inspector()->isVisible());
    // Read straight after the click, while the slide has barely begun: the inspector is visible
    // but has not reached its full width.
    EXPECT_LT(v.grid()->inspector()->width(), screens::LibraryGrid::inspectorWidth);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return v.grid()->inspector()->width() == screens::LibraryGrid::inspectorWidth; }, 2000));
    // On the way out it stays visible until the slide ends, so the test waits for it to vanish and
    // does not look at once.
    v.inspectorButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.grid()->inspector()->isVisible(); }, 2000));
}

TEST_F(LibraryViewFake, ArrowKeysMoveByCardAndRowWithoutWrapping)
{
    // Seven cards today (two rows of four at this width and small cards).
    for (int i = 0; i < 7; ++i)
        add(Shot(u"shot %1"_qs.arg(i), testNow().addSecs(-60 * (i + 1))), false);
    screens::LibraryView &v = makeView(QSize(1000, 700));
    actions.library()->setLargeThumbnails(false);
    actions.library()->setShowInspector(false);
    QApplication::processEvents();
    auto *grid = v.grid()->gridView();
    ASSERT_EQ(grid->columnCount(), v.grid()->columnCount());
    const int columns = v.grid()->columnCount();
    // The walk below needs three columns. With two, the second Down would go from card 3 to card
    // 5, a real card, and not stop at the last one, 6.
    ASSERT_GE(columns, 3);
    // The ids of the cards in the order shown, without the day headers, so an index in this list
    // is a card's position.
    const QList<qint64> ids = v.grid()->gridModel()->flatIds();
    ASSERT_EQ(ids.size(), 7);
    // Without a selection this looks for -1, finds nothing and returns -1, which matches none of
    // the expected positions.
    const auto selectedIndex = [&] { return ids.indexOf(actions.library()->selection().value_or(-1)); };

    grid->setFocus();
    actions.library()->setSelection(ids.at(0));
    // Left on the first card stays there and does not wrap to the last.
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(selectedIndex(), 0);
    // With four columns the walk goes 0, 4, 5; then Down would be 9, beyond the seven cards, and
    // ends on the last, 6. Right stays on 6, and Up gives 6 - 4 = 2.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(selectedIndex(), columns);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(selectedIndex(), columns + 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(selectedIndex(), 6);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(selectedIndex(), 6);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(selectedIndex(), 6 - columns);
    // The grid's rows count the day headers too, so the selected row is compared through the id
    // and not with the card's position.
    EXPECT_EQ(grid->selectedRow(), v.grid()->gridModel()->rowOfId(ids.at(6 - columns)));
}

TEST_F(LibraryViewFake, SpaceOpensAndClosesThePreviewAndReturnFocusesTheName)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *grid = v.grid()->gridView();
    auto *library = actions.library();
    grid->setFocus();

    // With nothing selected, Space must not open an empty preview.
    library->setSelection(std::nullopt);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(v.viewState()->previewURL(), std::nullopt);

    const store::Screenshot first = library->visibleItems().at(0);
    library->setSelection(first.id);
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_EQ(v.viewState()->previewURL(), first.url());
    EXPECT_TRUE(v.quickLook()->isVisible());
    // The window appears before its picture is read, so the image is checked after a wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.quickLook()->isLoaded(); }, 5000));
    EXPECT_FALSE(v.quickLook()->image().isNull());
    // Arrows in the preview step through the visible screenshots.
    QTest::keyClick(v.quickLook(), Qt::Key_Right);
    // The preview moves the library's selection, and its own address follows; the two must not
    // drift apart, or closing it would leave another card selected than the one last seen.
    EXPECT_EQ(library->selection(), library->visibleItems().at(1).id);
    EXPECT_EQ(v.viewState()->previewURL(), library->visibleItems().at(1).url());
    // Closing also clears the address, so the state does not claim a preview that is gone.
    QTest::keyClick(v.quickLook(), Qt::Key_Space);
    EXPECT_FALSE(v.quickLook()->isVisible());
    EXPECT_EQ(v.viewState()->previewURL(), std::nullopt);

    // Return shows a hidden inspector with the focus in its name field, each time.
    library->setShowInspector(false);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(library->showInspector());
    QLineEdit *name = v.grid()->inspector()->nameField();
    // The window's focus widget is asked, not hasFocus(), because it is known even when the test's
    // window is not the active one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.window()->focusWidget() == name; }, 2000));
    // The wish for focus is a flag that has to be cleared once it is served. If it stayed set, a
    // later Return would change nothing and the field might not get the focus again.
    EXPECT_FALSE(v.viewState()->renameFocus());
    // The inspector stays open this time, so the second Return has to move the focus without the
    // help of its appearing.
    grid->setFocus();
    ASSERT_NE(v.window()->focusWidget(), name);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.window()->focusWidget() == name; }, 2000));
}

TEST_F(LibraryViewFake, ContextMenuOffersUndoOnlyForRenamedAndReachesEachOperation)
{
    addWeek();
    screens::LibraryView &v = makeView();
    struct Case {
        store::ScreenshotStatus status;
        bool undo;
    };
    // Undo is offered for the two states in which the file got a new name, the basic one included.
    // The other five have no rename to take back.
    const Case cases[] = {
        {store::ScreenshotStatus::named, true},    {store::ScreenshotStatus::fallbackNamed, true},
        {store::ScreenshotStatus::pending, false}, {store::ScreenshotStatus::skipped, false},
        {store::ScreenshotStatus::failed, false},  {store::ScreenshotStatus::reverted, false},
        {store::ScreenshotStatus::missing, false},
    };
    // This is a copy, so the states set below affect what the menu is told and not the library
    // itself.
    store::Screenshot shot = actions.library()->visibleItems().at(1);
    for (const Case &c : cases) {
        shot.status = c.status;
        QMenu menu;
        v.grid()->fillContextMenu(&menu, shot);
        QStringList titles;
        for (QAction *a : menu.actions())
            titles.append(a->isSeparator() ? u"-"_qs : a->text());
        QStringList expected = {u"Open"_qs,        u"Quick Look"_qs,          u"Show in Folder"_qs,
                                u"Copy Image"_qs,  u"Copy Text on Screen"_qs, u"-"_qs,
                                u"Rename Again"_qs};
        if (c.undo)
            expected.append(u"Undo Rename"_qs);
        expected += QStringList{u"-"_qs, u"Move to Trash"_qs};
        EXPECT_EQ(titles, expected) << store::toString(c.status).toStdString();
    }

    // Of the states above, a named shot has the longest menu, Undo Rename included, so triggering
    // its entries reaches each operation.
    shot.status = store::ScreenshotStatus::named;
    search(u"flight"_qs); // "Open" counts no search hit even while searching
    QMenu menu;
    v.grid()->fillContextMenu(&menu, shot);
    // Leaves just the calls that the menu itself makes.
    actions.calls.clear();
    const auto selectionBefore = actions.library()->selection();
    for (QAction *a : menu.actions())
        if (!a->isSeparator())
            a->trigger();
    const QString name = shot.currentName;
    // Eight commands give seven calls, in menu order. Quick Look is the odd one: it makes no call
    // but sets the preview address, checked next.
    EXPECT_EQ(actions.calls, (QStringList{u"open "_qs + name, u"reveal "_qs + name, u"copy "_qs + name,
                                          u"copyText "_qs + name, u"renameAgain "_qs + name,
                                          u"undo "_qs + name, u"trash "_qs + name}));
    EXPECT_EQ(v.viewState()->previewURL(), shot.url());
    EXPECT_EQ(actions.library()->selection(), selectionBefore) << "menu commands leave the selection alone";
}

TEST_F(LibraryViewFake, DoubleClickOpensAndCountsASearchHitOnlyWhileSearching)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *grid = v.grid()->gridView();
    // Takes a card's position and goes through its id to the row, because the day headers take up
    // rows too.
    const auto cardCentre = [&](int index) {
        return grid->visualRect(v.grid()->gridModel()->rowOfId(v.grid()->gridModel()->flatIds().at(index)))
            .center();
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cardCentre(1));
    // A single click selects and gives the grid the keyboard. That it opens nothing follows from
    // the list of calls at the end.
    EXPECT_EQ(actions.library()->selection(), v.grid()->gridModel()->flatIds().at(1));
    EXPECT_TRUE(grid->hasFocus());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cardCentre(1));
    search(u"flight"_qs);
    // The search leaves the flight booking as the first card, so position 0 is now the screenshot
    // that was at 1 before. The same file is opened twice, and just the second counts as a search
    // hit.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cardCentre(0));
    EXPECT_EQ(actions.calls, (QStringList{u"open Flight Booking Confirmation.png"_qs,
                                          u"openFromSearch Flight Booking Confirmation.png"_qs}));
}

TEST_F(LibraryViewFake, DragCarriesThePresentFileAndNothingForAMissingOne)
{
    const store::Screenshot present = add(Shot(u"present"_qs, testNow()));
    // The false leaves the record without a file on disk.
    const store::Screenshot missing = add(Shot(u"missing"_qs, testNow()), false);
    // No drag takes the data over here, so the test owns it and has to free it.
    std::unique_ptr<QMimeData> data(screens::LibraryGridView::dragData(present));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(present.path)});
    EXPECT_TRUE(data->hasFormat(u"text/uri-list"_qs));
    data.reset(screens::LibraryGridView::dragData(missing));
    // A missing file still gives a data object, but an empty one: with no addresses and no formats
    // there is nothing a target could take.
    EXPECT_TRUE(data->urls().isEmpty());
    EXPECT_TRUE(data->formats().isEmpty());
}

TEST_F(LibraryViewFake, DayHeadersCountTheirCardsAndDateOnlyTodayAndYesterday)
{
    addWeek();
    screens::LibraryView &v = makeView();
    // This reference is used up to the search; after it the groups are asked for again, since the
    // search replaces them.
    const auto &groups = v.grid()->gridModel()->groups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).title, u"Today"_qs);
    EXPECT_EQ(groups.at(0).items.size(), 3);
    EXPECT_EQ(groups.at(1).title, u"Yesterday"_qs);
    EXPECT_EQ(groups.at(1).items.size(), 2);
    EXPECT_FALSE(screens::LibraryCardDelegate::headerDate(groups.at(0).title, groups.at(0).id).isEmpty());
    EXPECT_TRUE(screens::LibraryCardDelegate::headerDate(groups.at(2).title, groups.at(2).id).isEmpty());
    search(u"kitchen"_qs);
    ASSERT_EQ(v.grid()->gridModel()->groups().size(), 1);
    EXPECT_EQ(v.grid()->gridModel()->groups().at(0).items.size(), 1);
}

// At the window's minimum width a day header fits its capsule: the date
// shortens first, then goes; the count always shows.
TEST(LibraryDayHeader, FitsByShorteningTheDateFirst)
{
    using Delegate = screens::LibraryCardDelegate;
    const QDateTime day(QDate(2026, 12, 16), QTime(0, 0));
    // Each step takes its limit from the width the last one needed, so the test holds for other
    // fonts. A line that needs 220 in full is offered 219 next, which forces exactly the next way
    // of shortening.
    const Delegate::HeaderLine wide = Delegate::fitHeader(u"Yesterday"_qs, day, 12, 1000);
    ASSERT_FALSE(wide.date.isEmpty());
    const Delegate::HeaderLine shorter = Delegate::fitHeader(u"Yesterday"_qs, day, 12, wide.width - 1);
    EXPECT_FALSE(shorter.date.isEmpty());
    EXPECT_LT(shorter.date.size(), wide.date.size());
    EXPECT_EQ(shorter.title, u"Yesterday"_qs);
    EXPECT_LE(shorter.width, wide.width - 1);
    const Delegate::HeaderLine undated = Delegate::fitHeader(u"Yesterday"_qs, day, 12, shorter.width - 1);
    EXPECT_TRUE(undated.date.isEmpty());
    EXPECT_EQ(undated.title, u"Yesterday"_qs);
    // The date is gone already, so taking away ten more pixels leaves nothing to shorten but the
    // title.
    const Delegate::HeaderLine narrow = Delegate::fitHeader(u"Yesterday"_qs, day, 12, undated.width - 10);
    EXPECT_NE(narrow.title, u"Yesterday"_qs) << "elided";
    EXPECT_LE(narrow.width, undated.width - 10);
    // The count is never given up, however narrow the line.
    for (const auto &line : {wide, shorter, undated, narrow})
        EXPECT_EQ(line.count, u"12"_qs);
}

TEST_F(LibraryViewFake, CardTextsAndBadges)
{
    store::Screenshot s;
    s.createdAt = utc(2026, 12, 16, 9, 5);
    s.status = store::ScreenshotStatus::fallbackNamed;
    EXPECT_TRUE(screens::LibraryCardDelegate::timeLine(s).endsWith(u" \u00b7 basic name"_qs));
    for (auto status : {store::ScreenshotStatus::named, store::ScreenshotStatus::pending}) {
        s.status = status;
        EXPECT_FALSE(screens::LibraryCardDelegate::timeLine(s).contains(u"basic"_qs));
    }
    // No category and "other" give no badge. The others are matched whatever their case: "CODE"
    // becomes "Code".
    const std::pair<std::optional<QString>, QString> badges[] = {
        {std::nullopt, {}}, {u"other"_qs, {}}, {u"receipt"_qs, u"Receipt"_qs}, {u"CODE"_qs, u"Code"_qs}};
    for (const auto &[category, badge] : badges) {
        s.category = category;
        EXPECT_EQ(screens::LibraryCardDelegate::categoryBadge(s), badge);
    }
    // Every card keeps room for two lines of name.
    const QFont font = design::font(design::TextStyle::headline);
    // 184 / 1.6 is 115, so a card 200 wide has to be taller than 115 plus two headline lines, even
    // if its own name needs just one.
    EXPECT_GT(screens::LibraryCardDelegate::cardHeight(200),
              static_cast<int>(184 / 1.6) + 2 * QFontMetrics(font).lineSpacing());
}

// The card's sensitive mark is the design system's badge, eye symbol and all,
// in both appearances.
TEST_F(LibraryViewFake, CardsDrawTheDesignSystemsSensitiveBadge)
{
    add(Shot(u"Invoice"_qs, testNow()).flaggedAs(u"cardNumber"_qs));
    screens::LibraryView &v = makeView();
    screens::LibraryGridView *grid = v.grid()->gridView();
    const int row = grid->model()->rowOfId(actions.library()->visibleItems().at(0).id.value());
    const QRect badgeRect = screens::LibraryCardDelegate::sensitiveBadgeRect(grid->visualRect(row));
    // As a child of the grid the badge takes the grid's appearance. It stays hidden so that it
    // does not lie over the cards, and can be grabbed all the same.
    design::SensitiveBadge badge(grid);
    badge.hide();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const testsupport::ShotAppearance appearance({.dark = dark});
        const QImage drawn = grid->viewport()->grab().toImage().copy(badgeRect);
        const QImage own = badge.grab().toImage();
        // Both pictures are read with the same coordinates below, so their sizes have to match
        // first.
        ASSERT_EQ(drawn.size(), own.size());
        // Inside its rounded ends the badge is opaque: the same pixels
        // whatever lies under it.
        const int inset = badgeRect.height() / 2;
        int different = 0;
        int symbolInk = 0;
        for (int y = 3; y < own.height() - 3; ++y)
            for (int x = inset; x < own.width() - inset; ++x) {
                // The comparison adds 1 for each pixel that differs, and the total must end at 0.
                different += drawn.pixel(x, y) != own.pixel(x, y);
                // The eye.slash symbol sits before the text, in the badge's dark ink.
                if (x < inset + own.height() / 2 && qGray(own.pixel(x, y)) < 100)
                    ++symbolInk;
            }
        EXPECT_EQ(different, 0);
        // Guards the comparison itself: if the symbol were missing from both pictures, they would
        // still be equal.
        EXPECT_GT(symbolInk, 5);
    }
}

// A delegate that has painted before paints a card as a new one would: what it
// keeps never outlives a rename, a resize or a change of appearance.
TEST(LibraryCardPainting, AKeptDelegatePaintsAsANewOneAfterEachChange)
{
    // Built by hand and put straight into a model, so this test needs no files and no store.
    store::Screenshot shot;
    shot.id = 1;
    shot.currentName = u"Quarterly Budget Review of the northern region.png"_qs;
    shot.createdAt = utc(2026, 12, 16, 9, 5);
    shot.category = u"receipt"_qs;
    shot.sensitiveKinds = u"apiKey"_qs;
    screens::LibraryGridModel model;
    // The model gets a copy of the shot, so after each change to `shot` this has to run again or
    // the card keeps its old content.
    const auto show = [&] {
        model.setGroups({appcore::ScreenshotDayGroup{shot.createdAt, u"Today"_qs, {shot}}});
    };
    show();
    QWidget host; // the cards take its appearance
    int width = 220;
    // Paints one card at twice the scale with 24 points free on each side, so drawing outside the
    // card counts too. A width of 220 makes the picture 268 points or 536 pixels wide. The image
    // starts transparent, as leftover memory would make equal cards differ.
    const auto paint = [&](screens::LibraryCardDelegate &delegate) {
        const int height = screens::LibraryCardDelegate::cardHeight(width);
        QImage image(QSize(width + 48, height + 48) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(24, 24, width, height);
        option.widget = &host;
        option.state = QStyle::State_Enabled;
        // Row 0 is the day header, so the single card is row 1.
        delegate.paint(&painter, option, model.index(1));
        return image;
    };
    // A delegate with no past has nothing kept, which makes it the measure for the one that has
    // painted before.
    const auto fresh = [&] {
        screens::LibraryCardDelegate delegate;
        return paint(delegate);
    };
    screens::LibraryCardDelegate kept;
    QImage before = paint(kept);
    EXPECT_TRUE(before == fresh());

    // The changes add up: each one is applied on top of those before it, so the later cards are
    // painted narrow and dark as well. The width is read when painting and needs no show().
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"narrower", [&] { width = 170; }},
        {"renamed", [&] { shot.currentName = u"Flight Booking Confirmation.png"_qs, show(); }},
        {"dark", [&] { design::setAppearanceOverrides(&host, {.scheme = design::ColorScheme::dark}); }},
        {"another category", [&] { shot.category = u"code"_qs, show(); }},
        {"taken later", [&] { shot.createdAt = shot.createdAt.addSecs(3 * 3600), show(); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        const QImage after = paint(kept);
        // A change that did not show would make the next check worthless, since a stale picture
        // would then match the new one.
        EXPECT_FALSE(after == before) << "the change shows";
        EXPECT_TRUE(after == fresh());
        before = after;
    }
}

} // namespace
} // namespace librarytest

namespace librarytest {
namespace {

// A cache whose renders wait until released, so requests stay in flight and
// the grid's queue can be seen.
class LibraryThumbnailQueue : public LibraryFixture {
protected:
    // Puts a held cache in place of the usual one, after the base class has set up and before a
    // test makes its view.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        cache = std::make_unique<indexer::ThumbnailCache>(
            cacheDir.path() + u"/held"_qs, 400, [this](const QUrl &url, int size) {
                {
                    // The render is noted before it waits, and the lock is dropped before the
                    // gate. Holding it while waiting would block the test as soon as it looked at
                    // the list.
                    QMutexLocker lock(&mutex);
                    rendered.append(url);
                }
                gate.acquire();
                QImage image(size, size / 2, QImage::Format_RGB32);
                image.fill(Qt::gray);
                return image;
            });
    }
    // The order matters. The gate opens first so that waiting renders can end; destroying the
    // cache while they wait could hang. The view goes next, before the cache it uses. The count is
    // far above the number of renders a test can start.
    void TearDown() override
    {
        gate.release(100000);
        view.reset();
        cache.reset();
    }
    // Starts with no permits, so each render stops at it until a test releases some.
    QSemaphore gate;
    // Guards `rendered`, which the renders write and the tests read.
    QMutex mutex;
    // Addresses of the renders that have begun, whether or not they have finished.
    QList<QUrl> rendered;
};

TEST_F(LibraryThumbnailQueue, AsksNearestTheViewportFirstAndDropsWhatScrolledAway)
{
    // Ninety cards a minute apart fill several screens. The numbers are padded to two digits, as
    // in "shot 05", and none of the cards has a file.
    for (int i = 0; i < 90; ++i)
        add(Shot(u"shot %1"_qs.arg(i, 2, 10, QLatin1Char('0')), testNow().addSecs(-60 * i)), false);
    screens::LibraryView &v = makeView(QSize(1100, 600));
    screens::LibraryGridView *grid = v.grid()->gridView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->queuedRows().isEmpty(); }, 5000));
    // Vertical distance of a card from the middle of the viewport. visualRect already takes
    // scrolling into account, so the same function serves before and after the jump.
    const auto distance = [&](int row) {
        return std::abs(grid->visualRect(row).center().y() - grid->viewport()->height() / 2);
    };
    const QList<int> first = grid->queuedRows();
    // Comparing each row with the one before it is enough to show that the whole queue is sorted.
    // Cards side by side are equally far away, hence "less or equal".
    for (qsizetype i = 1; i < first.size(); ++i)
        EXPECT_LE(distance(first.at(i - 1)), distance(first.at(i)));
    // The viewport starts at 0, so a top below twice its height lies on this screen or the next:
    // with a height of 500, above 1000.
    for (int row : first)
        EXPECT_LT(grid->visualRect(row).top(), 2 * grid->viewport()->height())
            << "only the screen and one ahead";

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // `first` is a copy of the old queue. Waiting for a head that was not in it shows that the
    // queue was rebuilt for the new place.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !grid->queuedRows().isEmpty() && !first.contains(grid->queuedRows().first()); }, 5000));
    // Rows above the screen have negative positions, so the limit is now two heights upwards.
    for (int row : grid->queuedRows())
        EXPECT_GT(grid->visualRect(row).bottom(), -2 * grid->viewport()->height())
            << "rows scrolled away are dropped";
    QMutexLocker lock(&mutex);
    // With the gate shut no render can finish, so those begun are exactly those in flight, and
    // they must not exceed the grid's limit.
    EXPECT_LE(rendered.size(), screens::LibraryGridView::requestsInFlight) << "the rest waits its turn";
}

TEST_F(LibraryThumbnailQueue, KeepsNoThumbnailForCardsScrolledFarAway)
{
    for (int i = 0; i < 90; ++i)
        add(Shot(u"shot %1"_qs.arg(i, 2, 10, QLatin1Char('0')), testNow().addSecs(-60 * i)), false);
    screens::LibraryView &v = makeView(QSize(1100, 600));
    screens::LibraryGridView *grid = v.grid()->gridView();
    // Waits until the first screen has a render under way. The lock is held for one look at a
    // time, so the renders can go on writing.
    EVENTUALLY_TRUE([&] {
        QMutexLocker lock(&mutex);
        return !rendered.isEmpty();
    }());
    // Collects the cards on the first screen. Headers are passed over, since they have no
    // thumbnail.
    QList<int> topRows;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->entry(row).kind == screens::LibraryGridModel::Kind::card &&
            grid->visualRect(row).intersects(grid->viewport()->rect()))
            topRows.append(row);
    ASSERT_FALSE(topRows.isEmpty());

    // The first screen's renders finish only once the grid is at its end.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Makes sure the jump went far enough: nearer than two heights a card could rightly keep its
    // thumbnail, and the check below would mean nothing.
    ASSERT_LT(grid->visualRect(topRows.last()).bottom(), -2 * grid->viewport()->height());
    gate.release(100000);
    EVENTUALLY_TRUE(grid->onScreenThumbnailsReady());
    // These pictures arrive when their cards are long gone and must not be kept, or memory would
    // grow with every screen passed.
    for (int row : topRows)
        EXPECT_TRUE(grid->preparedThumbnail(row).isNull()) << "row " << row;
    // Shows that thumbnails do arrive at the end of the list, so the empty ones above are due to
    // distance and not to a grid that keeps none.
    EXPECT_GT(grid->thumbnailsShown(), 0);

    // Back at the top they are asked for again and shown.
    grid->verticalScrollBar()->setValue(0);
    EVENTUALLY_TRUE(grid->onScreenThumbnailsReady());
    for (int row : topRows)
        EXPECT_FALSE(grid->preparedThumbnail(row).isNull()) << "row " << row;
}

// Calls `onEvent` with each event of `type` before `target` gets it.
class EventTap : public QObject {
public:
    // Installs itself on the target, which has to outlive this call. When the tap is destroyed,
    // QObject takes the filter off again.
    EventTap(QObject *target, QEvent::Type type, std::function<bool(QEvent *)> onEvent)
        : m_type(type), m_onEvent(std::move(onEvent))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The callback runs just for the wanted type. Its answer is the filter's: true would keep
        // the event from the target, false lets it through.
        return event->type() == m_type && m_onEvent(event);
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent *)> m_onEvent;
};

// Cards with the same content share one thumbnail: when it arrives every
// card showing it is painted again with the picture, not only the one whose
// request fetched it.
TEST_F(LibraryThumbnailQueue, EveryCardSharingAnArrivingThumbnailIsPaintedWithIt)
{
    const store::Screenshot original = add(Shot(u"Receipt"_qs, testNow().addSecs(-60)), false);
    QList<qint64> ids{original.id.value()};
    for (int i = 1; i <= 2; ++i) {
        store::Screenshot copy =
            add(Shot(u"Receipt copy %1"_qs.arg(i), testNow().addSecs(-60 * (i + 1))), false);
        // The same content hash is what makes the cards share a thumbnail. It is stored before the
        // view is made, so the cards share from the start.
        copy.contentHash = original.contentHash;
        files.store->updateScreenshot(copy);
        ids.append(copy.id.value());
    }
    screens::LibraryView &v = makeView();
    screens::LibraryGridView *grid = v.grid()->gridView();
    EVENTUALLY_TRUE([&] {
        QMutexLocker lock(&mutex);
        return !rendered.isEmpty();
    }());
    // The first paints are done and the window is on screen before the tap goes in, so what it
    // sees afterwards comes from the arriving picture.
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));

    // Which cards have been painted, whole, while their picture was there.
    QSet<int> paintedWithPicture;
    // A card counts once it is painted while its picture is ready. Both parts are needed: a paint
    // without the picture shows the placeholder, and a picture without a paint is not seen.
    const std::function<bool(QEvent *)> onPaint = [&](QEvent *event) {
        const QRegion region = static_cast<QPaintEvent *>(event)->region();
        for (const qint64 id : ids) {
            const int row = grid->model()->rowOfId(id);
            const QRect thumb = screens::LibraryCardDelegate::thumbnailRect(grid->visualRect(row));
            if (!grid->preparedThumbnail(row).isNull() && region.contains(thumb))
                paintedWithPicture.insert(row);
        }
        // The grid still has to paint, so the event is passed on.
        return false;
    };
    // Installed before the gate opens, so no paint is missed. It is declared after the set and the
    // callback it uses and is therefore destroyed before them.
    EventTap tap(grid->viewport(), QEvent::Paint, onPaint);
    gate.release(100000);
    // The set holds rows, so painting one card repeatedly counts once; it reaches three only when
    // the original and both copies were painted.
    EVENTUALLY_TRUE(paintedWithPicture.size() == ids.size());
}

} // namespace
} // namespace librarytest
