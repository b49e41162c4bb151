// docs/architecture.md, the map of the code, names files, classes and
// functions in backticks: each must still be there, so that the map cannot
// drift from the code unseen.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The macro has to be a string literal. An absolute root makes the test independent of the
// directory it is run from.
const QString root = QStringLiteral(PLIM_SOURCE_DIR);

QString read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. For the map itself the test asserts against
    // that, so a missing map fails instead of passing with nothing to check.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of every source file under `folder` (of the repository), by path.
QList<std::pair<QString, QString>> sources(const QString &folder)
{
    QList<std::pair<QString, QString>> files;
    QDirIterator it(QDir(root).filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp"),
                                                  QStringLiteral("CMakeLists.txt"), QStringLiteral("*.cmake")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files are read once here and then searched in memory for each name.
        files.append({path, read(path)});
    }
    return files;
}

bool mentions(const QString &text, const QString &word)
{
    // Whole words only: `run` is found in "run()" but not in "rerun" or "run_all", as the
    // underscore counts as part of a word. Text in comments counts as a mention too.
    return QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word))).match(text).hasMatch();
}

} // namespace

TEST(CodeMapTest, everyNameTheMapPutsInBackticksStillExists)
{
    const QString map = read(QDir(root).filePath(QStringLiteral("docs/architecture.md")));
    ASSERT_FALSE(map.isEmpty());
    // Kept apart from the tests and benchmarks, because qualified names are looked up in src alone
    // and test names only outside it.
    const auto src = sources(QStringLiteral("src"));
    auto elsewhere = sources(QStringLiteral("tests")) + sources(QStringLiteral("bench"));
    // The top CMakeLists.txt lies in none of the folders searched, so it is added by hand.
    elsewhere.append({QStringLiteral("CMakeLists.txt"), read(QDir(root).filePath(QStringLiteral("CMakeLists.txt")))});
    const auto anyMentions = [](const QList<std::pair<QString, QString>> &files, const QString &word) {
        return std::any_of(files.begin(), files.end(), [&](const auto &file) { return mentions(file.second, word); });
    };
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression qualified(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)::([A-Za-z_][A-Za-z0-9_]*)$"));
    static const QRegularExpression testName(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)\\.([A-Za-z][A-Za-z0-9]*)$"));

    QStringList checked;
    QStringList missing;
    // A name must open and close on one line, so a stray backtick cannot swallow the lines after
    // it.
    static const QRegularExpression backticked(QStringLiteral("`([^`\\n]+)`"));
    for (auto match = backticked.globalMatch(map); match.hasNext();) {
        QString name = match.next().captured(1).trimmed();
        // Commands, options, patterns and SQL are not names of the code.
        if (name.contains(u' ') || name.startsWith(u'-') || name.contains(u'<') || name.contains(u'\u2026') ||
            name.contains(u'=') || name.contains(u'*') || name.contains(u'\''))
            continue;
        // `launch()` is looked up as `launch`.
        if (name.endsWith(QStringLiteral("()")))
            name.chop(2);
        bool found = false;
        // Paths have to be tried before test names: `CodeMapTest.cpp` also has the form of a suite
        // and a case, and would be looked up as a test called "cpp".
        if (name.contains(u'/') || QRegularExpression(QStringLiteral("\\.(h|cpp|sh|txt|md|cmake)$")).match(name).hasMatch()) {
            // From the top, from src/, or the end of a path in the tree
            // (`Library/` of the screens, a test beside another).
            const QString path = name.endsWith(u'/') ? name.chopped(1) : name;
            found = QFileInfo::exists(QDir(root).filePath(path)) ||
                    QFileInfo::exists(QDir(root).filePath(QStringLiteral("src/") + path)) ||
                    QFileInfo::exists(QDir(root).filePath(QStringLiteral("src/") + path + QStringLiteral(".h")));
            // The slash put before the path makes the match start at a whole name, so `Panel.h` is
            // not satisfied by FloatingPanel.h. Once something is found the remaining folders are
            // not walked.
            for (const char *top : {"src", "tests", "bench", "tools"}) {
                QDirIterator it(QDir(root).filePath(QString::fromLatin1(top)),
                                QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
                while (!found && it.hasNext())
                    found = it.next().endsWith(QStringLiteral("/") + path);
            }
        } else if (const auto parts = qualified.match(name); parts.hasMatch()) {
            // Declared in a file that names the member too.
            const QRegularExpression declares(
                QStringLiteral("\\b(class|struct|namespace)\\s+(\\w+::)*%1\\b").arg(parts.captured(1)));
            // Both conditions must hold in the same file: `AppState::addFolderAt` needs one that
            // declares AppState and also mentions addFolderAt.
            found = std::any_of(src.begin(), src.end(), [&](const auto &file) {
                return declares.match(file.second).hasMatch() && mentions(file.second, parts.captured(2));
            });
        } else if (const auto test = testName.match(name); test.hasMatch()) {
            // Only the case name is searched for; the suite name before the dot is not checked.
            found = anyMentions(elsewhere, test.captured(2));
        } else if (identifier.match(name).hasMatch()) {
            found = anyMentions(src, name) || anyMentions(elsewhere, name);
        } else {
            // Text of no known form is passed over and does not add to the count below.
            continue;
        }
        checked.append(name);
        if (!found)
            missing.append(name);
    }
    // Guards against an empty success: if the pattern stopped matching the map, nothing would be
    // missing either.
    EXPECT_GT(checked.size(), 50) << "the map names its parts in backticks";
    EXPECT_TRUE(missing.isEmpty()) << "named in docs/architecture.md, not in the code: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
}
