/*
 * Takes pictures of the batch drop zone and then of the preview of four dropped images, in light
 * and in dark.
 */
#include "Screens/Library/LibraryShots.h"

#include "Screens/BatchRename/BatchRenameView.h"

using appcore::LibrarySection;

namespace librarytest {
namespace {

using BatchRenameShots = LibraryShots;

TEST_P(BatchRenameShots, BatchDropZoneAndPreview)
{
    makeView();
    actions.library()->setSection(LibrarySection::batch());
    shoot(u"library-batch-drop"_qs);

    QList<QUrl> images;
    for (int i = 0; i < 4; ++i) {
        // Both markers take the same number: i = 0 puts 1 in each, i = 3 puts 4, so the four names
        // differ.
        const QString path = files.filesFolder() + u"/Screenshot 2026-11-0%1 at 10.1%1.png"_qs.arg(i + 1);
        ASSERT_TRUE(paintImageFile(path, i + 3));
        images.append(QUrl::fromLocalFile(path));
    }
    actions.batch()->dropItems(images);
    QApplication::processEvents();
    shoot(u"library-batch-preview"_qs);
}

INSTANTIATE_TEST_SUITE_P(Appearance, BatchRenameShots, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace librarytest
