/*
 * Chooses the folder to suggest for screenshots in two stages. Folders set in capture tools come
 * first, and the first that exists wins. Failing that, common folders are listed without
 * descending into subfolders and scored by how many file names look like screenshots. If none
 * scores, Pictures or the home folder is the answer.
 */
#include "AppCore/SuggestedFolder.h"

#include "Platform/Paths.h"
#include "Platform/ScreenshotFolder.h"
#include "Watcher/ScreenshotQualifier.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace appcore {

namespace {

bool isDir(const QString &path)
{
    // A tool without a setting yields an empty path here, which counts as no folder.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

int screenshotNameCount(const QString &folder)
{
    using watcher::ScreenshotQualifier;
    int count = 0;
    // Names only: reading every file's attributes in a home folder would take long.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        if (ScreenshotQualifier::hasImageExtension(name) && !name.startsWith(u'.') &&
            (ScreenshotQualifier::hasScreenshotPrefix(name) ||
             ScreenshotQualifier::hasScreenshotToolName(name)))
            ++count;
    }
    return count;
}

QString suggestedScreenshotFolder()
{
    return suggestedScreenshotFolder(platform::gnomeScreenshotFolderSoFar());
}

QString suggestedScreenshotFolder(const QString &gnomeScreenshotFolder)
{
    const QString configHome = platform::paths::configHome();
    for (const QString &folder : {gnomeScreenshotFolder, platform::spectacleFolder(configHome),
                                  platform::flameshotFolder(configHome)}) {
        if (isDir(folder))
            return QDir::cleanPath(folder);
    }

    // No tool says where it saves: its captures show where they land.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString home = QDir::homePath();
    // QDir treats an empty path as the current directory, so without the check on `pictures` the
    // second candidate would be a Screenshots folder wherever the program was started.
    const QString candidates[] = {
        pictures,
        pictures.isEmpty() ? QString() : QDir(pictures).filePath(u"Screenshots"_s),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        home,
    };
    QString most;
    int mostCount = 0;
    for (const QString &folder : candidates) {
        if (!isDir(folder))
            continue;
        const int count = screenshotNameCount(folder);
        // The strict comparison keeps the earlier folder on a tie and ignores zero counts: 3, 5,
        // 5, 0 selects the second candidate.
        if (count > mostCount) {
            most = folder;
            mostCount = count;
        }
    }
    if (!most.isEmpty())
        return QDir::cleanPath(most);
    return isDir(pictures) ? pictures : home;
}

} // namespace appcore
