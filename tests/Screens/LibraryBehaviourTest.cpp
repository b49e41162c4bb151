// The library window as a user meets it: keys, clicks and focus on the real
// widgets, over the recording stand-in.

#include "Screens/LibraryFixture.h"

#include "Screens/LibraryInspector.h"

#include <QLineEdit>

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

} // namespace
} // namespace librarytest
