/*
 * Checks that renaming in the inspector, the context menu and a double click have their effect
 * through a real AppState and not just as recorded intentions. Renames touch files on disk and
 * finish later, so the test waits with qWaitFor on the file, the field or the error before it
 * checks. Calls to the desktop are still recorded, in desktop->calls.
 */
#include "Screens/Library/LibraryRealState.h"

#include "AppCore/LibraryModel.h"
#include "Screens/Library/LibraryGrid.h"
#include "Screens/Library/LibraryGridModel.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Library/LibraryInspector.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

namespace {

using librarytest::LibraryRealState;

TEST_F(LibraryRealState, InspectorRenamesTheFileAndShowsTheNewStem)
{
    screens::LibraryGrid *grid = view->grid();
    ASSERT_EQ(grid->gridModel()->flatIds().size(), 2);
    state->library()->setSelection(shots.at(0).id);
    screens::LibraryInspector *inspector = grid->inspector();
    ASSERT_EQ(inspector->draft(), u"Quarterly Budget Review"_qs);
    // The suffix " · text" is 7 characters long; the time before it depends on the real clock and
    // is not compared.
    EXPECT_EQ(inspector->facts().at(0).second.right(7), u" \u00b7 text"_qs);

    // A name with ":" and "/" in it. The test does not fix the resulting stem, but requires the
    // field, the stored path and the file on disk to agree on it.
    inspector->nameField()->setText(u"Budget: final/approved"_qs);
    QTest::keyClick(inspector->nameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(shots.at(0).path); }, 10000));
    // The old file can vanish before the pane hears of the rename, so the field is waited for
    // separately and the stored path is read after both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspector->draft() != u"Budget: final/approved"_qs; }, 10000));
    const QString renamed = state->store()->screenshotById(*shots.at(0).id)->path;
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_EQ(QFileInfo(renamed).completeBaseName(), inspector->draft());
    EXPECT_EQ(QFileInfo(renamed).suffix(), u"png"_qs);
    EXPECT_EQ(state->library()->selection(), shots.at(0).id);

    // An empty name is refused and the file keeps its name.
    ASSERT_FALSE(state->lastError().has_value());
    inspector->nameField()->setText(QString());
    QTest::keyClick(inspector->nameField(), Qt::Key_Return);
    // This wait means something only because lastError was empty just before; an older error would
    // end it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lastError().has_value(); }, 30000));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_EQ(inspector->draft(), QString());
}

TEST_F(LibraryRealState, MenuAndDoubleClickReachTheDesktop)
{
    screens::LibraryGrid *grid = view->grid();
    // A copy, because the search below changes what the library lists.
    const store::Screenshot second = state->library()->visibleItems().at(1);
    QMenu menu;
    grid->fillContextMenu(&menu, second);
    for (QAction *a : menu.actions())
        if (a->text() == u"Show in Folder"_qs || a->text() == u"Copy Image"_qs)
            a->trigger();
    EXPECT_EQ(desktop->calls, (QStringList{u"reveal "_qs + second.path, u"copy "_qs + second.path}));

    desktop->calls.clear();
    state->library()->search()->setQuery(u"flight"_qs);
    state->library()->search()->runSearch();
    QApplication::processEvents();
    // The query must leave just this card, so that the double click opens a search result.
    ASSERT_EQ(grid->gridModel()->flatIds().size(), 1);
    // Opening a result counts as one search hit, so the number is noted first and must grow by
    // exactly one although a double click sends several mouse events.
    const qint64 hits = settings->searchHits();
    screens::LibraryGridView *gridView = grid->gridView();
    QTest::mouseDClick(gridView->viewport(), Qt::LeftButton, {},
                       gridView->visualRect(grid->gridModel()->rowOfId(*second.id)).center());
    EXPECT_EQ(desktop->calls, QStringList{u"open "_qs + second.path});
    EXPECT_EQ(settings->searchHits(), hits + 1);
}

} // namespace
