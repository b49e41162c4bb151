#include "Watcher/FolderWatcher.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using watcher::FolderWatcher;
using watcher::WatcherError;

namespace {

class FolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString realPath(const QString &name) const
    {
        return QFileInfo(m_dir.path()).canonicalFilePath() + u'/' + name;
    }

    // Everything delivered up to and including a marker file written now.
    // Deliveries come in the order their quiet intervals end, so anything
    // still due from before the marker arrives before it.
    QStringList deliveredUntilMarker(FolderWatcher &watcher)
    {
        const QString marker = u"zz-marker-%1.png"_s.arg(++m_markers);
        EXPECT_TRUE(testsupport::writeFile(path(marker)));
        QStringList delivered;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const std::optional<QUrl> url = watcher.events().next(100ms);
            if (!url)
                continue;
            delivered.append(url->path());
            if (url->path() == realPath(marker))
                return delivered;
        }
        ADD_FAILURE() << "the marker was never delivered";
        return delivered;
    }

    QTemporaryDir m_dir;
    int m_markers = 0;
};

} // namespace

TEST_F(FolderWatcherTest, AFileWrittenInStepsIsDeliveredOnceAfterItsLastEvent)
{
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 500);
    watcher.start();
    const QString name = u"Screenshot 1.png"_s;
    QElapsedTimer sinceLastWrite;
    for (int step = 0; step < 3; ++step) {
        if (step > 0)
            std::this_thread::sleep_for(100ms); // the scenario: three writes 100 ms apart
        ASSERT_TRUE(testsupport::appendFile(path(name), "part"));
        sinceLastWrite.start();
    }
    const std::optional<QUrl> url = watcher.events().next(5s);
    ASSERT_TRUE(url.has_value());
    const qint64 latency = sinceLastWrite.elapsed();
    EXPECT_EQ(url->path(), realPath(name));
    EXPECT_GE(latency, 450);
    EXPECT_LT(latency, 3000);
    EXPECT_EQ(deliveredUntilMarker(watcher), QStringList{realPath(u"zz-marker-1.png"_s)});
}

TEST_F(FolderWatcherTest, DeliversOnlyImageFilesDirectlyInTheFolderThatStillExist)
{
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 100);
    watcher.start();
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"sub"_s));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"folder.png"_s));
    for (const QString &name :
         {u"sub/Screenshot 2.png"_s, u".x.png"_s, u"anim.gif"_s, u"scan.tiff"_s, u"noextension"_s, u"A.PNG"_s,
          u"photo.jpeg"_s, u"fleeting.png"_s, u"Screenshot old.png"_s})
        ASSERT_TRUE(testsupport::writeFile(path(name)));
    // Gone within the quiet interval: never delivered.
    ASSERT_TRUE(QFile::remove(path(u"fleeting.png"_s)));
    // Renamed inside the folder: only the new name is delivered.
    ASSERT_TRUE(QFile::rename(path(u"Screenshot old.png"_s), path(u"Screenshot new.png"_s)));
    // A symbolic link is no file of the folder's, even when it names an image.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(testsupport::writeFile(elsewhere.filePath(u"Screenshot outside.png"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"Screenshot outside.png"_s), path(u"Screenshot link.png"_s)));

    QStringList delivered = deliveredUntilMarker(watcher);
    delivered.sort();
    EXPECT_EQ(delivered, (QStringList{realPath(u"A.PNG"_s), realPath(u"Screenshot new.png"_s),
                                      realPath(u"photo.jpeg"_s), realPath(u"zz-marker-1.png"_s)}));
}

TEST_F(FolderWatcherTest, AFileCreatedAndDeletedWithinTheIntervalIsNotDelivered)
{
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 500);
    watcher.start();
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot brief.png"_s)));
    std::this_thread::sleep_for(200ms); // the scenario: the file lives 200 ms
    ASSERT_TRUE(QFile::remove(path(u"Screenshot brief.png"_s)));
    EXPECT_EQ(deliveredUntilMarker(watcher), QStringList{realPath(u"zz-marker-1.png"_s)});
}

TEST_F(FolderWatcherTest, AFileMovedInIsDelivered)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u"Screenshot moved.png"_s);
    ASSERT_TRUE(testsupport::writeFile(outside));
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 100);
    watcher.start();
    ASSERT_TRUE(QFile::rename(outside, path(u"Screenshot moved.png"_s)));
    QStringList delivered = deliveredUntilMarker(watcher);
    delivered.sort();
    EXPECT_EQ(delivered, (QStringList{realPath(u"Screenshot moved.png"_s), realPath(u"zz-marker-1.png"_s)}));
}

