/*
 * Runs the real program against a fake model server and checks what it leaves behind: the files on
 * disk, the library, its log and its exit code. The fixture makes a home whose library already has
 * one watched folder; a test then starts the program on that home, drops rendered captures into
 * the folder and waits on the library or the log, since the work happens in another process.
 * Starts that share a home also share its runtime folder, which is how a second start finds the
 * first. The later tests use the single-instance, signal and desktop classes directly, or start
 * the program with no desktop to show a window on.
 */
#include "PlimvaleProcess.h"

#include "Namer/FakeModelServer.h"
#include "Pipeline/FileOps.h"
#include "Platform/Bookmarks.h"
#include "Plimvale/DesktopServices.h"
#include "Plimvale/QuitOnSignals.h"
#include "Plimvale/SingleInstance.h"
#include "Store/Store.h"
#include "Support/RenderedCaptures.h"
#include "Support/ScopedEnv.h"
#include "Support/TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>

using testsupport::PlimvaleHome;
using testsupport::PlimvaleProcess;

namespace {

// A local model server that names every capture "Harbor Report <n>" in the
// order it is asked, and that can be told to stall its answers.
class HarborModel {
public:
    // The handler keeps a pointer to this object, so a HarborModel has to stay where it was built
    // for as long as it serves.
    HarborModel()
    {
        m_server.setHandler([this](const FakeModelServer::Request &request) { return answer(request); });
    }
    QUrl url() const { return m_server.url(); }
    // Affects naming requests that arrive from now on; one already stalled is not released.
    void setStalling(bool stalling) { m_stalling = stalling; }
    int stalledRequests() const { return m_stalled.load(); }
    int namingRequests() const { return m_named.load(); }

private:
    // Plays the four cases the program meets: the list of models, the details of one, a chat, and
    // anything else, which gets a 404.
    FakeModelServer::Reply answer(const FakeModelServer::Request &request)
    {
        const auto json = [](const QJsonObject &object) {
            FakeModelServer::Reply reply;
            reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
            return reply;
        };
        if (request.path == QStringLiteral("/api/tags"))
            return json(
                {{QStringLiteral("models"),
                  QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("harbor-model:latest")}}}}});
        // Completion is the one capability declared, so nothing here says that the model can look
        // at images.
        if (request.path == QStringLiteral("/api/show"))
            return json({{QStringLiteral("capabilities"), QJsonArray{QStringLiteral("completion")}},
                         {QStringLiteral("model_info"),
                          QJsonObject{{QStringLiteral("llama.context_length"), 4096}}}});
        if (request.path == QStringLiteral("/api/chat")) {
            // A chat without messages asks for no name. It gets empty content and is neither
            // stalled nor counted, so the first real capture is still number 1.
            const bool load = request.json().value(QStringLiteral("messages")).toArray().isEmpty();
            QString content;
            if (!load) {
                if (m_stalling) {
                    // Counted before the stall is returned, so a test that sees the count rise
                    // knows the program is waiting for this answer. m_named is left alone, and the
                    // number goes to the next request that is answered.
                    ++m_stalled;
                    return FakeModelServer::Reply::of(FakeModelServer::Reply::Mode::stall);
                }
                // Raised before use, so the first name is "Harbor Report 1". The number follows
                // the order of requests, which need not be the order in which the files were
                // dropped.
                content = QString::fromUtf8(FakeModelServer::answerJson(
                    QStringLiteral("Harbor Report %1").arg(++m_named), QStringLiteral("document"),
                    {QStringLiteral("harbor")}, QString(), false));
            }
            return json({{QStringLiteral("model"), QStringLiteral("harbor-model")},
                         {QStringLiteral("message"),
                          QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                      {QStringLiteral("content"), content}}},
                         {QStringLiteral("done"), true}});
        }
        FakeModelServer::Reply missing;
        missing.status = 404;
        return missing;
    }

    FakeModelServer m_server;
    // Atomic, so that a test can set and read these whichever thread the handler runs on.
    std::atomic<bool> m_stalling = false;
    std::atomic<int> m_stalled = 0;
    std::atomic<int> m_named = 0;
};

