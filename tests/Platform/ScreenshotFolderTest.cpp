#include "Platform/ScreenshotFolder.h"
#include "Support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value)
        : m_name(name), m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

bool writeText(const QString &path, const QString &text)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A home folder with its own XDG_CONFIG_HOME. The pictures folder is ~/Pictures
// as no user-dirs file names another.
class ScreenshotFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString home() const { return m_home.home(); }
    QString config() const { return home() + u"/.config"_s; }

    QTemporaryDir m_dir;
    testsupport::TemporaryHome m_home{m_dir.path()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_home.home() + u"/.config"_s};
};

} // namespace

// Each case in a home folder of its own, with its own XDG_CONFIG_HOME.
TEST(ScreenshotFolder, FollowsWhereTheInstalledToolsSave)
{
    struct Case {
        const char *what;
        QStringList folders;     // made below the home folder
        QString gnomeScreenshot; // its setting, ~ for the home folder
        QString spectaclerc;     // file contents, ~ for the home folder
        QString flameshotIni;
        QString expected; // below the home folder; empty for the home folder itself
    };
    const Case cases[] = {
        {"nothing at all", {}, {}, {}, {}, {}},
        {"only Pictures", {u"Pictures"_s}, {}, {}, {}, u"Pictures"_s},
        {"Pictures/Screenshots wins over every setting",
         {u"Pictures/Screenshots"_s, u"Shots"_s},
         u"~/Shots"_s,
         u"[Save]\ndefaultSaveLocation=file://~/Shots/\n"_s,
         u"[General]\nsavePath=~/Shots\n"_s,
         u"Pictures/Screenshots"_s},
        {"gnome-screenshot's folder", {u"Pictures"_s, u"Shots"_s}, u"~/Shots"_s, {}, {}, u"Shots"_s},
        {"gnome-screenshot before Spectacle and flameshot",
         {u"Shots"_s, u"Spectacle"_s, u"Flame"_s},
         u"~/Shots"_s,
         u"[Save]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         u"[General]\nsavePath=~/Flame\n"_s,
         u"Shots"_s},
        {"a set folder that is gone counts for nothing",
         {u"Pictures"_s, u"Spectacle"_s},
         u"~/Gone"_s,
         u"[Save]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         {},
         u"Spectacle"_s},
        {"Spectacle's URL with an escaped space",
         {u"My Shots"_s},
         {},
         u"[General]\nlaunchAction=1\n\n[Save]\ndefaultSaveLocation=file://~/My%20Shots/\n"_s,
         {},
         u"My Shots"_s},
        {"Spectacle's older key", {u"Old"_s}, {}, u"[General]\ndefault-save-location=file://~/Old/\n"_s, {}, u"Old"_s},
        {"Spectacle's expanded value", {u"Caps"_s}, {}, u"[Save]\ndefaultSaveLocation[$e]=$HOME/Caps\n"_s, {}, u"Caps"_s},
        {"Spectacle's key in another group is not its save location",
         {u"Pictures"_s, u"Spectacle"_s},
         {},
         u"[GuiConfig]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         {},
         u"Pictures"_s},
        {"flameshot's folder", {u"Pictures"_s, u"Flame"_s}, {}, {}, u"[General]\nsavePath=~/Flame\n"_s, u"Flame"_s},
        {"flameshot's quoted folder",
         {u"Flame; shots"_s},
         {},
         {},
         u"[General]\nsavePath=\"~/Flame; shots\"\nsavePathFixed=false\n"_s,
         u"Flame; shots"_s},
        {"flameshot set to a file, not a folder",
         {u"Pictures"_s},
         {},
         {},
         u"[General]\nsavePath=~/.bashrc\n"_s,
         u"Pictures"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        testsupport::TemporaryHome caseHome(dir.path());
        const QString caseHomePath = caseHome.home();
        ScopedEnv caseConfig("XDG_CONFIG_HOME", caseHomePath + u"/.config"_s);
        const auto expand = [&](const QString &text) { return QString(text).replace(u"~"_s, caseHomePath); };
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir(caseHomePath).mkpath(folder));
        ASSERT_TRUE(writeText(caseHomePath + u"/.bashrc"_s, u"# a file\n"_s));
        if (!c.spectaclerc.isEmpty()) {
            ASSERT_TRUE(writeText(caseHomePath + u"/.config/spectaclerc"_s, expand(c.spectaclerc)));
        }
        if (!c.flameshotIni.isEmpty()) {
            ASSERT_TRUE(writeText(caseHomePath + u"/.config/flameshot/flameshot.ini"_s, expand(c.flameshotIni)));
        }

        const QString expected = c.expected.isEmpty() ? caseHomePath : caseHomePath + u'/' + c.expected;
        EXPECT_EQ(platform::screenshotFolder(expand(c.gnomeScreenshot)), expected);
    }
}

// gnome-screenshot's setting is read through the real gsettings program, from a
// settings file of the test's own with the tool's schema compiled beside it.
TEST_F(ScreenshotFolderTest, ReadsGnomeScreenshotsSettingThroughGsettings)
{
    const QString schemas = m_dir.path() + u"/schemas"_s;
    ASSERT_TRUE(writeText(schemas + u"/org.gnome.gnome-screenshot.gschema.xml"_s,
                          u"<schemalist><schema id=\"org.gnome.gnome-screenshot\" path=\"/org/gnome/gnome-screenshot/\">"
                          "<key name=\"auto-save-directory\" type=\"s\"><default>''</default></key>"
                          "</schema></schemalist>"_s));
    ASSERT_EQ(QProcess::execute(u"glib-compile-schemas"_s, {schemas}), 0);
    const QString keyfile = config() + u"/glib-2.0/settings/keyfile"_s;
    ScopedEnv backend("GSETTINGS_BACKEND", u"keyfile"_s);

    {
        // Without the tool's schema installed there is no setting.
        ScopedEnv noSchemas("GSETTINGS_SCHEMA_DIR", m_dir.path() + u"/none"_s);
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + u"/none"_s));
        EXPECT_EQ(platform::gnomeScreenshotFolder(), QString());
    }

    ScopedEnv schemaDir("GSETTINGS_SCHEMA_DIR", schemas);
    struct Case {
        const char *what;
        QString stored; // the keyfile's value, as GVariant text; empty for no keyfile
        QString expected;
    };
    const Case cases[] = {
        {"never set", {}, {}},
        {"set back to its default", u"''"_s, {}},
        {"a file URL", u"'file:///srv/shots%20and%20more'"_s, u"/srv/shots and more"_s},
        {"a plain path with an apostrophe", u"\"/srv/Bob's shots\""_s, u"/srv/Bob's shots"_s},
        {"a path from the home folder", u"'~/Shots'"_s, home() + u"/Shots"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(keyfile);
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(writeText(keyfile, u"[org/gnome/gnome-screenshot]\nauto-save-directory="_s + c.stored + u'\n'));
        }
        EXPECT_EQ(platform::gnomeScreenshotFolder(), c.expected);
    }
}
