// `cmake --install` to a prefix, as the README tells a user to: the program,
// a valid launcher that starts it from there, and the icon in the hicolor
// theme at every size it names. And a configure that finds everything it
// looks for, so a newcomer's first build prints nothing that reads as an error.

#include "Support/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(InstallTest, putsTheProgramALauncherAndTheIconsUnderThePrefix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath(QStringLiteral("local dir"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(PLIM_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(PLIM_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const QFileInfo program(prefix + QStringLiteral("/bin/plimvale"));
    EXPECT_TRUE(program.isExecutable()) << program.filePath().toStdString();

    const QString launcher = prefix + QStringLiteral("/share/applications/plimvale.desktop");
    ASSERT_TRUE(QFileInfo::exists(launcher));
    const std::optional<QString> problems = testing_support::validateDesktopEntry(launcher);
    ASSERT_TRUE(problems.has_value()) << "desktop-file-validate is not installed";
    EXPECT_EQ(*problems, QString()) << problems->toStdString();
    using testing_support::desktopEntryValue;
    // Quoted: the prefix holds a space.
    EXPECT_EQ(desktopEntryValue(launcher, QStringLiteral("Exec")),
              QLatin1Char('"') + program.filePath() + QLatin1Char('"'));
    EXPECT_EQ(desktopEntryValue(launcher, QStringLiteral("Icon")), QStringLiteral("plimvale"));
    // Qt names its windows' class after the application.
    EXPECT_EQ(desktopEntryValue(launcher, QStringLiteral("StartupWMClass")), QStringLiteral("Plimvale"));
    for (const char *key : {"Name", "Comment", "Categories"})
        EXPECT_FALSE(desktopEntryValue(launcher, QString::fromLatin1(key)).isEmpty()) << key;

    const QDir hicolor(prefix + QStringLiteral("/share/icons/hicolor"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QImageReader icon(hicolor.filePath(QStringLiteral("%1x%1/apps/plimvale.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << icon.errorString().toStdString();
    }
    for (const char *svg : {"scalable/apps/plimvale.svg", "symbolic/apps/plimvale-symbolic.svg"}) {
        QFile icon(hicolor.filePath(QString::fromLatin1(svg)));
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly)) << svg;
        EXPECT_TRUE(icon.readAll().contains("<svg ")) << svg;
    }
}

// Qt's own packages look for optional libraries too (Qt6Gui for libxkbcommon):
// whatever is looked for comes from scripts/packages.txt, or is not asked for.
TEST(InstallTest, configuringFindsEveryPackageItLooksFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess configure;
    configure.setProcessChannelMode(QProcess::MergedChannels);
    configure.start(QStringLiteral(PLIM_CMAKE_COMMAND),
                    {QStringLiteral("-S"), QStringLiteral(PLIM_SOURCE_DIR), QStringLiteral("-B"), dir.path(),
                     QStringLiteral("-DCMAKE_BUILD_TYPE=RelWithDebInfo"), QStringLiteral("-DPLIM_BUILD_TESTS=ON"),
                     QStringLiteral("-DPLIM_BUILD_BENCH=ON")});
    ASSERT_TRUE(configure.waitForFinished(240000));
    const QString output = QString::fromUtf8(configure.readAll());
    ASSERT_EQ(configure.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Could NOT find"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("CMake Warning"))) << output.toStdString();
}
