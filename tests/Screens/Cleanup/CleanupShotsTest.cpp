/*
 * Draws the cleanup section once light and once dark, with one of its five cards marked as kept,
 * so each picture holds both card states.
 */
#include "Screens/Library/LibraryShots.h"

#include "Screens/Cleanup/CleanupView.h"

using appcore::LibrarySection;

namespace librarytest {
namespace {

using CleanupShots = LibraryShots;

TEST_P(CleanupShots, Cleanup)
{
    for (int i = 0; i < 5; ++i) {
        // The ages run from 40 to 44 days, all past the 30 days after which the screen lists a
        // screenshot.
        const QDateTime old = testNow().addDays(-40 - i);
        const store::Screenshot s = add(Shot(u"Old capture %1"_qs.arg(i), old));
        ASSERT_TRUE(appcoretest::setFileTimes(s.path, old, old));
    }
    makeView();
    actions.library()->setSection(LibrarySection::cleanup());
    actions.library()->toggleKeep(actions.library()->cleanupCandidates().at(1));
    QApplication::processEvents();
    EXPECT_TRUE(waitForThumbnails(view->cleanupView()->gridView()));
    shoot(u"library-cleanup"_qs);
}

INSTANTIATE_TEST_SUITE_P(Appearance, CleanupShots, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace librarytest