// Gives each test a home under the base fixture's folder and a library with one watched folder
// already in it. The program itself is started by the test, after SetUp has written that library.
class PlimvaleTest : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        // A skip in the base returns only from the base's SetUp; without this check the library
        // would be written all the same.
        if (IsSkipped())
            return;
        home = std::make_unique<PlimvaleHome>(folder());
        // The library a user's earlier run left: one watched folder.
        auto library = store::Store::openStore(home->libraryFile());
        // The star belongs to the id at the end of the expression, not to library: it takes the
        // value out of the stored row's optional id. Tests compare it with the folder recorded for
        // each capture.
        folderId = *library
                        ->upsertWatchedFolder(
                            home->watched(),
                            platform::bookmarks::create(QUrl::fromLocalFile(home->watched())), false)
                        .id;
    }

    // Puts the rendered capture with this index into the watched folder and returns its path. The
    // program renames the file soon after, so a caller that needs the original name has to keep it
    // from here.
    QString drop(int index) const
    {
        return testsupport::dropRenderedScreenshot(folder(), home->watched(), index);
    }

    std::unique_ptr<PlimvaleHome> home;
    // Stays 0 until SetUp has stored the folder.
    qint64 folderId = 0;
};

} // namespace

// Two runs on one home. The first names five captures and is killed while the model holds back its
// answer for a sixth; the second has to finish that one without naming anything twice.
TEST_F(PlimvaleTest, renamesNewScreenshotsAndFinishesTheOneItWasNamingWhenKilled)
{
    HarborModel model;
    QStringList originals;
    // The test's own handle on the library, open through both runs while the program writes to the
    // same file.
    auto library = store::Store::openStore(home->libraryFile());
    // Asks afresh at each call, newest first. The limit of 20 is well above the six captures used,
    // so the size is a true count.
    const auto named = [&] { return library->recentNamed(20); };
    {
        PlimvaleProcess app(*home, model.url());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("started: 1 folder(s); the local model answers")))
            << app.log().toStdString();
        // Only the names are kept, to be looked for later among the original names in the library.
        for (int index = 1; index <= 5; ++index)
            originals.append(QFileInfo(drop(index)).fileName());
        // Waits on the library rather than the log, as the checks below read the rows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return named().size() == 5; }, 60000)) << app.log().toStdString();

        for (const store::Screenshot &shot : named()) {
            SCOPED_TRACE(shot.currentName.toStdString());
            // Membership and not position, because captures may be named in another order than
            // they were dropped.
            EXPECT_TRUE(originals.contains(shot.originalName));
            EXPECT_TRUE(shot.currentName.startsWith(QStringLiteral("Harbor Report ")));
            EXPECT_EQ(QFileInfo(shot.path).absolutePath(), home->watched());
            EXPECT_TRUE(QFileInfo::exists(shot.path));
            // The file was moved to its new name, not copied: the old name is gone from the
            // folder.
            EXPECT_FALSE(QFileInfo::exists(QDir(home->watched()).filePath(shot.originalName)));
            EXPECT_EQ(shot.folderId, folderId);
            EXPECT_EQ(shot.namerKind, QStringLiteral("textOnly"));
            // This name is read back from the renamed file itself, apart from the one the library
            // holds.
            EXPECT_EQ(pipeline::FileOps::readOriginalName(QUrl::fromLocalFile(shot.path)), shot.originalName);
            const auto history = library->renameHistory(*shot.id);
            ASSERT_EQ(history.size(), 1);
            EXPECT_EQ(history.constFirst().fromName, shot.originalName);
            EXPECT_EQ(history.constFirst().toName, shot.currentName);
            EXPECT_EQ(history.constFirst().source, store::RenameSource::automatic);
            // Takes the number out of the name: from "Harbor Report 3.png" the third word is
            // "3.png", and the part before the dot is "3".
            const QString number = shot.currentName.section(u' ', 2, 2).section(u'.', 0, 0);
            // The words are in lower case while the name has capitals, so the search must not
            // depend on case. The number makes the right capture the first hit among five similar
            // names.
            const auto found = library->searchScreenshots(QStringLiteral("harbor report ") + number, 10);
            ASSERT_FALSE(found.isEmpty());
            EXPECT_EQ(found.constFirst().id, shot.id);
            // The recognized text is searchable too.
            const auto byText = library->searchScreenshots(QStringLiteral("team meeting monday"), 10);
            EXPECT_TRUE(std::any_of(byText.begin(), byText.end(),
                                    [&](const auto &hit) { return hit.id == shot.id; }));
        }

        // The sixth is being named when the process dies.
        model.setStalling(true);
        originals.append(QFileInfo(drop(6)).fileName());
        // Only once a request is stalled is the sixth surely in the middle of being named; killing
        // sooner could catch it before its job began.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.stalledRequests() >= 1; }, 30000))
            << app.log().toStdString();
        // On Unix kill() sends SIGKILL, which a program cannot handle, so it gets no chance to
        // tidy its job or its file. QProcess reports such an end as CrashExit.
        app.process().kill();
        ASSERT_TRUE(app.waitForExit());
        EXPECT_EQ(app.process().exitStatus(), QProcess::CrashExit);
    }
    // The file still has its old name, and the library still calls the job running. That leftover
    // job is what the next start has to recognise and take up again.
    EXPECT_TRUE(QFileInfo::exists(QDir(home->watched()).filePath(originals.last())));
    EXPECT_EQ(library->jobsInStates({store::JobState::running}).size(), 1);

    // Has to come before the second start, or the repeated request would stall as well and the
    // sixth would never be named.
    model.setStalling(false);
    PlimvaleProcess again(*home, model.url());
    ASSERT_TRUE(again.waitForLog(QStringLiteral("started: 1 folder(s)"))) << again.log().toStdString();
    // Six and not one: the five from the first run are still in the library and count too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return named().size() == 6; }, 60000)) << again.log().toStdString();

    // Looks at the whole library and not just the named captures, so a second row for the
    // interrupted file would show as a seventh.
    const auto all = library->libraryScreenshots(store::LibraryFilter::all(), QTimeZone::utc(),
                                                 QDateTime::currentDateTimeUtc(), 100);
    EXPECT_EQ(all.size(), 6);
    // The same count on disk: neither a copy nor a file under its old name is left.
    QStringList onDisk = QDir(home->watched()).entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_EQ(onDisk.size(), 6) << onDisk.join(u',').toStdString();
    for (const QString &name : onDisk)
        EXPECT_TRUE(name.startsWith(QStringLiteral("Harbor Report "))) << name.toStdString();
    // The newest comes first, and the sixth is the only one named in this run.
    const store::Screenshot sixth = named().constFirst();
    EXPECT_EQ(sixth.originalName, originals.last());
    EXPECT_EQ(sixth.folderId, folderId);
    // One entry means the interrupted attempt left no rename of its own in the history.
    EXPECT_EQ(library->renameHistory(*sixth.id).size(), 1);
    // Nothing may stay behind for a third start to pick up.
    EXPECT_TRUE(library->jobsInStates({store::JobState::running, store::JobState::queued}).isEmpty());

    // SIGTERM ends it cleanly.
    again.process().terminate();
    ASSERT_TRUE(again.waitForExit());
    EXPECT_EQ(again.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.process().exitCode(), 0);
}

