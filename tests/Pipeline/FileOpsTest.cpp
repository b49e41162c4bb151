/*
 * Checks the file operations on real files: names kept in attributes, hashes, free names, moves,
 * month folders, last-use dates, tags and file names made from outside text. The fixture supplies
 * a folder and turns bare names into paths and URLs in it. Tests set up a state on disk, call
 * FileOps, and often look at the result through the platform layer or Qt, so that an error shared
 * by a writer and its reader still shows. Moves between file systems need /dev/shm on another
 * device; without it those cases are skipped or left out with a note.
 */
#include "Pipeline/FileOps.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FileSystemError.h"
#include "Platform/Files.h"
#include "Support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using pipeline::FileOps;
using pipeline::FileOpsError;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class FileOpsTest : public testsupport::AttributeDirTest {
protected:
    // Lists the temporary names a move may leave directly in this folder, not in its subfolders.
    // The names start with a dot, so without QDir::Hidden the list would always be empty and the
    // checks would prove nothing.
    QStringList leftovers(const QString &folder) const
    {
        return QDir(folder).entryList({u".plimvale-move-*"_s}, QDir::Files | QDir::Hidden);
    }
};

// Opening for reading and writing keeps the contents, and setFileTime needs an open file. Call it
// after the last write to the file, which would otherwise move the modification time again. False
// means that the opening or one of the two times failed.
bool setTimes(const QString &path, const QDateTime &accessed, const QDateTime &modified)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(accessed, QFileDevice::FileAccessTime) &&
           file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

TEST_F(FileOpsTest, TheOriginalNameIsWrittenOnceAndReadBackAsText)
{
    const QUrl file = url(u"Screenshot 1.png"_s);
    ASSERT_TRUE(writeFile(file.path()));
    EXPECT_FALSE(FileOps::readOriginalName(file).has_value());

    FileOps::writeOriginalName(u"Screenshot 1.png"_s, file);
    // The second write must change nothing and raise no error: the first name stays the original
    // one through later renames.
    FileOps::writeOriginalName(u"Later name.png"_s, file);
    EXPECT_EQ(FileOps::readOriginalName(file), u"Screenshot 1.png"_s);
    // The attribute's name is spelled out here, so a change of the constant, which would orphan
    // the names already stored on files, fails the test.
    EXPECT_EQ(platform::xattr::read(file.path(), u"app.plimrook.original-name"_s),
              QByteArray("Screenshot 1.png"));

    // An empty value counts as absent; broken UTF-8 still reads as text.
    const QUrl other = url(u"other.png"_s);
    ASSERT_TRUE(writeFile(other.path()));
    ASSERT_EQ(platform::xattr::write(other.path(), FileOps::originalNameAttribute(), {}), 0);
    EXPECT_FALSE(FileOps::readOriginalName(other).has_value());
    // Write-once doesn't protect an empty value: since it reads as absent, a name can still be
    // written over it.
    FileOps::writeOriginalName(u"Caf\u00e9.png"_s, other);
    EXPECT_EQ(FileOps::readOriginalName(other), u"Caf\u00e9.png"_s);
    const QUrl broken = url(u"broken.png"_s);
    ASSERT_TRUE(writeFile(broken.path()));
    // The byte 0xff never occurs in UTF-8, so it comes back as one replacement character and the
    // rest of the name survives.
    ASSERT_EQ(platform::xattr::write(broken.path(), FileOps::originalNameAttribute(), "a\xff.png"), 0);
    EXPECT_EQ(FileOps::readOriginalName(broken), u"a\ufffd.png"_s);

    // The path goes into the message as it stands, whatever characters it holds.
    for (const QString &name : {u"missing.png"_s, u"100%1 off %2.png"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QUrl missing = url(name);
        try {
            FileOps::writeOriginalName(u"x.png"_s, missing);
            ADD_FAILURE() << "wrote onto a missing file";
        } catch (const FileOpsError &error) {
            EXPECT_EQ(error.kind(), FileOpsError::Kind::xattr);
            EXPECT_EQ(error.errorNumber(), ENOENT);
            // The expected text is joined with plus signs because a chain of QString::arg calls
            // could take the %1 and %2 in the second name for its own places.
            EXPECT_EQ(error.description(), u"Could not write the original name onto "_s + missing.path() +
                                               u" (errno "_s + QString::number(ENOENT) + u")"_s);
        }
    }
}

TEST_F(FileOpsTest, ContentHashIsSha256InLowercaseHexAndLeavesTheAccessTime)
{
    struct Case {
        const char *label;
        QByteArray bytes;
    };
    // The length is odd, so reading in chunks of any even size ends with a short one, which must
    // be hashed at its true length.
    QByteArray large(9 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, out of step with chunks of a power-of-two size, so a
    // chunk read twice or out of order changes the hash.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    const Case cases[] = {{"empty", {}}, {"abc", "abc"}, {"larger than a chunk", large}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = path(u"hash.png"_s);
        ASSERT_TRUE(writeFile(file, c.bytes));
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-40);
        // The access time lies 60 seconds before the modification time and 40 days back; under
        // relatime either is reason enough for an ordinary read to move it.
        ASSERT_TRUE(setTimes(file, old, old.addSecs(60)));
        EXPECT_EQ(FileOps::contentHash(QUrl::fromLocalFile(file)),
                  QString::fromLatin1(QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256).toHex()));
        // Our read is no use of the file: relatime would otherwise move an access time older than the change.
        EXPECT_EQ(platform::files::status(file)->accessTime.toSecsSinceEpoch(), old.toSecsSinceEpoch());
    }
    // The file still holds the last case's bytes. SHA-256 gives 32 bytes, written as 64 hex
    // digits.
    EXPECT_EQ(FileOps::contentHash(url(u"hash.png"_s)).size(), 64);
    EXPECT_THROW(FileOps::contentHash(url(u"missing.png"_s)), platform::FileSystemError);
}