TEST_F(FolderWatcherTest, AFolderGivenThroughASymbolicLinkIsWatched)
{
    QTemporaryDir links;
    const QString link = links.filePath(u"shots"_s);
    ASSERT_TRUE(QFile::link(m_dir.path(), link));
    FolderWatcher watcher(QUrl::fromLocalFile(link), 100);
    EXPECT_EQ(watcher.folder(), QUrl::fromLocalFile(link));
    EXPECT_EQ(watcher.resolvedFolderPath(), QFileInfo(m_dir.path()).canonicalFilePath());
    watcher.start();
    ASSERT_TRUE(testsupport::writeFile(link + u"/Screenshot linked.png"_s));
    QStringList delivered = deliveredUntilMarker(watcher);
    delivered.sort();
    EXPECT_EQ(delivered, (QStringList{realPath(u"Screenshot linked.png"_s), realPath(u"zz-marker-1.png"_s)}));
}

TEST_F(FolderWatcherTest, AConsumerOnTheMainThreadIsToldOfEachFileAndOfTheEnd)
{
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 100);
    watcher.start();
    watcher.start(); // a second start changes nothing
    // Counted on this thread: a spy would be fed directly on the watcher's
    // thread while this one reads it.
    QObject receiver;
    int available = 0;
    QObject::connect(&watcher.events(), &watcher::UrlStream::available, &receiver, [&] { ++available; });
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot 3.png"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return available > 0; }, 5000));
    const std::optional<QUrl> url = watcher.events().tryNext();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->path(), realPath(u"Screenshot 3.png"_s));
    EXPECT_FALSE(watcher.events().tryNext().has_value());

    // A delivery still waiting for its quiet interval is dropped by stop.
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot 4.png"_s)));
    available = 0;
    watcher.stop();
    EXPECT_GE(available, 1); // stop() tells on the caller's thread, at once
    EXPECT_TRUE(watcher.events().atEnd());
    EXPECT_FALSE(watcher.events().next(10ms).has_value());

    // Stopped for good: neither a second stop nor a start brings anything back.
    watcher.stop();
    watcher.start();
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot 5.png"_s)));
    EXPECT_FALSE(watcher.events().next(400ms).has_value());
    EXPECT_TRUE(watcher.events().atEnd());
}

// Files found by looking at the folder again are marked as listed, so their
// owner can let a file arriving now go first; a file with an event of its own
// is not, even when the listing found it too.
TEST_F(FolderWatcherTest, FilesFoundByARelistingAreMarkedAndArrivalsAreNot)
{
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot old.png"_s)));
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot touched.png"_s)));
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 200);
    watcher.start();
    watcher.relist();
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot touched.png"_s)));
    ASSERT_TRUE(testsupport::writeFile(path(u"Screenshot new.png"_s)));

    QMap<QString, bool> listed;
    QElapsedTimer timer;
    timer.start();
    while (listed.size() < 3 && timer.elapsed() < 10000) {
        bool wasListed = false;
        if (const std::optional<QUrl> url = watcher.events().tryNext(&wasListed))
            listed.insert(url->fileName(), wasListed);
        else
            QTest::qWait(20);
    }
    const QMap<QString, bool> expected{{u"Screenshot old.png"_s, true},
                                       {u"Screenshot touched.png"_s, false},
                                       {u"Screenshot new.png"_s, false}};
    EXPECT_EQ(listed, expected);
}

TEST_F(FolderWatcherTest, AFolderThatCannotBeWatchedCannotStart)
{
    ASSERT_TRUE(testsupport::writeFile(path(u"plain-file"_s)));
    QStringList folders = {path(u"missing"_s), path(u"plain-file"_s)};
    // Permissions do not stop root, so the unreadable folder only counts for others.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"locked"_s));
        ASSERT_TRUE(QFile::setPermissions(path(u"locked"_s), QFileDevice::WriteOwner));
        folders.append(path(u"locked"_s));
    }
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        FolderWatcher watcher(QUrl::fromLocalFile(folder), 500);
        try {
            watcher.start();
            ADD_FAILURE() << "started";
        } catch (const WatcherError &error) {
            EXPECT_EQ(error.kind(), WatcherError::Kind::couldNotStart);
            EXPECT_EQ(error.path(), folder);
        }
    }
}

TEST_F(FolderWatcherTest, AFileWhoseNameIsNotUtf8IsSkippedWithOneLogLine)
{
    testsupport::LogCapture log;
    FolderWatcher watcher(QUrl::fromLocalFile(m_dir.path()), 100);
    watcher.start();
    // Written twice: several events for one name still make one line.
    const QByteArray raw = QFile::encodeName(m_dir.path()) + "/Screenshot \xff\xfe.png";
    for (int i = 0; i < 2; ++i) {
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "png", 3), 3);
        ::close(fd);
    }
    EXPECT_EQ(deliveredUntilMarker(watcher), QStringList{realPath(u"zz-marker-1.png"_s)});
    EXPECT_EQ(log.count(u"its name is not valid UTF-8"_s), 1) << log.captured().join(u'\n').toStdString();
    // QTemporaryDir cannot remove what it cannot name.
    ::unlink(raw.constData());
}