// Both starts use the same home, and with it the same runtime folder. The second has to find the
// first there, pass on the request, and end with code 0 without starting any work.
TEST_F(PlimvaleTest, aSecondStartTellsTheFirstAndLeaves)
{
    HarborModel model;
    PlimvaleProcess first(*home, model.url());
    ASSERT_TRUE(first.waitForLog(QStringLiteral("started: "))) << first.log().toStdString();

    PlimvaleProcess second(*home, model.url());
    // Nobody stops the second; it has to leave by itself.
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    // The log line for a full start must be missing, so it left before watching any folder.
    EXPECT_EQ(second.count(QStringLiteral("started: ")), 0);
    ASSERT_TRUE(first.waitForLog(QStringLiteral("started again by the user")));
    EXPECT_EQ(first.process().state(), QProcess::Running);
    // The first start showed the window for onboarding; the second shows it again.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return first.count(QStringLiteral("library window shown")) == 2; }, 10000))
        << first.log().toStdString();

    ::kill(static_cast<pid_t>(first.process().processId()), SIGINT);
    // SIGINT, as from Ctrl+C in a terminal, has to give the same orderly end as SIGTERM, with code
    // 0 and not death by signal. QProcess has no call of its own for it, hence the plain kill().
    ASSERT_TRUE(first.waitForExit());
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
}

