// The cleanup screen over the real application state.

#include "Screens/Library/LibraryRealState.h"

#include "Screens/Cleanup/CleanupView.h"
#include "Screens/Library/LibraryGridView.h"
#include "Screens/Shared/GlassButton.h"
#include "Support/Eventually.h"
#include "Support/TemporaryHome.h"

#include <QFileInfo>

namespace {

using CleanupRealState = librarytest::LibraryRealState;

// The cleanup screen over the real state: the card clicked is kept, the
// Trash button moves the rest to the Trash, and the kept one stays listed.
TEST_F(CleanupRealState, CleanupKeepsTheClickedCardAndTrashesTheRest)
{
    testsupport::TemporaryHome home(folder());
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-60);
    const QStringList files = {addScreenshotLastUsed(*state->store(), 4, longAgo),
                               addScreenshotLastUsed(*state->store(), 5, longAgo.addSecs(-60))};
    ASSERT_FALSE(files.contains(QString()));
    state->library()->setSection(appcore::LibrarySection::cleanup());
    QApplication::processEvents();
    screens::CleanupView *cleanup = view->cleanupView();
    const QList<store::Screenshot> candidates = state->library()->cleanupCandidates();
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(cleanup->headerText(), u"2 screenshots unopened for 30 days"_qs);
    const store::Screenshot kept = candidates.at(0);

    screens::LibraryGridView *grid = cleanup->gridView();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->rowOfId(*kept.id)).center());
    ASSERT_EQ(state->library()->cleanupSelection().size(), 1);
    ASSERT_TRUE(cleanup->trashButton()->isEnabled());
    cleanup->trashButton()->click();

    const QString gone = candidates.at(1).path;
    EVENTUALLY_TRUE(!QFileInfo::exists(gone), 10000);
    EVENTUALLY_EQ(state->library()->cleanupCandidates().size(), 1, 10000);
    EXPECT_TRUE(QFileInfo::exists(QDir(home.trashFiles()).filePath(QFileInfo(gone).fileName())));
    EXPECT_TRUE(QFileInfo::exists(kept.path));
    EXPECT_EQ(cleanup->headerText(), u"1 screenshots unopened for 30 days"_qs);
    // Still kept: nothing left to move.
    EXPECT_FALSE(cleanup->trashButton()->isEnabled());
    EXPECT_FALSE(state->lastError().has_value());
}

} // namespace