TEST_F(FileOpsTest, FreeUrlTakesTheFirstNameNotHeldByAnotherFile)
{
    const QUrl dir = QUrl::fromLocalFile(folder());
    ASSERT_TRUE(writeFile(path(u"Invoice.png"_s)));
    ASSERT_TRUE(writeFile(path(u"Invoice 2.png"_s)));
    ASSERT_TRUE(writeFile(path(u"Invoice"_s)));
    ASSERT_TRUE(writeFile(path(u"shot.png"_s)));
    // Receipt.png and shot.png are now two directory entries of one inode, so comparing files
    // alone can't tell whether the name is free.
    ASSERT_EQ(::link(QFile::encodeName(path(u"shot.png"_s)).constData(),
                     QFile::encodeName(path(u"Receipt.png"_s)).constData()),
              0);
    // On this case-sensitive folder a second link stands in for the one entry
    // a case-insensitive folder shows under both spellings.
    ASSERT_EQ(::link(QFile::encodeName(path(u"shot.png"_s)).constData(),
                     QFile::encodeName(path(u"SHOT.png"_s)).constData()),
              0);
    // QFile::link makes a symbolic link, here to a target that doesn't exist. A check that follows
    // links would call the name free, though the entry is there.
    ASSERT_TRUE(QFile::link(path(u"nowhere"_s), path(u"Dangling.png"_s)));
    struct Case {
        const char *label;
        // The current name is that of the file to be renamed; its own entry must not count as
        // taken.
        QString stem, extension, current, expected;
    };
    // Numbering starts at 2: with Invoice.png and Invoice 2.png held by others, shot.png gets
    // Invoice 3.png. Without an extension no dot is added, so the result is "Invoice 2". The last
    // two cases both meet an entry with the file's own inode: Receipt.png counts as held, while
    // SHOT.png differs from the current name by letter case alone and is granted.
    const Case cases[] = {
        {"the file already has the name", u"Invoice"_s, u"png"_s, u"Invoice.png"_s, u"Invoice.png"_s},
        {"names held by other files", u"Invoice"_s, u"png"_s, u"shot.png"_s, u"Invoice 3.png"_s},
        {"no extension", u"Invoice"_s, {}, u"shot.png"_s, u"Invoice 2"_s},
        {"a free name", u"Chart"_s, u"PNG"_s, u"shot.png"_s, u"Chart.PNG"_s},
        {"a dangling link holds its name", u"Dangling"_s, u"png"_s, u"shot.png"_s, u"Dangling 2.png"_s},
        {"held by another hard link of the file", u"Receipt"_s, u"png"_s, u"shot.png"_s, u"Receipt 2.png"_s},
        {"held by the file under other letter case", u"SHOT"_s, u"png"_s, u"shot.png"_s, u"SHOT.png"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(FileOps::freeURL(c.stem, c.extension, dir, url(c.current)), url(c.expected));
    }

    // Takes Full.png and Full 2.png up to Full 999.png. A search that went on to 1000 would find a
    // name, so this fixes where it gives up and reports an error.
    for (int n = 1; n <= 999; ++n)
        ASSERT_TRUE(writeFile(path(n == 1 ? u"Full.png"_s : u"Full %1.png"_s.arg(n)), {}));
    try {
        FileOps::freeURL(u"Full"_s, u"png"_s, dir, url(u"shot.png"_s));
        ADD_FAILURE() << "found a name";
    } catch (const FileOpsError &error) {
        EXPECT_EQ(error.kind(), FileOpsError::Kind::noFreeName);
        EXPECT_EQ(error.description(), u"No free name for \u201cFull\u201d"_s);
    }
}

TEST_F(FileOpsTest, IsSameFileComparesDeviceAndInode)
{
    ASSERT_TRUE(writeFile(path(u"a.png"_s)));
    ASSERT_TRUE(writeFile(path(u"b.png"_s)));
    ASSERT_EQ(::link(QFile::encodeName(path(u"a.png"_s)).constData(),
                     QFile::encodeName(path(u"hard.png"_s)).constData()),
              0);
    EXPECT_TRUE(FileOps::isSameFile(url(u"a.png"_s), url(u"hard.png"_s)));
    EXPECT_TRUE(FileOps::isSameFile(url(u"a.png"_s), url(u"a.png"_s)));
    EXPECT_FALSE(FileOps::isSameFile(url(u"a.png"_s), url(u"b.png"_s)));
    // A missing file is the same as no other, and the comparison answers false instead of
    // throwing.
    EXPECT_FALSE(FileOps::isSameFile(url(u"a.png"_s), url(u"missing.png"_s)));
}

TEST_F(FileOpsTest, MoveFileNeverReplacesAnotherFile)
{
    // The different contents show afterwards which file stands under which name.
    ASSERT_TRUE(writeFile(path(u"a.png"_s), "source"));
    ASSERT_TRUE(writeFile(path(u"b.png"_s), "destination"));

    // Moving a file onto its own path is accepted and does nothing; it must not be reported as an
    // existing destination.
    FileOps::moveFile(url(u"a.png"_s), url(u"a.png"_s));
    EXPECT_EQ(readFile(path(u"a.png"_s)), QByteArray("source"));

    try {
        FileOps::moveFile(url(u"a.png"_s), url(u"b.png"_s));
        ADD_FAILURE() << "moved onto another file";
    } catch (const FileOpsError &error) {
        EXPECT_EQ(error.kind(), FileOpsError::Kind::destinationExists);
        EXPECT_EQ(error.description(), u"A file already exists at "_s + path(u"b.png"_s));
    }
    EXPECT_EQ(readFile(path(u"a.png"_s)), QByteArray("source"));
    EXPECT_EQ(readFile(path(u"b.png"_s)), QByteArray("destination"));

    // The refused move left a.png in place, so the same source can now go to a free name.
    FileOps::moveFile(url(u"a.png"_s), url(u"c.png"_s));
    EXPECT_FALSE(QFile::exists(path(u"a.png"_s)));
    EXPECT_EQ(readFile(path(u"c.png"_s)), QByteArray("source"));

    // A missing source is the file system's own error.
    EXPECT_THROW(FileOps::moveFile(url(u"a.png"_s), url(u"d.png"_s)), platform::FileSystemError);
}

// A hard link of the file holds its name: the move is refused and both names
// stay, also where they differ by letter case alone and the move goes through
// a temporary name.
TEST_F(FileOpsTest, MoveFileRefusesAnotherHardLinkOfTheFile)
{
    ASSERT_TRUE(writeFile(path(u"shot.png"_s), "pixels"));
    // The first link stays for the second round, which then has three names for one inode.
    for (const QString &link : {u"Receipt.png"_s, u"Shot.png"_s}) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_EQ(::link(QFile::encodeName(path(u"shot.png"_s)).constData(),
                         QFile::encodeName(path(link)).constData()),
                  0);
        try {
            // A plain rename between two hard links of one file reports success and leaves both
            // names, so the move has to notice this case itself.
            FileOps::moveFile(url(u"shot.png"_s), url(link));
            ADD_FAILURE() << "moved onto its own hard link";
        } catch (const FileOpsError &error) {
            EXPECT_EQ(error.kind(), FileOpsError::Kind::destinationExists);
        }
        EXPECT_EQ(readFile(path(u"shot.png"_s)), QByteArray("pixels"));
        EXPECT_EQ(readFile(path(link)), QByteArray("pixels"));
        // The first round has shot.png and Receipt.png, the second also Shot.png; one entry more
        // would be a temporary name. Hidden files are counted because such a name starts with a
        // dot.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(),
                  link == u"Receipt.png"_s ? 2 : 3)
            << "no temporary name is left behind";
    }
}

