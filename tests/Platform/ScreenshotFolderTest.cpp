#include "Platform/ScreenshotFolder.h"
#include "Support/ScopedEnv.h"
#include "Support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using testsupport::ScopedEnv;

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
