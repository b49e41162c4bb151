// The library window as a user meets it: keys, clicks and focus on the real
// widgets, over the recording stand-in.

#include "Screens/Library/LibraryFixture.h"

#include "Screens/Library/LibraryCardDelegate.h"
#include "Screens/Library/LibraryInspector.h"
#include "Screens/Library/LibrarySidebar.h"
#include "Screens/Shared/ScreenshotLabels.h"
#include "Support/Eventually.h"

#include <QAccessible>
#include <QDrag>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

using appcore::LibrarySection;

namespace librarytest {
namespace {

using LibraryBehaviour = LibraryFixture;

// Return asks the inspector for the name field; with no visible screenshot
// selected there is none, so the grid keeps the keys and the request ends
// rather than waiting to steal the focus from a later selection.
TEST_F(LibraryBehaviour, ReturnWithoutASelectionLeavesTheKeysWithTheGrid)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    auto *grid = v.grid()->gridView();
    for (const bool inspectorShown : {true, false}) {
        SCOPED_TRACE(inspectorShown ? "inspector shown" : "inspector hidden");
        library->setShowInspector(inspectorShown);
        library->setSelection(std::nullopt);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(library->showInspector());
        EXPECT_FALSE(v.viewState()->renameFocus());
        EXPECT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Right);
        QApplication::processEvents();
        EXPECT_EQ(library->selection(), v.grid()->gridModel()->flatIds().at(1));
        EXPECT_TRUE(grid->hasFocus()) << "the name field took the focus when a card was selected";
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_EQ(library->selection(), v.grid()->gridModel()->flatIds().at(2));
    }
    // With a selection, Return still puts the focus into the name field.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v.grid()->inspector()->nameField());
}

TEST_F(LibraryBehaviour, FolderRowsAreTitledByTheLastComponentAndCarryNoTint)
{
    const std::pair<QString, QString> titles[] = {
        {u"/home/a/Desktop/Screenshots"_qs, u"Screenshots"_qs},
        {u"/home/a/Desktop/Screenshots/"_qs, u"Screenshots"_qs},
        {u"/home/a/Pictures//"_qs, u"Pictures"_qs},
        {u"/"_qs, u"/"_qs},
        {u"Shots"_qs, u"Shots"_qs},
    };
    for (const auto &[path, title] : titles)
        EXPECT_EQ(screens::LibrarySidebar::folderTitle(path), title) << path.toStdString();

    screens::LibraryView &v = makeView();
    actions.setFolders(
        {watchedFolder(1, u"/home/a/Desktop/Screenshots/"_qs), watchedFolder(2, u"/media/b/Shots"_qs)}, {2});
    const auto &rows = v.sidebar()->rows();
    ASSERT_GE(rows.size(), 2);
    const auto &deskRow = rows.at(rows.size() - 2);
    const auto &goneRow = rows.at(rows.size() - 1);
    EXPECT_EQ(deskRow.title, u"Screenshots"_qs);
    EXPECT_EQ(goneRow.title, u"Shots"_qs);
    EXPECT_EQ(goneRow.symbol, u"exclamationmark.triangle"_qs);
    EXPECT_FALSE(goneRow.warningTint);
    EXPECT_FALSE(deskRow.count || goneRow.count);
    // Only the Flagged row is tinted.
    for (const auto &row : rows)
        EXPECT_EQ(row.warningTint, row.section == LibrarySection::flagged()) << row.title.toStdString();
}

// A screen reader reads a sidebar row as it shows: its title, then its badge.
TEST_F(LibraryBehaviour, SidebarRowsReadTheirBadgeAfterTheTitle)
{
    addWeek();
    screens::LibraryView &v = makeView();
    actions.setReminder(0);
    QListWidget *list = v.sidebar()->list();
    EXPECT_EQ(list->item(1)->data(Qt::AccessibleTextRole).toString(), u"All Screenshots, 6"_qs);
    EXPECT_EQ(list->item(5)->data(Qt::AccessibleTextRole).toString(), u"Cleanup"_qs);
    EXPECT_EQ(list->item(6)->data(Qt::AccessibleTextRole).toString(), u"Batch Rename"_qs);
}