// Separates holding the lock from being reachable. A start that finds the lock taken but gets no
// answer must not take over, and must not report success either.
TEST_F(PlimvaleTest, aSecondStartThatCannotReachTheFirstSaysSoAndFails)
{
    HarborModel model;
    PlimvaleProcess first(*home, model.url());
    ASSERT_TRUE(first.waitForLog(QStringLiteral("started: "))) << first.log().toStdString();
    // The first still holds the lock, but its socket is gone (a cleaner swept the folder).
    ASSERT_TRUE(QFile::remove(home->path(QStringLiteral("runtime/plimvale.socket"))));

    PlimvaleProcess second(*home, model.url());
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    // Code 1 lets a script tell this from the ordinary second start, which ends with 0.
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_EQ(second.count(QStringLiteral("told the running instance")), 0);
    EXPECT_EQ(second.count(QStringLiteral("the running instance could not be reached")), 1)
        << second.log().toStdString();
    EXPECT_EQ(second.count(QStringLiteral("started: ")), 0);
    // The failed start leaves the running one undisturbed.
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

// Covers the option in both situations: on a first start, which watches the folder itself, and on
// a later one, which passes it to the instance already running.
TEST_F(PlimvaleTest, addFolderWatchesAFolderFromTheCommandLine)
{
    HarborModel model;
    const QString other = folder() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(other));
    PlimvaleProcess app(*home, model.url(), {QStringLiteral("--add-folder"), other});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("started: "))) << app.log().toStdString();
    auto library = store::Store::openStore(home->libraryFile());
    // The folder from SetUp and the new one make two. The capture is dropped only after this, when
    // the folder is known to the library.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->watchedFolders().size() == 2; }, 10000));
    testsupport::dropRenderedScreenshot(folder(), other, 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->recentNamed(5).size() == 1; }, 30000))
        << app.log().toStdString();
    // The renamed file stays in the folder it was dropped in and is not moved to the first watched
    // one.
    EXPECT_EQ(QFileInfo(library->recentNamed(5).constFirst().path).absolutePath(), other);

    // A later start hands its folder to the running one.
    const QString third = folder() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(third));
    PlimvaleProcess again(*home, model.url(), {QStringLiteral("--add-folder"), third});
    ASSERT_TRUE(again.waitForExit());
    EXPECT_EQ(again.process().exitCode(), 0);
    // The third folder shows up in the library after the second process has gone, so the running
    // one may still be at work on it; hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->watchedFolders().size() == 3; }, 10000))
        << app.log().toStdString();
    EXPECT_EQ(app.count(QStringLiteral("started again with a folder to watch")), 1);
}