// The last step of a move refuses a destination that appeared after
// moveFile's own check, on one file system and across two.
TEST_F(FileOpsTest, ADestinationThatAppearsDuringTheMoveIsStillRefused)
{
    QStringList folders = {folder()};
    // The second root is used only if it exists and lies on another device, since otherwise it
    // would repeat the first case.
    if (platform::files::status(u"/dev/shm"_s) &&
        platform::files::status(u"/dev/shm"_s)->device != platform::files::status(folder())->device)
        folders.append(u"/dev/shm"_s);
    else
        std::cerr << "NOTE: no second file system at /dev/shm; only the same-file-system case runs\n";
    for (const QString &destinationRoot : folders) {
        SCOPED_TRACE(destinationRoot.toStdString());
        QTemporaryDir destinationDir(destinationRoot + u"/plim-dest-XXXXXX"_s);
        ASSERT_TRUE(destinationDir.isValid());
        const QString source = path(u"late.png"_s);
        const QString destination = destinationDir.filePath(u"late.png"_s);
        ASSERT_TRUE(writeFile(source, "source"));
        ASSERT_TRUE(writeFile(destination, "arrived first"));
        try {
            // Calling the platform's move directly passes by moveFile's check, so a file that is
            // already there plays the part of one that appears after it.
            platform::files::moveNoReplace(source, destination);
            ADD_FAILURE() << "replaced the destination";
        } catch (const platform::FileSystemError &error) {
            EXPECT_EQ(error.errorNumber(), EEXIST);
        }
        EXPECT_EQ(readFile(source), QByteArray("source"));
        EXPECT_EQ(readFile(destination), QByteArray("arrived first"));
        // Across file systems the contents are copied first, so a refusal at the last step must
        // also remove that copy.
        EXPECT_EQ(leftovers(destinationDir.path()), QStringList());
        QFile::remove(source);
    }
}