// Tabbing into the sidebar gives it the keys without choosing a row; an arrow
// key then chooses as a click does.
TEST_F(LibraryBehaviour, TheSidebarTakingTheFocusKeepsTheSection)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    QListWidget *list = v.sidebar()->list();
    for (const LibrarySection &section : {LibrarySection::settings(), LibrarySection::flagged()}) {
        SCOPED_TRACE(section.kind() == LibrarySection::Kind::settings ? "settings" : "flagged");
        library->setSection(section);
        v.grid()->gridView()->setFocus(Qt::OtherFocusReason);
        list->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(library->section(), section);
    }
    library->setSection(LibrarySection::settings());
    list->clearFocus();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_NE(library->section(), LibrarySection::settings());
    EXPECT_EQ(v.sidebar()->highlighted(), library->section());
}

// A screen reader meets the grid as a list: each day header a heading that
// reads its title, the date for Today and Yesterday and its count, each card a
// button with the screenshot's spoken description, selected with the model.
TEST_F(LibraryBehaviour, GridReadsAsHeadingsAndCardButtons)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *library = actions.library();
    auto *grid = v.grid()->gridView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), u"All Screenshots"_qs);
    const auto &groups = v.grid()->gridModel()->groups();
    ASSERT_EQ(groups.size(), 3);
    ASSERT_EQ(list->childCount(), 3 + 6);

    QAccessibleInterface *today = list->child(0);
    EXPECT_EQ(today->role(), QAccessible::Heading);
    EXPECT_EQ(today->text(QAccessible::Name),
              u"Today, "_qs + screens::LibraryCardDelegate::headerDate(u"Today"_qs, groups.at(0).id) +
                  u", 3"_qs);
    QAccessibleInterface *older = list->child(7);
    EXPECT_EQ(older->role(), QAccessible::Heading);
    EXPECT_EQ(older->text(QAccessible::Name), groups.at(2).title + u", 1"_qs)
        << "no second date for a written day";

    const QList<qint64> ids = v.grid()->gridModel()->flatIds();
    library->setSelection(ids.at(1));
    QAccessibleInterface *first = list->child(1);
    QAccessibleInterface *second = list->child(2);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(first->text(QAccessible::Name),
              screens::screenshotAccessibilityLabel(groups.at(0).items.at(0), testNow()));
    EXPECT_FALSE(first->state().selected);
    EXPECT_TRUE(second->state().selected);
    EXPECT_EQ(list->indexOfChild(second), 2);
    const QRect card = grid->visualRect(v.grid()->gridModel()->rowOfId(ids.at(1)));
    EXPECT_EQ(second->rect(), QRect(grid->viewport()->mapToGlobal(card.topLeft()), card.size()));
    EXPECT_EQ(list->childAt(second->rect().center().x(), second->rect().center().y()), second);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_TRUE(first->state().selected);
    EXPECT_FALSE(second->state().selected);
    EXPECT_EQ(list->focusChild(), first);
}

// Typed into the toolbar's field, a query shows "No screenshots match" until
// its search has run, then the matches under the title "Search" in any
// section; choosing a row in the sidebar empties the field again.
TEST_F(LibraryBehaviour, TypedSearchShowsMatchesInAnySectionUntilARowIsChosen)
{
    addWeek();
    screens::LibraryView &v = makeView();
    QListWidget *list = v.sidebar()->list();
    v.sidebar()->settingsButton()->click();
    ASSERT_EQ(v.detail(), screens::LibraryDetail::settings);
    v.searchField()->setFocus();
    QTest::keyClicks(v.searchField(), u"flight"_qs);
    EXPECT_EQ(v.detail(), screens::LibraryDetail::noMatch);
    EXPECT_EQ(v.title(), u"Search"_qs);
    EXPECT_EQ(v.subtitle(), u"0 screenshots"_qs);
    EXPECT_TRUE(v.hasToolbar());
    EVENTUALLY_EQ(v.detail(), screens::LibraryDetail::grid);
    EXPECT_EQ(v.subtitle(), u"1 screenshot"_qs);
    EXPECT_EQ(v.grid()->gridModel()->flatIds().size(), 1);
    EXPECT_TRUE(v.searchField()->hasFocus()) << "the field keeps the keys while the results come in";
    EXPECT_EQ(v.grid()->gridView()->accessibleName(), u"Search"_qs);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(actions.library()->section(), LibrarySection::today());
    EXPECT_TRUE(v.searchField()->text().isEmpty());
    EXPECT_EQ(v.title(), u"Today"_qs);
    EXPECT_EQ(v.subtitle(), u"3 screenshots"_qs);

    // Spaces alone are no search: the section's own cards stay.
    QTest::keyClicks(v.searchField(), u"   "_qs);
    QTest::qWait(150);
    EXPECT_EQ(v.title(), u"Today"_qs);
    EXPECT_EQ(v.detail(), screens::LibraryDetail::grid);
}

