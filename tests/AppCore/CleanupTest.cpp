#include "AppCore/LibraryModel.h"
#include "LibraryFiles.h"
#include "Support/QtPrinters.h"
#include "Support/TestFiles.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using appcore::LibraryModel;
using appcore::LibrarySection;
using appcoretest::keysOf;
using appcoretest::setFileTimes;
using appcoretest::Shot;
using appcoretest::utc;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kDay = 86400;
constexpr qint64 kThirtyDays = 30 * kDay;

class CleanupTest : public ::testing::Test {
protected:
    explicit CleanupTest(const QString &filesFolder = {}) : library(filesFolder) {}

    std::unique_ptr<LibraryModel> model()
    {
        auto m = std::make_unique<LibraryModel>(
            library.store, [this] { return now; }, QTimeZone::utc());
        m->setSection(LibrarySection::cleanup());
        return m;
    }

    // A screenshot with its file; `opened` makes the access time the file's
    // last use, otherwise the file reads as never opened since its last change.
    store::Screenshot add(const QString &key, qint64 createdSecondsAgo,
                          std::optional<qint64> openedSecondsAgo = {}, int bytes = 16)
    {
        const store::Screenshot s = library.add(Shot(key, now.addSecs(-createdSecondsAgo)), true, bytes);
        const QDateTime modified = now.addSecs(-400 * kDay);
        const QDateTime accessed = openedSecondsAgo ? now.addSecs(-*openedSecondsAgo) : modified;
        EXPECT_TRUE(setFileTimes(s.path, accessed, modified));
        return s;
    }

    QDateTime now = utc(2026, 6, 1);
    appcoretest::LibraryFiles library;
};

TEST_F(CleanupTest, CandidatesAreFilesNotUsedForThirtyDays)
{
    struct Case {
        const char *key;
        qint64 createdAgo;
        std::optional<qint64> openedAgo;
        bool candidate;
    } const cases[] = {
        {"created-30d-1s-ago", kThirtyDays + 1, {}, true},
        {"created-exactly-30d-ago", kThirtyDays, {}, false},
        {"created-30d-less-1s-ago", kThirtyDays - 1, {}, false},
        {"opened-29d23h-ago", 100 * kDay, kThirtyDays - 3600, false},
        {"opened-30d-1s-ago", 90 * kDay, kThirtyDays + 1, true},
        {"opened-exactly-30d-ago", 80 * kDay, kThirtyDays, false},
        {"opened-yesterday", 70 * kDay, kDay, false},
    };
    for (const Case &c : cases)
        add(QString::fromLatin1(c.key), c.createdAgo, c.openedAgo);

    // Never opened but changed yesterday: the change does not count as a use.
    const store::Screenshot edited = add(u"edited-yesterday"_s, 60 * kDay);
    ASSERT_TRUE(setFileTimes(edited.path, now.addSecs(-kDay), now.addSecs(-kDay)));
    // Deleted outside the program, and hidden from the library: never offered.
    const store::Screenshot deleted = add(u"deleted"_s, 50 * kDay);
    ASSERT_TRUE(QFile::remove(deleted.path));
    library.add(Shot(u"missing-row"_s, now.addSecs(-40 * kDay)).withStatus(store::ScreenshotStatus::missing),
                true);

    auto m = model();
    // Newest creation time first.
    EXPECT_EQ(keysOf(m->cleanupCandidates()),
              (QStringList{u"created-30d-1s-ago"_s, u"edited-yesterday"_s, u"opened-30d-1s-ago"_s}));
    EXPECT_EQ(keysOf(m->visibleItems()), keysOf(m->cleanupCandidates()));
    EXPECT_EQ(m->selection(), m->cleanupCandidates().first().id);

    // The rule alone, over a list in any order, keeps that order.
    QList<store::Screenshot> all = m->cleanupCandidates();
    std::reverse(all.begin(), all.end());
    all.append(deleted);
    EXPECT_EQ(keysOf(LibraryModel::cleanupCandidatesOlderThan(all, 30, now)),
              (QStringList{u"opened-30d-1s-ago"_s, u"edited-yesterday"_s, u"created-30d-1s-ago"_s}));
    EXPECT_TRUE(LibraryModel::cleanupCandidatesOlderThan(all, 400, now).isEmpty());
}

