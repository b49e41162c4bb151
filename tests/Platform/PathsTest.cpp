/*
 * Points the XDG variables into a temporary folder and checks that the library, thumbnail and
 * settings paths are built from them.
 */
#include "Platform/Paths.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Paths, FollowTheXdgFolders)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // All three are set before the first path is asked for; the folders they name are not created.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    EXPECT_EQ(platform::paths::libraryFile(), home.filePath(QStringLiteral("data/Plimrook/Plimrook.sqlite")));
    EXPECT_EQ(platform::paths::thumbnailFolder(), home.filePath(QStringLiteral("cache/Plimrook/Thumbnails")));
    EXPECT_EQ(platform::paths::settingsFile(),
              home.filePath(QStringLiteral("config/Plimrook/Plimvale.json")));
}
