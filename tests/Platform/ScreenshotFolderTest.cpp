#include "Platform/ScreenshotFolder.h"
#include "Support/TemporaryHome.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The XDG pictures folder falls back to ~/Pictures when no user-dirs file names one.
TEST(ScreenshotFolder, PrefersScreenshotsThenPicturesThenHome)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::TemporaryHome home(dir.path());
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.home() + QStringLiteral("/.config")).toUtf8());

    EXPECT_EQ(platform::screenshotFolder(), home.home());
    ASSERT_TRUE(QDir(home.home()).mkpath(QStringLiteral("Pictures")));
    EXPECT_EQ(platform::screenshotFolder(), home.home() + QStringLiteral("/Pictures"));
    ASSERT_TRUE(QDir(home.home()).mkpath(QStringLiteral("Pictures/Screenshots")));
    EXPECT_EQ(platform::screenshotFolder(), home.home() + QStringLiteral("/Pictures/Screenshots"));

    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}