// A path that does not exist and a path to a plain file each end the start with code 1 and a
// message naming the path, before the program gets going.
TEST_F(PlimvaleTest, addFolderWithoutSuchAFolderSaysSoAndStartsNothing)
{
    HarborModel model;
    const QString notAFolder = folder() + QStringLiteral("/notes.txt");
    // An empty file is enough: it exists, but it is no folder.
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString path;
        QString said;
    } cases[] = {
        {folder() + QStringLiteral("/Pictures/Screenshots"), QStringLiteral("does not exist")},
        {notAFolder, QStringLiteral("is not a folder")},
    };
    for (const auto &c : cases) {
        PlimvaleProcess app(*home, model.url(), {QStringLiteral("--add-folder"), c.path});
        ASSERT_TRUE(app.waitForExit());
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process().exitCode(), 1);
        // The message is the path, then ": it ", then the reason, as in "<path>: it does not
        // exist".
        EXPECT_TRUE(app.log().contains(c.path + QStringLiteral(": it ") + c.said)) << app.log().toStdString();
        EXPECT_EQ(app.count(QStringLiteral("started: ")), 0);
    }
    // Only the folder from SetUp is there; neither path was stored before it was refused.
    EXPECT_EQ(store::Store::openStore(home->libraryFile())->watchedFolders().size(), 1);
}

// The log as a user reads it: a folder of photos gives one line for the
// folder, not one for each of them, and the hint about having every image
// named once, not again at the next start; a rename one line with its namer
// and time and no path; the app's own rename event nothing at info.
TEST_F(PlimvaleTest, theLogSaysOneLineForEachRenameAndNoneForEachFileLeftAlone)
{
    HarborModel model;
    // Twelve photos, written before the start so that they count as already there, and two more
    // than the ten in a row that bring the hint.
    for (int i = 0; i < 12; ++i) {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor(20 * i, 90, 120));
        ASSERT_TRUE(photo.save(QDir(home->watched()).filePath(QStringLiteral("IMG_%1.jpg").arg(1200 + i))));
    }
    const QString folderName = QFileInfo(home->watched()).fileName();
    const QString hint = QStringLiteral("folder \u201c%1\u201d: 10 new images in a row were not screenshots").arg(folderName);
    {
        PlimvaleProcess app(*home, model.url());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("started: "))) << app.log().toStdString();
        const QString summary =
            QStringLiteral("folder \u201c%1\u201d: 12 image(s) already there left alone").arg(folderName);
        ASSERT_TRUE(app.waitForLog(summary)) << app.log().toStdString();
        // One line stands for all twelve, and the hint does not come a second time for the two
        // photos past the tenth.
        EXPECT_EQ(app.count(summary), 1);
        EXPECT_EQ(app.count(hint), 1) << app.log().toStdString();

        // The app's own rename of the first comes back as a file event before
        // the second is handled: nothing is said of it.
        const QString dropped = drop(1);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("renamed via"))) << app.log().toStdString();
        drop(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.count(QStringLiteral("renamed via")) == 2; }, 30000))
            << app.log().toStdString();
        const QStringList lines = app.log().split(u'\n', Qt::SkipEmptyParts);
        // Catches any line with the word "renamed", at whatever level, so a line about the
        // program's own file event that used the word would make a third.
        const QStringList renamed = lines.filter(QStringLiteral("renamed"));
        ASSERT_EQ(renamed.size(), 2) << app.log().toStdString();
        EXPECT_TRUE(renamed.constFirst().contains(QStringLiteral(" info: renamed via the local model")))
            << renamed.constFirst().toStdString();
        // The line has to end with the whole time taken, in the form " total=412ms)".
        EXPECT_TRUE(QRegularExpression(QStringLiteral(" total=\\d+ms\\)$")).match(renamed.constFirst()).hasMatch());
        EXPECT_FALSE(renamed.constFirst().contains(home->watched()));
        EXPECT_FALSE(renamed.constFirst().contains(QFileInfo(dropped).fileName()));
        EXPECT_EQ(app.count(QStringLiteral("alreadyKnown")), 0);
        EXPECT_EQ(app.count(QStringLiteral("IMG_")), 0);
        EXPECT_EQ(app.count(QStringLiteral("skipped")), 0) << app.log().toStdString();
        EXPECT_EQ(app.count(QStringLiteral("Harbor Report")), 0) << "the new name stays in the library";
    }
    // The next start looks through the same photos (and the two renamed
    // screenshots) and says so in one line, without the hint again.
    PlimvaleProcess again(*home, model.url());
    // 12 photos and 2 renamed captures make 14. The first run was still going when its scope
    // closed and was killed there, so what it remembers about the hint must already have been on
    // disk.
    ASSERT_TRUE(again.waitForLog(QStringLiteral("folder \u201c%1\u201d: 14 image(s) already there left alone").arg(folderName)))
        << again.log().toStdString();
    EXPECT_EQ(again.count(hint), 0) << again.log().toStdString();
    EXPECT_EQ(again.count(QStringLiteral("IMG_")), 0);
}