// A file copied with its dates is new to the library but was last used long
// ago: its last use decides, as for any other screenshot.
TEST_F(CleanupTest, ARecentlyAddedFileLastUsedLongAgoIsACandidate)
{
    struct Case {
        const char *key;
        qint64 createdAgo;
        std::optional<qint64> openedAgo;
    } const cases[] = {
        {"added-today-used-40d-ago", 3600, 40 * kDay},
        {"added-5d-ago-used-30d-1s-ago", 5 * kDay, kThirtyDays + 1},
        {"added-5d-ago-used-exactly-30d-ago", 5 * kDay, kThirtyDays},
        {"added-6d-ago-used-29d-ago", 6 * kDay, 29 * kDay},
        {"added-7d-ago-never-used", 7 * kDay, {}},
        {"old-never-used", 60 * kDay, {}},
    };
    for (const Case &c : cases)
        add(QString::fromLatin1(c.key), c.createdAgo, c.openedAgo);
    // Used long ago, but its file is gone: not offered.
    const store::Screenshot gone = add(u"added-8d-ago-deleted"_s, 8 * kDay, 40 * kDay);
    ASSERT_TRUE(QFile::remove(gone.path));

    const QStringList expected{u"added-today-used-40d-ago"_s, u"added-5d-ago-used-30d-1s-ago"_s,
                               u"old-never-used"_s};
    EXPECT_EQ(keysOf(model()->cleanupCandidates()), expected);
    EXPECT_EQ(keysOf(LibraryModel::findCleanupCandidates(*library.store, now)), expected);
    // The rule alone agrees, over every row oldest first.
    const QList<store::Screenshot> all =
        library.store->screenshotsCreatedSince(now.addDays(-400), 100, [](const auto &) { return true; });
    EXPECT_EQ(all.size(), std::size(cases) + 1);
    EXPECT_EQ(
        keysOf(LibraryModel::cleanupCandidatesOlderThan(all, 30, now)),
        (QStringList{u"old-never-used"_s, u"added-5d-ago-used-30d-1s-ago"_s, u"added-today-used-40d-ago"_s}));
}

TEST_F(CleanupTest, SelectionSizeAndKeptScreenshots)
{
    const store::Screenshot x = add(u"x"_s, 40 * kDay, {}, 100);
    const store::Screenshot y = add(u"y"_s, 50 * kDay, {}, 20);
    const store::Screenshot z = add(u"z"_s, 60 * kDay, {}, 3);
    add(u"recent"_s, kDay, {}, 1000);
    auto m = model();
    ASSERT_EQ(keysOf(m->cleanupSelection()), (QStringList{u"x"_s, u"y"_s, u"z"_s}));
    EXPECT_EQ(m->cleanupSelectionSize(), 123);

    QSignalSpy keep(m.get(), &LibraryModel::cleanupKeepChanged);
    m->toggleKeep(y);
    EXPECT_EQ(keysOf(m->cleanupSelection()), (QStringList{u"x"_s, u"z"_s}));
    EXPECT_EQ(m->cleanupSelectionSize(), 103);
    m->toggleKeep(y);
    EXPECT_EQ(m->cleanupKeep(), QSet<qint64>());
    EXPECT_EQ(keep.count(), 2);
    store::Screenshot unsaved = x;
    unsaved.id.reset();
    m->toggleKeep(unsaved);
    EXPECT_EQ(keep.count(), 2) << "a record without an id cannot be kept";

    m->setCleanupKeep({*x.id, *y.id, *z.id});
    EXPECT_TRUE(m->cleanupSelection().isEmpty());
    EXPECT_EQ(m->cleanupSelectionSize(), 0);

    // A file that vanishes after the list was built adds nothing.
    m->setCleanupKeep({});
    ASSERT_TRUE(QFile::remove(x.path));
    EXPECT_EQ(keysOf(m->cleanupSelection()), (QStringList{u"x"_s, u"y"_s, u"z"_s}));
    EXPECT_EQ(m->cleanupSelectionSize(), 23);

    // Kept ids last only while they stay candidates: y is opened, x is gone.
    m->setCleanupKeep({*x.id, *y.id, *z.id});
    ASSERT_TRUE(setFileTimes(y.path, now.addSecs(-3600), now.addSecs(-400 * kDay)));
    m->reloadCleanup();
    EXPECT_EQ(keysOf(m->cleanupCandidates()), QStringList{u"z"_s});
    EXPECT_EQ(m->cleanupKeep(), QSet<qint64>{*z.id});
    EXPECT_TRUE(m->cleanupSelection().isEmpty());
}

