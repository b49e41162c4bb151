#pragma once

// Pictures of every library screen in light and dark, for people to look at.

#include "Screens/Library/LibraryFixture.h"
#include "Support/WidgetShots.h"

#include <optional>

namespace librarytest {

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

} // namespace librarytest