TEST_F(FileOpsTest, AMoveAcrossFileSystemsKeepsAttributesAndTimesAndLeavesNothingBehind)
{
    const auto here = platform::files::status(folder());
    const auto shm = platform::files::status(u"/dev/shm"_s);
    if (!shm || shm->device == here->device)
        GTEST_SKIP() << "NO SECOND FILE SYSTEM: /dev/shm is missing or on the same device as "
                     << folder().toStdString() << "; the cross-file-system move is NOT tested here";
    QTemporaryDir other(u"/dev/shm/plim-move-XXXXXX"_s);
    ASSERT_TRUE(other.isValid());
    if (!testsupport::folderKeepsAttributes(other.path()))
        GTEST_SKIP()
            << "/dev/shm KEEPS NO USER ATTRIBUTES (Linux before 6.6); the cross-file-system move is NOT "
               "tested here";

    struct Case {
        const char *label;
        QString from, to;
    };
    // One case moves from /dev/shm to the test folder and the other back the opposite way, so each
    // file system is once the one that receives attributes and times.
    const Case cases[] = {
        {"into a second file system", other.filePath(u"Screenshot 1.png"_s), path(u"Moved 1.png"_s)},
        {"out of this one", path(u"Screenshot 2.png"_s), other.filePath(u"Moved 2.png"_s)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes(3 * 1024 * 1024 + 5, 'p');
        ASSERT_TRUE(writeFile(c.from, bytes));
        QFile(c.from).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadGroup);
        FileOps::writeOriginalName(QFileInfo(c.from).fileName(), QUrl::fromLocalFile(c.from));
        FileOps::addTags(u"Receipt"_s, QUrl::fromLocalFile(c.from));
        const QDateTime modified = QDateTime::currentDateTimeUtc().addDays(-3);
        // The times are set after the contents, the mode and the attributes, so that nothing done
        // in the setup changes them afterwards.
        ASSERT_TRUE(setTimes(c.from, modified.addSecs(10), modified));
        // Read back rather than reused from above, because QFile also reports flags for the
        // current user, which were not in the set given.
        const QFileDevice::Permissions permissions = QFile(c.from).permissions();
        // The copy is made later than the file was: its creation date must still be the file's.
        const std::optional<QDateTime> created = platform::files::status(c.from)->birthTime;
        ASSERT_TRUE(created);
        // Waits until the clock is 5 ms past the file's creation, so that a copy showing its own
        // creation time can't match by chance.
        while (QDateTime::currentDateTimeUtc() < created->addMSecs(5))
            QThread::msleep(1);

        FileOps::moveFile(QUrl::fromLocalFile(c.from), QUrl::fromLocalFile(c.to));

        EXPECT_FALSE(QFile::exists(c.from));
        EXPECT_EQ(readFile(c.to), bytes);
        EXPECT_EQ(FileOps::readOriginalName(QUrl::fromLocalFile(c.to)), QFileInfo(c.from).fileName());
        EXPECT_EQ(FileOps::tags(QUrl::fromLocalFile(c.to)), QStringList{u"Receipt"_s});
        // Compared in whole seconds, since the time set also has milliseconds, which this check
        // leaves out.
        EXPECT_EQ(platform::files::status(c.to)->modificationTime.toSecsSinceEpoch(),
                  modified.toSecsSinceEpoch());
        EXPECT_EQ(QFile(c.to).permissions(), permissions);
        EXPECT_EQ(platform::files::status(c.to)->birthTime, created);
        EXPECT_EQ(leftovers(QFileInfo(c.to).path()), QStringList());
    }
}