TEST_F(CleanupTest, OldScreenshotsBeyondTheNewestFiveThousandAreFound)
{
    // Over five thousand newer rows, and five thousand older ones whose files
    // are gone, so the two that still exist lie on the second page of the walk.
    library.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5003)\n"
                 "INSERT INTO screenshot (path, originalName, currentName, createdAt, status, contentHash)\n"
                 "SELECT '/nowhere/recent-' || i || '.png', 'r.png', 'r.png', '2026-05-31 12:00:00.000',"
                 " 'named', 'recent-' || i FROM n");
    library.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5001)\n"
                 "INSERT INTO screenshot (path, originalName, currentName, createdAt, status, contentHash)\n"
                 "SELECT '/nowhere/old-' || i || '.png', 'o.png', 'o.png', '2025-04-27 12:00:00.000',"
                 " 'named', 'old-' || i FROM n");
    add(u"old-existing"_s, 100 * kDay);
    add(u"older-existing"_s, 200 * kDay);

    auto m = model();
    EXPECT_EQ(keysOf(m->cleanupCandidates()), (QStringList{u"old-existing"_s, u"older-existing"_s}));

    m->setSection(LibrarySection::all());
    EXPECT_EQ(m->items().size(), LibraryModel::listLimit) << "a section list holds the newest 5000";
    EXPECT_EQ(m->counts().all, 5003 + 5001 + 2);
}

TEST_F(CleanupTest, AStoreErrorKeepsTheKeptScreenshots)
{
    const store::Screenshot a = add(u"a"_s, 40 * kDay);
    add(u"b"_s, 50 * kDay);
    auto m = model();
    m->toggleKeep(a);
    ASSERT_EQ(keysOf(m->cleanupSelection()), QStringList{u"b"_s});

    library.breakLibrary();
    m->reloadCleanup();
    EXPECT_TRUE(m->cleanupCandidates().isEmpty());
    EXPECT_TRUE(m->cleanupSelection().isEmpty()) << "nothing is offered while the library cannot be read";
    EXPECT_EQ(m->cleanupKeep(), QSet<qint64>{*a.id});

    library.repair();
    m->reloadCleanup();
    EXPECT_EQ(keysOf(m->cleanupSelection()), QStringList{u"b"_s}) << "a is still kept";

    LibraryModel storeless(
        nullptr, [this] { return now; }, QTimeZone::utc());
    storeless.setSection(LibrarySection::cleanup());
    storeless.reloadCleanup();
    EXPECT_TRUE(storeless.cleanupCandidates().isEmpty());
}

// The last-used date a Mac records on a file wins over its access time.
class CleanupAttributeTest : public CleanupTest {
protected:
    static QString attributeFolder()
    {
        static QString reason;
        static std::unique_ptr<QTemporaryDir> dir = testsupport::makeAttributeDir(&reason);
        return dir ? dir->path() + u'/' + QString::number(++s_serial) : QString();
    }
    CleanupAttributeTest() : CleanupTest(attributeFolder()) {}

    static inline int s_serial = 0;
};

TEST_F(CleanupAttributeTest, TheLastUsedAttributeDecides)
{
    if (!testsupport::folderKeepsAttributes(library.filesFolder()))
        GTEST_SKIP() << "NO FOLDER HERE KEEPS USER EXTENDED ATTRIBUTES: the attribute cannot be tested";
    const auto lastUsed = [](const QDateTime &at) {
        QByteArray bytes(16, '\0');
        const quint64 seconds = static_cast<quint64>(at.toSecsSinceEpoch());
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>((seconds >> (8 * i)) & 0xff);
        return bytes;
    };
    // Opened 31 days ago by the attribute, yesterday by the access time.
    const store::Screenshot old = add(u"attribute-old"_s, 100 * kDay, kDay);
    ASSERT_EQ(platform::xattr::write(old.path, u"com.apple.lastuseddate#PS"_s, lastUsed(now.addDays(-31))),
              0);
    // Opened yesterday by the attribute, never by the access time.
    const store::Screenshot recent = add(u"attribute-recent"_s, 100 * kDay);
    ASSERT_EQ(platform::xattr::write(recent.path, u"com.apple.lastuseddate#PS"_s, lastUsed(now.addDays(-1))),
              0);

    EXPECT_EQ(keysOf(model()->cleanupCandidates()), QStringList{u"attribute-old"_s});
}

} // namespace