// Two objects in one process play two starts. The second must be refused the lock even so, and its
// messages must reach the first as signals.
TEST(SingleInstanceTest, oneInstanceHoldsTheLockAndHearsTheNext)
{
    QTemporaryDir runtime;
    shell::SingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy activations(&first, &shell::SingleInstance::activationRequested);

    QSignalSpy folders(&first, &shell::SingleInstance::addFolderRequested);
    shell::SingleInstance second(runtime.path());
    // Refusal is an ordinary result here: second can still be used to send messages.
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.notifyRunning());
    ASSERT_TRUE(activations.wait(5000));
    EXPECT_EQ(activations.count(), 1);
    EXPECT_EQ(folders.count(), 0);

    // A start with a folder passes it on, and comes forward all the same.
    const QString folder = QStringLiteral("/home/someone/Pictures/Screen shots été");
    EXPECT_TRUE(second.notifyRunning(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations.count() == 2; }, 5000));
    // Checked as soon as the second activation is in, so the folder has to be announced no later
    // than that.
    ASSERT_EQ(folders.count(), 1);
    // The path has a space and an accented letter, and both have to come through the message
    // unchanged.
    EXPECT_EQ(folders.constFirst().constFirst().toString(), folder);
}

// SIGUSR2 would by default end the test process, so the object must be in place before the signal
// is raised.
TEST(QuitOnSignalsTest, aSignalArrivesOnTheMainThread)
{
    shell::QuitOnSignals signals({SIGUSR2});
    QSignalSpy received(&signals, &shell::QuitOnSignals::received);
    ASSERT_EQ(::raise(SIGUSR2), 0);
    // raise() returns once the handler has run, but wait() counts only what is emitted from now
    // on. The Qt signal therefore has to come later, from the event loop, and not from inside the
    // handler.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.constFirst().constFirst().toInt(), SIGUSR2);
}

// Copies three things in turn onto one clipboard: an image file, a file that only has an image's
// name, and text. Each has to replace what was there before.
TEST(DesktopServicesTest, copyingPutsTheImageBeforeTheFileAndTextAlone)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(testsupport::renderScreenshot(1).save(image));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    ASSERT_TRUE(testsupport::writeFile(broken, "not an image"));
    shell::DesktopServices desktop;

    desktop.copyFile(QUrl::fromLocalFile(image));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Both forms are offered, so an image editor can paste the picture and a file manager the
    // file.
    EXPECT_TRUE(data->hasImage());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(image)});

    desktop.copyFile(QUrl::fromLocalFile(broken));
    // Asked for again, since the clipboard's data is replaced with each copy and the old pointer
    // must not be used. A file that cannot be read as an image is still offered as a file.
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(data->hasImage());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(broken)});

    desktop.copyText(QStringLiteral("recognized words"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("recognized words"));
    // No link to the file from the copy before may be left beside the text.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasUrls());
}