TEST_F(FileOpsTest, MonthFolderIsTheLocalMonthUnderTheDestination)
{
    const QUrl destination = url(u"Filed/Screens"_s);
    ASSERT_TRUE(QDir().mkpath(destination.path()));
    // Noon UTC on 28 February is already 02:00 on 1 March in Kiritimati, 14 hours ahead, so the
    // same instant belongs to 2026-03 there. A month taken from UTC would fail the second case.
    const QDateTime instant = QDateTime(QDate(2026, 2, 28), QTime(12, 0), Qt::UTC);
    struct Case {
        const char *zone;
        QString expected;
    };
    const Case cases[] = {{"UTC", u"2026-02"_s}, {"Pacific/Kiritimati", u"2026-03"_s}};
    // TZ belongs to the whole process, so it is saved here and put back after the loop, or later
    // tests would run in the last zone. Each change needs tzset before the C library goes by it.
    const QByteArray savedZone = qgetenv("TZ");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        ::tzset();
        const QUrl month = FileOps::monthFolder(destination, instant);
        EXPECT_EQ(month.path(), path(u"Filed/Screens/"_s + c.expected));
        EXPECT_TRUE(QFileInfo(month.path()).isDir());
        EXPECT_EQ(FileOps::monthFolder(destination, instant), month); // already there
    }
    // A null value means TZ was not set at all, which is different from set but empty, so it is
    // removed again rather than written back.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    ::tzset();

    // Only the month folder is ever made: a destination that is gone, or is
    // not a folder, is reported as not available.
    ASSERT_TRUE(writeFile(path(u"Blocked"_s)));
    // The reasons are the system's texts for ENOENT and ENOTDIR, so the two failures stay
    // distinguishable in the message.
    const struct {
        QString destination;
        QString reason;
    } unavailable[] = {{u"Gone/Screens"_s, u"No such file or directory"_s},
                       {u"Blocked"_s, u"Not a directory"_s}};
    for (const auto &c : unavailable) {
        SCOPED_TRACE(c.destination.toStdString());
        try {
            FileOps::monthFolder(url(c.destination), instant);
            ADD_FAILURE() << "no error";
        } catch (const platform::FileSystemError &error) {
            EXPECT_EQ(error.description(), u"The destination folder "_s + path(c.destination) +
                                               u" is not available ("_s + c.reason + u")"_s);
        }
    }
    // Not even the missing parent may be made, or a destination on a disk that isn't mounted would
    // quietly become a local folder.
    EXPECT_FALSE(QFileInfo::exists(path(u"Gone"_s)));
}

