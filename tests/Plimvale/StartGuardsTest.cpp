// How a start copes with another process on the same library, with settings
// files that are not files, and with the system's inotify limits used up:
// the real binary, run as a user would.

#include "PlimvaleProcess.h"

#include "Platform/Bookmarks.h"
#include "Store/LibraryLock.h"
#include "Store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <sys/stat.h>

using testsupport::PlimvaleHome;
using testsupport::PlimvaleProcess;

namespace {

// Nothing listens here: the start names by heuristics without waiting.
const QUrl noModel(QStringLiteral("http://127.0.0.1:9"));

class StartGuardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        home = std::make_unique<PlimvaleHome>(m_dir.path());
        auto library = store::Store::openStore(home->libraryFile());
        library->upsertWatchedFolder(
            home->watched(), platform::bookmarks::create(QUrl::fromLocalFile(home->watched())), false);
    }

    // Another session's runtime folder (su, cron, a login without pam_systemd).
    QProcessEnvironment otherRuntime(const QString &name) const
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        return env;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PlimvaleHome> home;
};

} // namespace

TEST_F(StartGuardsTest, aSecondStartFromAnotherRuntimeFolderLeavesTheLibraryToTheFirst)
{
    PlimvaleProcess first(*home, noModel);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("started: "))) << first.log().toStdString();

    // The first is reached where it listens, though not in this runtime folder.
    PlimvaleProcess second(*home, noModel, {}, otherRuntime(QStringLiteral("runtime-2")));
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0) << second.log().toStdString();
    EXPECT_EQ(second.count(QStringLiteral("started: ")), 0);
    EXPECT_TRUE(first.waitForLog(QStringLiteral("started again by the user"))) << first.log().toStdString();

    // Where it cannot be reached, the later start says so and leaves.
    ASSERT_TRUE(QFile::remove(home->path(QStringLiteral("runtime/plimvale.socket"))));
    PlimvaleProcess third(*home, noModel, {}, otherRuntime(QStringLiteral("runtime-3")));
    ASSERT_TRUE(third.waitForExit());
    EXPECT_EQ(third.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.process().exitCode(), 1);
    EXPECT_EQ(third.count(QStringLiteral("Plimvale is already running for this library")), 1)
        << third.log().toStdString();
    EXPECT_EQ(third.count(QStringLiteral("started: ")), 0);
    EXPECT_EQ(first.process().state(), QProcess::Running);

    // Once the first has gone, a start from anywhere takes the library.
    first.process().terminate();
    ASSERT_TRUE(first.waitForExit());
    PlimvaleProcess fourth(*home, noModel, {}, otherRuntime(QStringLiteral("runtime-4")));
    EXPECT_TRUE(fourth.waitForLog(QStringLiteral("started: "))) << fourth.log().toStdString();
}

TEST(LibraryLockTest, oneHolderAtATimeAndTheNextLearnsWhereItListens)
{
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("data/Plimrook/Plimrook.sqlite"));
    auto first = std::make_unique<store::LibraryLock>(library);
    ASSERT_EQ(first->take(), store::LibraryLock::Outcome::taken) << first->error().toStdString();
    EXPECT_EQ(QFileInfo(QFileInfo(library).absolutePath()).permissions() & 0077, 0);
    first->setHolderAddress(QStringLiteral("/run/user/1000/plimvale.socket"));

    store::LibraryLock second(library);
    EXPECT_EQ(second.take(), store::LibraryLock::Outcome::heldElsewhere);
    EXPECT_EQ(second.holderAddress(), QStringLiteral("/run/user/1000/plimvale.socket"));

    first.reset();
    EXPECT_EQ(second.take(), store::LibraryLock::Outcome::taken);
}