// A file and a release page open in the desktop's default application,
// which writes to output of its own: a viewer's "X connection broken" when
// the session ends is no line of Plimvale's log.
TEST(DesktopServicesTest, programsOpenedGetOutputOfTheirOwn)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("opened.txt"));
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString opener = QDir(bin).filePath(QStringLiteral("xdg-open"));
    // A fake opener that appends three lines for each call: its argument, then where its output
    // and its error output lead. Inside $( ) the shell's $$ is still the script's own process, so
    // the links read are the script's and not those of the pipe that collects readlink's answer.
    // It then writes to its error output, as a real viewer might.
    ASSERT_TRUE(testsupport::writeFile(
        opener, QStringLiteral("#!/bin/sh\n"
                               "out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
                               "printf '%s\\n%s\\n%s\\n' \"$1\" \"$out\" \"$err\" >> '%1'\n"
                               "echo 'X connection to :0 broken' >&2\n")
                    .arg(record)
                    .toUtf8()));
    // Without the execute permission the search through PATH would pass over it.
    ASSERT_TRUE(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The folder goes in front, so this xdg-open is found before an installed one, while the rest
    // of PATH still supplies sh and readlink.
    const testsupport::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    const QString file = dir.filePath(QStringLiteral("a shot.png"));
    const QUrl page(QStringLiteral("https://example.org/releases/1.2"));

    shell::DesktopServices().openFile(QUrl::fromLocalFile(file));
    // The first opening has begun its record before the second is started, which keeps the two in
    // a known order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 20000));
    shell::openWithDefaultApplication(page);
    // Gives an empty list when the record cannot be opened. Splitting at line ends alone keeps the
    // file name with its space in one piece.
    const auto lines = [&] {
        QFile opened(record);
        return opened.open(QIODevice::ReadOnly) ? QString::fromUtf8(opened.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                : QStringList();
    };
    // Three lines for each of two openings make six; fewer means that the second is still on its
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().size() == 6; }, 20000)) << lines().join(u'|').toStdString();
    const QString devNull = QStringLiteral("/dev/null");
    // The local file is passed as a plain path and the page as its full address. Both outputs of
    // both programs lead to /dev/null.
    EXPECT_EQ(lines(), (QStringList{file, devNull, devNull, page.toString(), devNull, devNull}));
}

TEST(DesktopServicesTest, bringingForwardActivatesOnlyWindowsThatTakeTheKeyboard)
{
    // Static, because Qt takes the message handler as a plain function pointer and the lambda
    // therefore cannot capture a local list. It outlives the test, so it is emptied at each run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg)
                warnings.append(message);
        });
    QWidget window;
    window.resize(200, 100);
    // Qt warns when a window with WindowDoesNotAcceptFocus is asked to activate, and that warning
    // is how a wrong request is noticed below.
    QWidget capsule(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    capsule.resize(200, 40);
    window.show();
    capsule.show();
    QCoreApplication::processEvents();

    shell::DesktopServices().bringToFront();
    QCoreApplication::processEvents();
    // Put back before the checks, so their own messages and later tests use the usual handler.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("requestActivate")).isEmpty())
        << warnings.join(u'\n').toStdString();
    // Leaving the capsule out must not mean leaving out the ordinary window.
    EXPECT_TRUE(window.isActiveWindow());
}

namespace {

// Sessions Qt could not open a window in: no display at all, whichever
// platform the user's profile names, and a display whose server is gone.
struct NoSession {
    const char *what;
    // The value for QT_QPA_PLATFORM; without one the variable is not set at all.
    std::optional<QString> platform;
    // The value for DISPLAY, unset in the same way.
    std::optional<QString> display;
};
const NoSession noSessions[] = {
    {"no platform named", std::nullopt, std::nullopt},
    {"xcb", QStringLiteral("xcb"), std::nullopt},
    {"wayland", QStringLiteral("wayland"), std::nullopt},
    {"wayland, else xcb", QStringLiteral("wayland;xcb"), std::nullopt},
    {"xcb with options", QStringLiteral("xcb:nograb"), std::nullopt},
    {"a display no server answers on", QStringLiteral("xcb"), QStringLiteral(":4711")},
    {"the same, no platform named", std::nullopt, QStringLiteral(":4711")},
};

// Builds on the home's environment, which names the offscreen platform and takes over the display
// of whoever runs the tests. All three variables are removed first, and only those the session
// names are put back.
QProcessEnvironment withoutSession(const PlimvaleHome &home, const NoSession &session)
{
    QProcessEnvironment env = home.environment(QUrl(QStringLiteral("http://127.0.0.1:9")));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (session.platform)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), *session.platform);
    if (session.display)
        env.insert(QStringLiteral("DISPLAY"), *session.display);
    return env;
}

} // namespace