TEST_F(FileOpsTest, LastUsedDateFromTheAttributeElseALaterAccessTime)
{
    // Writes the number as eight bytes, lowest first, whatever the machine's own byte order: 1
    // becomes a one followed by seven zeros. The cast makes the shift work on an unsigned value.
    const auto littleEndian = [](qint64 value) {
        QByteArray bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xff);
        return bytes;
    };
    const qint64 seconds = 1767607200; // 2026-01-05 10:00:00 UTC
    const QDateTime base = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDateTime modified = base.addDays(-10);
    struct Case {
        const char *label;
        std::optional<QByteArray> attribute;
        QDateTime accessed;
        std::optional<QDateTime> expected;
    };
    // The first two cases set the access time equal to the modification time, so the expected date
    // can only come from the attribute; 250,000,000 nanoseconds add 250 ms. Seven bytes are too
    // few for the seconds, so the access time decides: it is 2 days before the base and the change
    // 10 days before, hence later. An access 5 seconds before the change gives no date.
    const Case cases[] = {
        {"seconds and nanoseconds", littleEndian(seconds) + littleEndian(250'000'000), modified,
         base.addMSecs(250)},
        {"seconds only", littleEndian(seconds), modified, base},
        {"seven bytes: an access time after the change", littleEndian(seconds).left(7), base.addDays(-2),
         base.addDays(-2)},
        {"no attribute, never read since the change", {}, modified.addSecs(-5), {}},
        {"no attribute, read since", {}, base.addDays(-1), base.addDays(-1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = path(u"used.png"_s);
        // Removing the file first gives each case a new one, so an attribute from the case before
        // can't stay on it.
        QFile::remove(file);
        ASSERT_TRUE(writeFile(file));
        if (c.attribute) {
            ASSERT_EQ(platform::xattr::write(file, u"com.apple.lastuseddate#PS"_s, *c.attribute), 0);
        }
        ASSERT_TRUE(setTimes(file, c.accessed, modified));
        EXPECT_EQ(FileOps::lastUsedDate(QUrl::fromLocalFile(file)), c.expected);
    }
    // A missing file has no last use and raises no error, unlike contentHash, which throws for it.
    EXPECT_FALSE(FileOps::lastUsedDate(url(u"missing.png"_s)).has_value());
}

TEST_F(FileOpsTest, TagsAreAddedAndRemovedKeepingTheOthersInOrder)
{
    const QUrl file = url(u"tagged.png"_s);
    ASSERT_TRUE(writeFile(file.path()));
    ASSERT_EQ(platform::xattr::write(file.path(), u"xdg.tags"_s, "work,Chart,later"), 0);

    FileOps::addTags(u"Receipt"_s, file);
    // Chart is already in the list, so it is neither added twice nor moved to the end.
    FileOps::addTags(u"Chart"_s, file);
    EXPECT_EQ(platform::xattr::read(file.path(), u"xdg.tags"_s), QByteArray("work,Chart,later,Receipt"));
    FileOps::removeTags(u"Chart"_s, file);
    // Removing a tag the file doesn't have leaves the list as it was.
    FileOps::removeTags(u"Design"_s, file);
    EXPECT_EQ(FileOps::tags(file), (QStringList{u"work"_s, u"later"_s, u"Receipt"_s}));
    for (const QString &tag : {u"work"_s, u"later"_s, u"Receipt"_s})
        FileOps::removeTags(tag, file);
    // Once the last tag is gone the attribute itself is removed, not left behind empty.
    EXPECT_FALSE(platform::xattr::read(file.path(), u"xdg.tags"_s).has_value());

    // Failures are ignored.
    FileOps::addTags(u"Code"_s, url(u"missing.png"_s));

    // Categories match in exact lower case, so "Receipt" gives no tag although "receipt" does.
    // "other", an unknown word and no category at all give none either.
    const std::pair<std::optional<QString>, std::optional<QString>> names[] = {{u"receipt"_s, u"Receipt"_s},
                                                                               {u"code"_s, u"Code"_s},
                                                                               {u"chat"_s, u"Chat"_s},
                                                                               {u"chart"_s, u"Chart"_s},
                                                                               {u"error"_s, u"Error"_s},
                                                                               {u"design"_s, u"Design"_s},
                                                                               {u"document"_s, u"Document"_s},
                                                                               {u"other"_s, {}},
                                                                               {u"Receipt"_s, {}},
                                                                               {u"unknown"_s, {}},
                                                                               {{}, {}}};
    for (const auto &[category, tag] : names) {
        SCOPED_TRACE(category.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(FileOps::finderTagName(category), tag);
    }
}

// Works on strings alone, so it needs no fixture or folder.
TEST(FileOps, SafeFileNameReducesOutsideTextToOneFileName)
{
    // Each of these letters takes two bytes in UTF-8. The extension is kept and the stem cut: 125
    // letters make 250 bytes and ".png" 4 more, 254 in all, while one more letter would make 256.
    const QString longStem = QString(300, QChar(0xe9));
    QString emoji;
    // Each picture is four bytes in UTF-8 but two QChars, hence the 63 * 2 expected below: 63 of
    // them make 252 bytes and a 64th would make 256. The cut must fall between whole characters,
    // never inside a surrogate pair.
    for (int i = 0; i < 100; ++i)
        emoji += u"\U0001F4F8"_s;
    struct Case {
        const char *label;
        QString name;
        std::optional<QString> expected;
    };
    // Slashes and NULs become underscores, so "../../etc/passwd" turns into one name without
    // folders. Empty text, "." and ".." give no name, because none of them can name a file. The _s
    // literal knows its length, so the NUL stays inside the string and doesn't end it.
    const Case cases[] = {
        {"an ordinary name", u"Screenshot 2026-01-05 at 10.00.00.png"_s,
         u"Screenshot 2026-01-05 at 10.00.00.png"_s},
        {"a path", u"../../etc/passwd"_s, u".._.._etc_passwd"_s},
        {"an absolute path", u"/tmp/x.png"_s, u"_tmp_x.png"_s},
        {"a NUL", u"a\u0000b.png"_s, u"a_b.png"_s},
        {"empty", u""_s, {}},
        {"dot", u"."_s, {}},
        {"dot dot", u".."_s, {}},
        {"hidden stays hidden", u".x.png"_s, u".x.png"_s},
        {"long, two-byte letters", longStem + u".png"_s, QString(125, QChar(0xe9)) + u".png"_s},
        {"long, four-byte letters", emoji, emoji.left(63 * 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<QString> safe = FileOps::safeFileName(c.name);
        EXPECT_EQ(safe, c.expected);
        if (safe) {
            // The limit is 255 bytes, as Linux file systems commonly set it, and not 255
            // characters, so the UTF-8 form is what has to be measured.
            EXPECT_LE(safe->toUtf8().size(), 255);
            EXPECT_FALSE(safe->contains(u'/'));
        }
    }
}