// A lock file that is no regular file of the user's would let every start
// lock its own open file, or none: it is moved aside and made again, so two
// holders still exclude each other.
TEST(LibraryLockTest, whatIsNoLockFileIsMovedAsideAndTheLockStillExcludes)
{
    struct Case {
        const char *what;
        std::function<bool(const QString &lock)> make;
    };
    const QList<Case> cases = {
        {"a FIFO", [](const QString &lock) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"a folder", [](const QString &lock) { return QDir().mkdir(lock); }},
        {"a link to /dev/null", [](const QString &lock) { return QFile::link(QStringLiteral("/dev/null"), lock); }},
        {"a dangling link",
         [](const QString &lock) { return QFile::link(lock + QStringLiteral(".nowhere"), lock); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString library = dir.filePath(QStringLiteral("Plimrook.sqlite"));
        ASSERT_TRUE(c.make(library + QStringLiteral(".lock")));

        store::LibraryLock first(library);
        ASSERT_EQ(first.take(), store::LibraryLock::Outcome::taken) << first.error().toStdString();
        EXPECT_FALSE(first.setAside().isEmpty());
        EXPECT_TRUE(QFileInfo(library + QStringLiteral(".lock")).isFile());
        EXPECT_TRUE(QFileInfo(library + QStringLiteral(".lock.unusable")).exists() ||
                    QFileInfo(library + QStringLiteral(".lock.unusable")).isSymLink());
        store::LibraryLock second(library);
        EXPECT_EQ(second.take(), store::LibraryLock::Outcome::heldElsewhere);
    }
}

// A lock that cannot be taken at all (an immutable lock file, which can be
// neither opened for writing nor moved) ends the start with the reason.
TEST_F(StartGuardsTest, aLibraryLockThatCannotBeTakenEndsTheStartWithTheReason)
{
    const QString lock = home->libraryFile() + QStringLiteral(".lock");
    QFile made(lock);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    if (!immutable)
        GTEST_SKIP() << "CANNOT MAKE A FILE IMMUTABLE HERE (needs root and ext4, xfs or btrfs): "
                        "the start's refusal is NOT tested";
    const auto mutableAgain = qScopeGuard([&lock] {
        const int again = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        int bits = 0;
        if (::ioctl(again, FS_IOC_GETFLAGS, &bits) == 0) {
            bits &= ~FS_IMMUTABLE_FL;
            ::ioctl(again, FS_IOC_SETFLAGS, &bits);
        }
        ::close(again);
    });

    PlimvaleProcess app(*home, noModel);
    ASSERT_TRUE(app.waitForExit());
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 1);
    EXPECT_EQ(app.count(QStringLiteral("could not lock the library: the lock file cannot be opened")), 1)
        << app.log().toStdString();
    EXPECT_EQ(app.count(QStringLiteral("started: ")), 0);
}

// Settings, window frames and update settings that are FIFOs would hold the
// start for good: each is moved aside and the defaults are used.
TEST_F(StartGuardsTest, settingsFilesThatAreFifosDoNotHoldTheStart)
{
    const QString folder = home->path(QStringLiteral("config/Plimrook"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList names{QStringLiteral("Plimvale.json"), QStringLiteral("Windows.json"),
                            QStringLiteral("Updates.json")};
    for (const QString &name : names)
        ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0600), 0);

    PlimvaleProcess app(*home, noModel);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("started: "))) << app.log().toStdString();
    // The first run shows the window, which reads its frame.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("library window shown"))) << app.log().toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        struct stat st {};
        const QByteArray aside =
            QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".unreadable")));
        ASSERT_EQ(::lstat(aside.constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_GE(app.count(QStringLiteral("is not a regular file")), 1);
    app.process().terminate();
    ASSERT_TRUE(app.waitForExit());
    EXPECT_EQ(app.process().exitCode(), 0);
}

// Started where the user's share of inotify instances or watches is used up
// (its own user namespace, with the limit set to 0), the log names the limit
// and the setting that raises it.
TEST_F(StartGuardsTest, theLogNamesTheInotifyLimitThatKeepsAFolderUnwatched)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("-U"), QStringLiteral("-r"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "user namespaces are not available here (unshare -U -r failed)";

    const struct {
        const char *limit;
        const char *sysctl;
    } cases[] = {
        {"max_inotify_instances", "fs.inotify.max_user_instances"},
        {"max_inotify_watches", "fs.inotify.max_user_watches"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        const QStringList launcher{
            QStringLiteral("unshare"),
            QStringLiteral("-U"),
            QStringLiteral("-r"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("echo 0 > /proc/sys/user/%1 && exec \"$@\"").arg(QString::fromLatin1(c.limit)),
            QStringLiteral("sh")};
        PlimvaleProcess app(*home, noModel, {}, {}, launcher);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("started: "))) << app.log().toStdString();
        const QString log = app.log();
        EXPECT_TRUE(log.contains(QStringLiteral("could not watch folder"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.sysctl))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("cannot be opened"))) << log.toStdString();
        app.process().terminate();
        ASSERT_TRUE(app.waitForExit());
    }
}