// Each session must end with code 1 and a single line, quickly and before any library is made.
TEST(PlimvaleWithoutDesktop, saysSoInOneLineAndExits1)
{
    QTemporaryDir dir;
    const PlimvaleHome home(dir.path());
    for (const NoSession &session : noSessions) {
        SCOPED_TRACE(session.what);
        // A plain QProcess: PlimvaleProcess can add or replace variables but not remove them, so
        // its offscreen platform would come back.
        QProcess process;
        process.setProcessEnvironment(withoutSession(home, session));
        process.start(QStringLiteral(PLIMVALE_BINARY), QStringList());
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // One line end means one whole line, so Qt's own complaints about the platform must not be
        // printed as well.
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("no desktop session"))) << err.toStdString();
        // When a display was named, the line has to name it too, so that the user sees which one
        // failed.
        if (session.display) {
            EXPECT_TRUE(err.contains(*session.display)) << err.toStdString();
        }
        // This home starts without a library, so finding one would mean that the start went on too
        // far.
        EXPECT_FALSE(QFileInfo::exists(home.libraryFile()));
    }

    // A platform that cannot start at all ends the start in the same way,
    // after Qt's own words, rather than in an abort.
    QProcess process;
    process.setProcessEnvironment(
        withoutSession(home, {"no such platform", QStringLiteral("nosuchplatform"), std::nullopt}));
    process.start(QStringLiteral(PLIMVALE_BINARY), QStringList());
    ASSERT_TRUE(process.waitForFinished(15000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    // Another message than for a missing session. The number of lines is not checked here, as Qt
    // prints some of its own first.
    EXPECT_TRUE(err.contains(QStringLiteral("could not open a window on this desktop"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.libraryFile()));
}

// Help and the version answer from a terminal without a desktop; a mistyped
// option says what to try, with a desktop or without.
TEST(PlimvaleWithoutDesktop, answersHelpVersionAndMistypedOptions)
{
    QTemporaryDir dir;
    const PlimvaleHome home(dir.path());
    struct Case {
        QStringList arguments;
        bool desktop;
        int exitCode;
        // Text that must be in the output; a case that gives none asks nothing of that stream,
        // since every string contains the empty one.
        QString out;
        QString err;
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, false, 0, QStringLiteral("--add-folder <path>"), QString()},
        {{QStringLiteral("--version")}, false, 0, QStringLiteral("Plimvale 0."), QString()},
        {{QStringLiteral("--colour")}, false, 1, QString(), QStringLiteral("Try --help")},
        {{QStringLiteral("--colour")}, true, 1, QString(), QStringLiteral("Try --help")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString() + (c.desktop ? " (desktop)" : " (terminal)"));
        QProcessEnvironment env = home.environment(QUrl(QStringLiteral("http://127.0.0.1:9")));
        // Without a desktop, whatever platform the user's profile names.
        QList<std::pair<const char *, QProcessEnvironment>> starts;
        // A desktop case is started once, offscreen; a terminal case once for each of the seven
        // sessions. That makes 3 * 7 + 1 = 22 starts in all.
        if (c.desktop)
            starts.append({"offscreen", env});
        else
            for (const NoSession &session : noSessions)
                starts.append({session.what, withoutSession(home, session)});
        for (const auto &[what, environment] : starts) {
            SCOPED_TRACE(what);
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(QStringLiteral(PLIMVALE_BINARY), c.arguments);
            ASSERT_TRUE(process.waitForFinished(15000));
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const QString err = QString::fromUtf8(process.readAllStandardError());
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
            EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
            EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
            // The options have to be dealt with before the program looks for a desktop, or this
            // message would come instead of the answer.
            EXPECT_FALSE(err.contains(QStringLiteral("no desktop session"))) << err.toStdString();
            // All starts share one home, so a library made by any of them would be seen here.
            EXPECT_FALSE(QFileInfo::exists(home.libraryFile()));
        }
    }
}
