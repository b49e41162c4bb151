/*
 * Runs the screenshot folder suggestion against small home folders, each built from one table row.
 * The rows fix the order of preference: an existing folder set in a capture tool comes first, then
 * the place with the most files named like captures, then Pictures, then the home folder itself.
 * For each row the loop sets up the environment, makes the folders and files, writes the tools'
 * settings and only then asks for the suggestion, because the answer depends on what is on disk at
 * that moment.
 */
#include "AppCore/SuggestedFolder.h"
#include "Support/ScopedEnv.h"
#include "Support/TemporaryHome.h"
#include "Support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// These names stand for captures in the table. One is enough to count: a lone kFlameshot in the
// home folder beats an existing Pictures folder.
const QString kGnomeShot = u"Screenshot from 2026-12-16 10-00-00.png"_s;
const QString kFlameshot = u"2026-12-17_00-29_1.png"_s;
const QString kSpectacle = u"Screenshot_20261217_002907.png"_s;

} // namespace

// Each case in a home folder of its own, with its own XDG_CONFIG_HOME. Paths
// and file contents use ~ for the home folder.
TEST(SuggestedFolder, IsWhereTheUsersCapturesLand)
{
    struct Case {
        const char *what;
        QStringList folders; // made below the home folder
        QStringList files;   // made below the home folder
        // Handed over as the function's argument, whereas the next two texts are written to files.
        QString gnomeScreenshot;
        // Empty means no file is written, so such a row tests a missing file, not a blank one. The
        // rows expect a file URL with percent escapes decoded, the older key under [General], and
        // $HOME expanded for the [$e] form.
        QString spectaclerc;
        // A quoted value must keep its semicolon and space, and a path that names a file is passed
        // over.
        QString flameshotIni;
        QString expected; // below the home folder; empty for the home folder itself
    };
    // In "the folder with the most screenshots", Pictures has one capture and Pictures/Screenshots
    // two, so the latter wins. In "the Desktop", holiday.png does not count, which leaves Pictures
    // one against two. On a tie Pictures/Screenshots wins although Desktop is made first, so
    // creation order is not what decides.
    const Case cases[] = {
        {"nothing at all", {}, {}, {}, {}, {}, {}},
        {"only Pictures", {u"Pictures"_s}, {}, {}, {}, {}, u"Pictures"_s},
        {"an empty Pictures/Screenshots is no reason",
         {u"Pictures/Screenshots"_s},
         {},
         {},
         {},
         {},
         u"Pictures"_s},
        {"the folder with the most screenshots",
         {u"Desktop"_s},
         {u"Pictures/"_s + kGnomeShot, u"Pictures/Screenshots/"_s + kGnomeShot,
          u"Pictures/Screenshots/"_s + kFlameshot},
         {},
         {},
         {},
         u"Pictures/Screenshots"_s},
        {"the Desktop",
         {},
         {u"Pictures/holiday.png"_s, u"Pictures/"_s + kSpectacle, u"Desktop/"_s + kGnomeShot,
          u"Desktop/"_s + kFlameshot},
         {},
         {},
         {},
         u"Desktop"_s},
        {"the home folder", {u"Pictures"_s}, {kFlameshot}, {}, {}, {}, {}},
        {"the earlier on a tie",
         {},
         {u"Desktop/"_s + kGnomeShot, u"Pictures/Screenshots/"_s + kGnomeShot},
         {},
         {},
         {},
         u"Pictures/Screenshots"_s},
        {"other names count for nothing",
         {u"Pictures"_s, u"Desktop/Screenshot 2026-01-05.png"_s},
         {u"Desktop/IMG_0001.png"_s, u"Desktop/Screenshot.png"_s, u"Desktop/.Screenshot 2026-01-05.png"_s,
          u"Desktop/Screenshot 2026-01-05.txt"_s, u"Desktop/20261217_002907.jpg"_s},
         {},
         {},
         {},
         u"Pictures"_s},
        {"a tool's folder wins over the captures elsewhere",
         {u"Shots"_s},
         {u"Pictures/Screenshots/"_s + kGnomeShot},
         u"~/Shots"_s,
         u"[Save]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         u"[General]\nsavePath=~/Flame\n"_s,
         u"Shots"_s},
        {"gnome-screenshot before Spectacle and flameshot",
         {u"Shots"_s, u"Spectacle"_s, u"Flame"_s},
         {},
         u"~/Shots"_s,
         u"[Save]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         u"[General]\nsavePath=~/Flame\n"_s,
         u"Shots"_s},
        {"a set folder that is gone counts for nothing",
         {u"Pictures"_s, u"Spectacle"_s},
         {},
         u"~/Gone"_s,
         u"[Save]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         {},
         u"Spectacle"_s},
        {"Spectacle's URL with an escaped space",
         {u"My Shots"_s},
         {},
         {},
         u"[General]\nlaunchAction=1\n\n[Save]\ndefaultSaveLocation=file://~/My%20Shots/\n"_s,
         {},
         u"My Shots"_s},
        {"Spectacle's older key",
         {u"Old"_s},
         {},
         {},
         u"[General]\ndefault-save-location=file://~/Old/\n"_s,
         {},
         u"Old"_s},
        {"Spectacle's expanded value",
         {u"Caps"_s},
         {},
         {},
         u"[Save]\ndefaultSaveLocation[$e]=$HOME/Caps\n"_s,
         {},
         u"Caps"_s},
        {"Spectacle's key in another group is not its save location",
         {u"Pictures"_s, u"Spectacle"_s},
         {},
         {},
         u"[GuiConfig]\ndefaultSaveLocation=file://~/Spectacle/\n"_s,
         {},
         u"Pictures"_s},
        {"flameshot's folder",
         {u"Pictures"_s, u"Flame"_s},
         {},
         {},
         {},
         u"[General]\nsavePath=~/Flame\n"_s,
         u"Flame"_s},
        {"flameshot's quoted folder",
         {u"Flame; shots"_s},
         {},
         {},
         {},
         u"[General]\nsavePath=\"~/Flame; shots\"\nsavePathFixed=false\n"_s,
         u"Flame; shots"_s},
        {"flameshot set to a file, not a folder",
         {u"Pictures"_s},
         {},
         {},
         {},
         u"[General]\nsavePath=~/.bashrc\n"_s,
         u"Pictures"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Declared after dir, so it is destroyed before the directory it refers to.
        testsupport::TemporaryHome caseHome(dir.path());
        const QString home = caseHome.home();
        // Without this, an XDG_CONFIG_HOME from the session running the tests could send the
        // lookup to someone's real settings.
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", home + u"/.config"_s);
        const auto expand = [&](const QString &text) { return QString(text).replace(u"~"_s, home); };
        // Makes the parent folders first, so a row that lists Desktop/a.png need not list Desktop
        // as a folder too.
        const auto write = [&](const QString &path, const QString &text) {
            return QDir().mkpath(QFileInfo(path).path()) && testsupport::writeFile(path, text.toUtf8());
        };
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir(home).mkpath(folder));
        // The content is no real image, so the expected results can only rest on names and places.
        for (const QString &file : c.files)
            ASSERT_TRUE(write(home + u'/' + file, u"image bytes"_s));
        // Present in each row, so the flameshot row that points at it names an existing file and
        // is turned down for not being a folder, not for being missing.
        ASSERT_TRUE(write(home + u"/.bashrc"_s, u"# a file\n"_s));
        if (!c.spectaclerc.isEmpty()) {
            ASSERT_TRUE(write(home + u"/.config/spectaclerc"_s, expand(c.spectaclerc)));
        }
        if (!c.flameshotIni.isEmpty()) {
            ASSERT_TRUE(write(home + u"/.config/flameshot/flameshot.ini"_s, expand(c.flameshotIni)));
        }

        // Appending an empty part would leave a trailing slash, and the string comparison with the
        // bare home path would fail.
        const QString expected = c.expected.isEmpty() ? home : home + u'/' + c.expected;
        EXPECT_EQ(appcore::suggestedScreenshotFolder(expand(c.gnomeScreenshot)), expected);
    }
}
