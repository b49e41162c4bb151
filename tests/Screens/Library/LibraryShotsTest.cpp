/*
 * Walks the library through its main states and writes a picture of each, once in light and once
 * in dark. Pictures with cards wait for their thumbnails first.
 */
#include "Screens/Library/LibraryShots.h"

using appcore::LibrarySection;

namespace librarytest {
namespace {

TEST_P(LibraryShots, GridSearchAndInspector)
{
    addWeek();
    makeView();
    auto *library = actions.library();
    library->setShowInspector(false);
    settle();
    shoot(u"library-all"_qs);

    library->setShowInspector(true);
    library->setSelection(library->visibleItems().at(0).id);
    settle();
    shoot(u"library-inspector"_qs);

    library->setSection(LibrarySection::today());
    library->setLargeThumbnails(false);
    settle();
    shoot(u"library-today"_qs);

    search(u"kitchen"_qs);
    settle();
    shoot(u"library-search"_qs);
    search(u"nothing-like-this"_qs);
    // Nothing matches this query, so there are no thumbnails to wait for.
    shoot(u"library-search-empty"_qs);
}

TEST_P(LibraryShots, EmptyLibrary)
{
    makeView();
    shoot(u"library-empty"_qs);
}

// The parameter is the dark flag, and it also names the test run.
INSTANTIATE_TEST_SUITE_P(Appearance, LibraryShots, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace librarytest