// The menu key opens the commands of the selected card, over that card; it is
// never the menu of another card that happens to lie under the grid's middle.
TEST_F(LibraryBehaviour, MenuKeyOpensTheSelectedCardsMenu)
{
    for (int i = 0; i < 40; ++i)
        add(Shot(u"shot %1"_qs.arg(i), testNow().addSecs(-60 * (i + 1))), false);
    screens::LibraryView &v = makeView(QSize(1000, 720));
    actions.library()->setShowInspector(false);
    actions.library()->setLargeThumbnails(false);
    QApplication::processEvents();
    auto *grid = v.grid()->gridView();
    const auto *model = v.grid()->gridModel();
    QList<std::pair<int, QPoint>> requests;
    QObject::connect(grid, &screens::LibraryGridView::contextMenuRequested, grid,
                     [&](int row, const QPoint &at) {
                         requests.append({row, at});
                     });
    // The grid's own menu would wait for a choice: close it as it opens.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    closer.start(20);
    const auto pressMenuKey = [&] {
        const QPoint middle = grid->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, grid->mapToGlobal(middle));
        QApplication::sendEvent(grid, &event);
    };
    // The middle of this grid lies over a card other than the selected one.
    const qint64 selected = model->flatIds().at(1);
    ASSERT_NE(grid->rowAt(grid->viewport()->mapFrom(grid, grid->rect().center())), model->rowOfId(selected));

    actions.library()->setSelection(std::nullopt);
    grid->setFocus();
    pressMenuKey();
    EXPECT_TRUE(requests.isEmpty()) << "no card is selected";

    actions.library()->setSelection(selected);
    pressMenuKey();
    ASSERT_EQ(requests.size(), 1);
    const QRect card = grid->visualRect(model->rowOfId(selected));
    EXPECT_EQ(requests.at(0).first, model->rowOfId(selected));
    EXPECT_EQ(requests.at(0).second, grid->viewport()->mapToGlobal(card.center()));

    // Scrolled away, the selected card's menu opens inside the grid.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    ASSERT_LT(grid->visualRect(model->rowOfId(selected)).bottom(), 0);
    pressMenuKey();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).first, model->rowOfId(selected));
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(requests.at(1).second)));
}

// The grid may reload while a card is pressed (a rename arrives, search
// results come in): moving on then starts no drag, of a card that went or of
// whatever took its place.
TEST_F(LibraryBehaviour, AReloadDuringAPressStartsNoDrag)
{
    addWeek();
    screens::LibraryView &v = makeView();
    auto *grid = v.grid()->gridView();
    const auto *model = v.grid()->gridModel();
    // Whether moving on from a pressed point starts a drag: the grid makes
    // no other child as the mouse moves.
    struct ChildWatch : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            made = made || event->type() == QEvent::ChildAdded;
            return false;
        }
        bool made = false;
    };
    const auto dragsFrom = [&](const QPoint &at, const std::function<void()> &meanwhile) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        meanwhile();
        ChildWatch watch;
        grid->installEventFilter(&watch);
        const QPoint to = at + QPoint(40, 40);
        QMouseEvent move(QEvent::MouseMove, to, grid->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(grid->viewport(), &move);
        grid->removeEventFilter(&watch);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        return watch.made;
    };
    // Without a reload, the pressed card is dragged.
    EXPECT_TRUE(dragsFrom(grid->visualRect(model->rowOfId(model->flatIds().first())).center(), [] {}));
    // The last card leaves the grid while pressed; its row now lies past the end.
    const QPoint last = grid->visualRect(model->rowOfId(model->flatIds().last())).center();
    EXPECT_FALSE(dragsFrom(last, [&] { search(u"kitchen"_qs); }));
}

} // namespace
} // namespace librarytest
