#include "Screens/Library/LibraryFixture.h"
#include "Support/WidgetShots.h"

#include "Screens/BatchRename/BatchDropCard.h"
#include "Screens/BatchRename/BatchRenameView.h"
#include "Screens/Cleanup/CleanupView.h"

#include <QMimeData>

using appcore::LibrarySection;

namespace librarytest {
namespace {

// Pictures of every library screen in light and dark, for people to look at.
class LibraryShots : public LibraryFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        appearance.emplace(testsupport::ShotOptions{.dark = GetParam()});
    }
    void TearDown() override
    {
        view.reset();
        appearance.reset();
    }
    void shoot(const QString &name)
    {
        QApplication::processEvents();
        QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        view->render(&image);
        testsupport::writeArtifact(image, name + (GetParam() ? u"-dark.png"_qs : u"-light.png"_qs));
    }
    // Lets the thumbnails on screen arrive before the picture is taken.
    void settle() { EXPECT_TRUE(waitForThumbnails(view->grid()->gridView())); }

    std::optional<testsupport::ShotAppearance> appearance;
};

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
    shoot(u"library-search-empty"_qs);
}

TEST_P(LibraryShots, EmptyLibrary)
{
    makeView();
    shoot(u"library-empty"_qs);
}

TEST_P(LibraryShots, Cleanup)
{
    for (int i = 0; i < 5; ++i) {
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

TEST_P(LibraryShots, BatchDropZoneAndPreview)
{
    makeView();
    actions.library()->setSection(LibrarySection::batch());
    shoot(u"library-batch-drop"_qs);

    QList<QUrl> images;
    for (int i = 0; i < 4; ++i) {
        const QString path = files.filesFolder() + u"/Screenshot 2026-11-0%1 at 10.1%1.png"_qs.arg(i + 1);
        ASSERT_TRUE(paintImageFile(path, i + 3));
        images.append(QUrl::fromLocalFile(path));
    }
    actions.batch()->dropItems(images);
    QApplication::processEvents();
    shoot(u"library-batch-preview"_qs);
}

INSTANTIATE_TEST_SUITE_P(Appearance, LibraryShots, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace librarytest
