/*
 * Checks the batch path from listing a pile, through proposing and applying names, to undoing a
 * batch or restoring the original names. Each step is judged by its traces on disk and in the
 * library: file names, the original-name attribute, screenshot rows, jobs and pipeline events.
 * Fault points throw at chosen steps of an apply, and a second pipeline over the same library then
 * plays the next start, whose recovery works from the job left behind. Results are awaited through
 * futures, which rethrow the pipeline's errors in the test.
 */
#include "BatchFixture.h"

#include "Namer/RenderedScreenshot.h"
#include "Platform/ExtendedAttributes.h"
#include "Support/LogCapture.h"
#include "Support/RawSql.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using namespace pipeline;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a real PNG with readable text, which the proposal test needs because addFile's default
// content is only the file's name and no image.
QByteArray renderedPng()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    testing_support::paintSparseScreenshot(QSize(900, 560), false).image.save(&buffer, "PNG");
    return bytes;
}

QStringList names(const QList<QUrl> &urls)
{
    QStringList result;
    for (const QUrl &url : urls)
        result.append(url.fileName());
    return result;
}

// The empty subclasses only give each group of tests its own suite name over the same fixture.
class Pile : public BatchFixture {};
class Propose : public BatchFixture {};
class Apply : public BatchFixture {};

} // namespace

// Only visible regular files that pass the screenshot test are listed (every
// image with allImages), newest first. Files renamed before stay in the list;
// the never-renamed pile is the list without those carrying the attribute.
TEST_F(Pile, ListsScreenshotsNewestFirstWithoutHiddenFilesAndFolders)
{
    // The order of the addFile calls matters: a file written later counts as newer, so the
    // expected lists below run backwards through these calls.
    addFile(u"Screenshot 1.png"_s);
    addFile(u"photo.jpg"_s);
    addFile(u"notes.txt"_s);
    addFile(u".Screenshot hidden.png"_s);
    ASSERT_TRUE(QDir(pile()).mkdir(u"Screenshot folder.png"_s));
    // The link points to a file that is listed itself, so following it would show up as an
    // additional entry.
    ASSERT_TRUE(QFile::link(inPile(u"Screenshot 1.png"_s), inPile(u"Screenshot link.png"_s)));
    addFile(u"Screenshot 2.png"_s);
    const QUrl renamed = addFile(u"Screenshot renamed.png"_s);
    // Only the attribute marks this file as renamed; its name still passes the screenshot test, so
    // it stays in both lists.
    FileOps::writeOriginalName(u"Screenshot 0.png"_s, renamed);

    const struct {
        bool allImages;
        QStringList expected;
    } cases[] = {
        {false, {u"Screenshot renamed.png"_s, u"Screenshot 2.png"_s, u"Screenshot 1.png"_s}},
        {true, {u"Screenshot renamed.png"_s, u"Screenshot 2.png"_s, u"photo.jpg"_s, u"Screenshot 1.png"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.allImages ? "all images" : "screenshots only");
        const QList<QUrl> listed = Pipeline::scanPile(QUrl::fromLocalFile(pile()), c.allImages);
        EXPECT_EQ(names(listed), c.expected);

        QList<QUrl> neverRenamed;
        for (const QUrl &url : listed)
            if (!FileOps::readOriginalName(url))
                neverRenamed.append(url);
        // The renamed file was added last and so leads both lists; mid(1) drops just that entry,
        // leaving two names for screenshots only and three for all images.
        EXPECT_EQ(names(neverRenamed), c.expected.mid(1));
    }

    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Pipeline::scanPile(QUrl::fromLocalFile(path(u"no such folder"_s)), true).isEmpty());
}

// A proposal reads and names the file but changes nothing: not its bytes, not
// its attributes, not the folder, not the library.
TEST_F(Propose, NamesARenderedScreenshotWithoutChangingAnything)
{
    const QByteArray png = renderedPng();
    const QUrl url = addFile(u"Screenshot 2024-03-01 at 09.15.00.png"_s, png);
    // Taken before the proposal, so a file added, removed or renamed by it would make the later
    // comparison fail.
    const QStringList listingBefore = pileListing();

    const std::optional<BatchProposal> proposal = pipeline->proposeName(url).result();

    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->url, url);
    EXPECT_EQ(proposal->originalName, u"Screenshot 2024-03-01 at 09.15.00.png"_s);
    EXPECT_TRUE(proposal->recognizedText.contains(u"Quarterly Revenue"_s))
        << proposal->recognizedText.toStdString();
    // No namer was provided, so the heuristic names it, dated from the file.
    EXPECT_EQ(proposal->namerKind, u"heuristic"_s);
    EXPECT_TRUE(proposal->usedFallback);
    // The expected date comes from the file's creation time in local time, not from the 2024-03-01
    // in its name. Converting to local time matters near midnight, when the UTC day can differ.
    const QString created =
        watcher::FreshAttributes::creationDate(url)->toLocalTime().toString(u"yyyy-MM-dd"_s);
    EXPECT_TRUE(proposal->stem.contains(u"Quarterly"_s)) << proposal->stem.toStdString();
    EXPECT_TRUE(proposal->stem.endsWith(created)) << proposal->stem.toStdString();
    EXPECT_FALSE(proposal->alreadyNamed);

    EXPECT_EQ(testsupport::readFile(url.toLocalFile()), png);
    EXPECT_EQ(pileListing(), listingBefore);
    EXPECT_FALSE(FileOps::readOriginalName(url));
    EXPECT_EQ(library->screenshotCount(), 0);
    // The four states are asked for together, so a job that was created and had already finished
    // or failed would be found too.
    EXPECT_TRUE(library
                    ->jobsInStates({store::JobState::queued, store::JobState::running, store::JobState::done,
                                    store::JobState::failed})
                    .isEmpty());
    EXPECT_TRUE(pipeline->takeEvents().isEmpty());
}

TEST_F(Propose, MarksFilesRenamedBeforeAndGivesNoneForAVanishedFile)
{
    const QUrl named = addFile(u"Screenshot named.png"_s);
    FileOps::writeOriginalName(u"Screenshot first.png"_s, named);
    const QUrl vanished = addFile(u"Screenshot gone.png"_s);
    ASSERT_TRUE(QFile::remove(vanished.toLocalFile()));

    // Both proposals are requested before either result is awaited, so the second also shows that
    // a file that is gone does not hold up the work behind it.
    QFuture<std::optional<BatchProposal>> none = pipeline->proposeName(vanished);
    QFuture<std::optional<BatchProposal>> marked = pipeline->proposeName(named);

    // A vanished file gives an empty optional and no exception; result() would rethrow one here.
    EXPECT_FALSE(none.result());
    // The vanished file's turn ended and the next one ran.
    ASSERT_TRUE(marked.result());
    // The mark does not stop the naming: a file renamed before still gets a stem, and the caller
    // decides what to do with it.
    EXPECT_TRUE(marked.result()->alreadyNamed);
    EXPECT_FALSE(marked.result()->stem.isEmpty());
}

// Names are applied in place: an extension equal to the file's (in any case)
// is dropped, another is kept as part of the name, a taken name gets " 2".
TEST_F(Apply, RenamesInPlaceToTheConfirmedName)
{
    // The cases share one folder and build on each other. The first leaves Receipt.png, so the
    // third, trimmed to Receipt, must become Receipt 2.png. The fourth keeps its plain name
    // because Receipt.jpeg differs from Receipt.png as a whole file name.
    const struct {
        QString file;
        QString typed;
        QString expected;
    } cases[] = {
        {u"Screenshot 1.png"_s, u"Receipt.PNG"_s, u"Receipt.png"_s},
        {u"Screenshot 2.png"_s, u"Receipt.jpg"_s, u"Receipt.jpg.png"_s},
        {u"Screenshot 3.png"_s, u"  Receipt  "_s, u"Receipt 2.png"_s},
        {u"Screenshot 4.jpeg"_s, u"Receipt"_s, u"Receipt.jpeg"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QUrl url = addFile(c.file);
        // The typed name wins over the proposal's own stem, which is "Proposed" in each case and
        // appears in no expected name.
        const store::Screenshot row =
            pipeline->applyProposal(proposalFor(url), c.typed, u"batch-1"_s).result();
        EXPECT_EQ(row.currentName, c.expected);
        EXPECT_EQ(row.path, inPile(c.expected));
        EXPECT_TRUE(QFileInfo::exists(inPile(c.expected)));
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    }
}

// The row, its rename-log entry, its index text, the file's attribute, the
// job and the event of one applied proposal.
TEST_F(Apply, RecordsTheRenameWithItsBatchAndAFinishedJob)
{
    const QUrl url = addFile(u"Screenshot 1.png"_s);
    // The folder's id is passed to the apply below and must come back in the row's folderId.
    const store::WatchedFolder watched = library->upsertWatchedFolder(pile(), std::nullopt, false);
    const store::Screenshot row =
        pipeline->applyProposal(proposalFor(url), u"Lunch receipt"_s, u"batch-7"_s, watched.id).result();

    ASSERT_TRUE(row.id);
    EXPECT_EQ(row.folderId, watched.id);
    EXPECT_EQ(row.originalName, u"Screenshot 1.png"_s);
    EXPECT_EQ(row.currentName, u"Lunch receipt.png"_s);
    // proposalFor sets usedFallback, which is what makes the status fallbackNamed.
    EXPECT_EQ(row.status, store::ScreenshotStatus::fallbackNamed);
    EXPECT_EQ(row.namerKind, u"heuristic"_s);
    EXPECT_EQ(row.category, u"receipt"_s);
    EXPECT_EQ(row.tags, u"lunch total"_s);
    // addFile wrote the file's name as its content, so the hash of that name is the hash of the
    // file. Renaming leaves the bytes alone, and a later undo relies on this value.
    EXPECT_EQ(row.contentHash, sha256("Screenshot 1.png"));
    EXPECT_TRUE(row.processedAt);
    // The returned row must equal the stored one in full, so callers can use it without reading it
    // again.
    EXPECT_EQ(library->screenshotById(*row.id), row);
    EXPECT_EQ(library->recognizedTextFor(*row.id), u"Lunch\nTotal 12.50"_s);
    EXPECT_EQ(FileOps::readOriginalName(row.url()), u"Screenshot 1.png"_s);

    const QList<store::RenameLogEntry> history = library->renameHistory(*row.id);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].fromName, u"Screenshot 1.png"_s);
    EXPECT_EQ(history[0].toName, u"Lunch receipt.png"_s);
    EXPECT_EQ(history[0].source, store::RenameSource::batch);
    EXPECT_EQ(history[0].batchId, u"batch-7"_s);

    const QList<store::Job> jobs = library->jobsInStates({store::JobState::done});
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].kind, store::JobKind::batch);
    EXPECT_EQ(jobs[0].screenshotId, row.id);
    // The job keeps both ends of the move: path is where the file was and plannedPath where it
    // went. Recovery needs both to tell how far an interrupted apply got.
    EXPECT_EQ(jobs[0].path, url.toLocalFile());
    EXPECT_EQ(jobs[0].plannedPath, row.path);
    EXPECT_EQ(jobs[0].attempts, 1);

    const QList<PipelineEvent> events = pipeline->takeEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0], PipelineEvent::updated(row));
}

// Both refusals must come before anything is recorded: the checks at the end find no row, no
// attribute, no event and an unchanged folder.
TEST_F(Apply, RefusesAMissingFileAndANameThatCleansToNothing)
{
    const QUrl url = addFile(u"Screenshot 1.png"_s);
    const QUrl gone = addFile(u"Screenshot gone.png"_s);
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));

    // Blanks, dots between blanks and a lone slash each leave nothing once cleaned, so no file
    // name could be built from them.
    for (const QString &typed : {u"   "_s, u" ... "_s, u"/"_s}) {
        SCOPED_TRACE(typed.toStdString());
        try {
            pipeline->applyProposal(proposalFor(url), typed, u"b"_s).result();
            ADD_FAILURE() << "no error";
        } catch (const PipelineError &error) {
            EXPECT_EQ(error.kind(), PipelineError::Kind::emptyName);
        }
    }
    try {
        pipeline->applyProposal(proposalFor(gone), u"Name"_s, u"b"_s).result();
        ADD_FAILURE() << "no error";
    } catch (const PipelineError &error) {
        EXPECT_EQ(error.kind(), PipelineError::Kind::fileMissing);
        EXPECT_TRUE(error.description().contains(gone.toLocalFile()));
    }

    // The vanished file is not created again, and the other keeps its name after three refused
    // attempts.
    EXPECT_EQ(pileListing(), QStringList{u"Screenshot 1.png"_s});
    EXPECT_FALSE(FileOps::readOriginalName(url));
    EXPECT_EQ(library->screenshotCount(), 0);
    EXPECT_TRUE(pipeline->takeEvents().isEmpty());
}

// A file the library knows (same path and creation date) keeps its row, and
// the row takes the file's current hash so the batch can be undone; a
// different file now at a recorded path gets a row of its own.
TEST_F(Apply, UpdatesTheRowOfAKnownFileAndRetiresARowOfAnotherFile)
{
    const QUrl known = addFile(u"Screenshot known.png"_s);
    store::Screenshot before;
    before.path = known.toLocalFile();
    before.originalName = before.currentName = known.fileName();
    // The row must carry the file's real creation date, since path and date together make it the
    // row of this file.
    before.createdAt = *watcher::FreshAttributes::creationDate(known);
    before.status = store::ScreenshotStatus::reverted;
    // A hash that does not match the file shows below that the apply replaces it; an undo compares
    // against this value and would otherwise refuse the file.
    before.contentHash = sha256("an older edit");
    before = library->insertScreenshot(before);

    const QUrl replaced = addFile(u"Screenshot replaced.png"_s);
    store::Screenshot stale = before;
    // Without an id the copy is inserted as a new row instead of standing for the first one.
    stale.id.reset();
    stale.path = replaced.toLocalFile();
    // One hour earlier than the first file's creation date, so the row shares the second file's
    // path but describes a different file.
    stale.createdAt = before.createdAt.addSecs(-3600);
    stale = library->insertScreenshot(stale);

    const store::Screenshot updated =
        pipeline->applyProposal(proposalFor(known), u"Known"_s, u"b"_s).result();
    EXPECT_EQ(updated.id, before.id);
    EXPECT_EQ(updated.contentHash, sha256("Screenshot known.png"));
    EXPECT_EQ(updated.status, store::ScreenshotStatus::fallbackNamed);

    const store::Screenshot fresh =
        pipeline->applyProposal(proposalFor(replaced), u"Replaced"_s, u"b"_s).result();
    EXPECT_NE(fresh.id, stale.id);
    // The old row is kept and marked missing, so its history is not handed to the file that took
    // its place.
    EXPECT_EQ(library->screenshotById(*stale.id)->status, store::ScreenshotStatus::missing);
    // The known file's row, the retired one and the fresh one make three; the known file added
    // none.
    EXPECT_EQ(library->screenshotCount(), 3);
}

// The exclusion follows each proposal's sensitiveKinds: with the setting on, the flagged one is
// still renamed and keeps its kinds in the row, while its text stays out of the index. The plain
// one shows that the setting alone drops no text.
TEST_F(Apply, IndexesNoTextOfAFlaggedProposalWhenFlaggedTextIsExcluded)
{
    PipelineSettings settings;
    settings.excludeFlaggedText = true;
    // The settings are handed over when a pipeline is built, so the fixture's default one has to
    // be replaced.
    pipeline = makePipeline({}, settings);
    BatchProposal flagged = proposalFor(addFile(u"Screenshot 1.png"_s));
    flagged.sensitiveKinds = u"password"_s;
    BatchProposal plain = proposalFor(addFile(u"Screenshot 2.png"_s));

    const store::Screenshot a = pipeline->applyProposal(flagged, u"Login"_s, u"b"_s).result();
    const store::Screenshot b = pipeline->applyProposal(plain, u"Lunch"_s, u"b"_s).result();
    EXPECT_EQ(a.sensitiveKinds, u"password"_s);
    EXPECT_EQ(library->recognizedTextFor(*a.id), QString());
    EXPECT_EQ(library->recognizedTextFor(*b.id), u"Lunch\nTotal 12.50"_s);
}

// A failure before the move leaves the file as it was and closes the job as
// failed; a failure after the move leaves the job running with its planned
// path, for the next start's recovery to finish.
TEST_F(Apply, LeavesAJobThatTellsRecoveryWhereTheFileWent)
{
    std::string failAt;
    PipelineOptions options;
    // The lambda holds failAt by reference, so the test can choose the failing step anew before
    // each apply without building another pipeline. The string must stay alive as long as applies
    // run.
    options.faultPoint = [&failAt](std::string_view point) {
        if (point == failAt)
            throw std::runtime_error("injected at " + failAt);
    };
    pipeline = makePipeline(options);

    // This point lies before the file is moved: the file is still at its old path and carries no
    // attribute, so nothing is left to recover and the job can be closed as failed.
    failAt = "move";
    const QUrl first = addFile(u"Screenshot 1.png"_s);
    EXPECT_THROW(pipeline->applyProposal(proposalFor(first), u"First"_s, u"b"_s).result(),
                 std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(first.toLocalFile()));
    EXPECT_FALSE(FileOps::readOriginalName(first));
    const QList<store::Job> failed = library->jobsInStates({store::JobState::failed});
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].kind, store::JobKind::batch);
    EXPECT_EQ(failed[0].error, u"injected at move"_s);
    // The row was inserted before the move and stays pending at the old path, so the file is not
    // taken for a renamed one.
    EXPECT_EQ(library->screenshotAtPath(first.toLocalFile())->status, store::ScreenshotStatus::pending);

    // This point lies after the move, so the file already has its new name while the library does
    // not know of it yet. Closing the job as failed here would lose the only record of where the
    // file went.
    failAt = "recordRename";
    const QUrl second = addFile(u"Screenshot 2.png"_s);
    EXPECT_THROW(pipeline->applyProposal(proposalFor(second), u"Second"_s, u"b"_s).result(),
                 std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(inPile(u"Second.png"_s)));
    // The first apply's job is failed and so falls outside these states; the one job found belongs
    // to the second apply.
    const QList<store::Job> running =
        library->jobsInStates({store::JobState::queued, store::JobState::running});
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running[0].kind, store::JobKind::batch);
    EXPECT_EQ(running[0].path, second.toLocalFile());
    EXPECT_EQ(running[0].plannedPath, inPile(u"Second.png"_s));
    EXPECT_TRUE(pipeline->takeEvents().isEmpty());
}

// By the finishJob point the rename is already recorded, so failing the apply would report a
// rename that did happen as one that did not. The error is logged instead, and the caller gets its
// row and event as usual.
TEST_F(Apply, AJobThatCannotBeMarkedDoneStillReportsTheRenameAndLeavesTheJobForRecovery)
{
    PipelineOptions options;
    options.faultPoint = [](std::string_view point) {
        if (point == "finishJob")
            throw std::runtime_error("disk full");
    };
    pipeline = makePipeline(options);
    const QUrl url = addFile(u"Screenshot 1.png"_s);
    // Must exist before the apply, or the message would be logged before anything captures it.
    testsupport::LogCapture log;

    const store::Screenshot row = pipeline->applyProposal(proposalFor(url), u"Receipt"_s, u"b"_s).result();

    EXPECT_EQ(row.path, inPile(u"Receipt.png"_s));
    EXPECT_NE(row.status, store::ScreenshotStatus::pending);
    // The batch can already be undone, although its job is still open.
    EXPECT_EQ(library->screenshotsInBatch(u"b"_s).size(), 1);
    const QList<PipelineEvent> events = pipeline->takeEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, PipelineEvent::Kind::updated);
    EXPECT_EQ(log.count(u"disk full"_s), 1);
    ASSERT_EQ(library->jobsInStates({store::JobState::running}).size(), 1);

    // The next start finishes the job and keeps the rename.
    pipeline = makePipeline();
    EXPECT_TRUE(pipeline->recoverInterruptedJobs().result().isEmpty());
    EXPECT_TRUE(library->jobsInStates({store::JobState::queued, store::JobState::running}).isEmpty());
    // Recovery keeps the recorded status and does not name the row afresh.
    EXPECT_EQ(library->screenshotAtPath(inPile(u"Receipt.png"_s))->status, row.status);
}

namespace {
class Undo : public BatchFixture {
protected:
    store::Screenshot apply(const QString &file, const QString &name, const QString &batchId)
    {
        // Each file holds its own original name, so files in a batch have different hashes, and an
        // undo finds the bytes as the apply recorded them.
        return pipeline->applyProposal(proposalFor(addFile(file)), name, batchId).result();
    }
};
} // namespace

// Undoing a batch reverts exactly its screenshots, once.
TEST_F(Undo, RevertsEveryScreenshotOfTheBatchOnce)
{
    apply(u"Screenshot 1.png"_s, u"Alpha"_s, u"batch-a"_s);
    apply(u"Screenshot 2.png"_s, u"Beta"_s, u"batch-a"_s);
    apply(u"Screenshot 3.png"_s, u"Gamma"_s, u"batch-a"_s);
    const store::Screenshot other = apply(u"Screenshot 4.png"_s, u"Delta"_s, u"batch-b"_s);
    // Clears the four events of the applies, so those counted below come from the undo alone.
    pipeline->takeEvents();

    const RevertCounts counts = pipeline->undoBatch(u"batch-a"_s).result();
    EXPECT_EQ(counts.undone, 3);
    EXPECT_EQ(counts.failed, 0);
    // The list is in parentheses because the macro would otherwise split it at its commas.
    // Delta.png belongs to the other batch and stays.
    EXPECT_EQ(pileListing(), (QStringList{u"Delta.png"_s, u"Screenshot 1.png"_s, u"Screenshot 2.png"_s,
                                          u"Screenshot 3.png"_s}));
    const QList<PipelineEvent> events = pipeline->takeEvents();
    ASSERT_EQ(events.size(), 3);
    for (const PipelineEvent &event : events) {
        EXPECT_EQ(event.kind, PipelineEvent::Kind::undone);
        EXPECT_EQ(event.screenshot.status, store::ScreenshotStatus::reverted);
        EXPECT_TRUE(counts.undoneIds.contains(*event.screenshot.id));
    }
    EXPECT_EQ(library->screenshotById(*other.id)->status, store::ScreenshotStatus::fallbackNamed);

    // The rows are reverted now, so a second undo finds nothing to do and counts neither successes
    // nor failures.
    EXPECT_EQ(pipeline->undoBatch(u"batch-a"_s).result(), RevertCounts{});
}

// A file edited since the batch renamed it is not reverted and keeps its new
// name; an original name taken meanwhile gets " 2".
TEST_F(Undo, CountsAnEditedFileAsFailedAndAvoidsATakenName)
{
    const store::Screenshot edited = apply(u"Screenshot 1.png"_s, u"Alpha"_s, u"batch"_s);
    apply(u"Screenshot 2.png"_s, u"Beta"_s, u"batch"_s);
    apply(u"Screenshot 3.png"_s, u"Gamma"_s, u"batch"_s);
    // Added bytes change the file's hash, so it no longer matches the contentHash recorded by the
    // apply, and the undo must leave this file alone.
    ASSERT_TRUE(testsupport::appendFile(edited.path, "cropped"));
    // Occupies the original name that Beta.png should return to, as a new capture could.
    addFile(u"Screenshot 2.png"_s, "a newer capture");

    const RevertCounts counts = pipeline->undoBatch(u"batch"_s).result();
    EXPECT_EQ(counts.undone, 2);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_FALSE(counts.undoneIds.contains(*edited.id));
    // Alpha.png was edited and stays, Beta.png finds its old name taken and becomes Screenshot 2
    // 2.png, and Gamma.png returns to Screenshot 3.png: two undone, one failed.
    EXPECT_EQ(pileListing(), (QStringList{u"Alpha.png"_s, u"Screenshot 2 2.png"_s, u"Screenshot 2.png"_s,
                                          u"Screenshot 3.png"_s}));
    EXPECT_EQ(testsupport::readFile(inPile(u"Screenshot 2.png"_s)), "a newer capture");
    EXPECT_EQ(library->screenshotById(*edited.id)->status, store::ScreenshotStatus::fallbackNamed);
}

// Restoring reaches every renamed screenshot however many there are, and
// passes over those that are not renamed without counting them.
TEST_F(Undo, RestoresEveryRenamedScreenshotBeyondTheFirstPages)
{
    constexpr int renamedCount = 5003;
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-30);
    // Rows and files are written directly, without applying proposals, so the rows carry no batch
    // and restoring must find them by status. The two additional rows, 5003 and 5004, are pending
    // and reverted.
    for (int i = 0; i < renamedCount + 2; ++i) {
        const QString name = u"Named %1.png"_s.arg(i);
        const QByteArray bytes = name.toUtf8();
        ASSERT_TRUE(testsupport::writeFile(inPile(name), bytes));
        store::Screenshot row;
        row.path = inPile(name);
        row.originalName = u"Screenshot %1.png"_s.arg(i);
        row.currentName = name;
        row.createdAt = base.addSecs(i);
        row.status = i < renamedCount    ? store::ScreenshotStatus::named
                     : i == renamedCount ? store::ScreenshotStatus::pending
                                         : store::ScreenshotStatus::reverted;
        // Must match the file's bytes, or the restore would take the file for an edited one and
        // count it as failed.
        row.contentHash = sha256(bytes);
        library->insertScreenshot(row);
    }

    const RevertCounts counts = pipeline->restoreAllOriginalNames().result();
    EXPECT_EQ(counts.undone, renamedCount);
    EXPECT_EQ(counts.failed, 0);
    const QStringList listing = pileListing();
    EXPECT_EQ(listing.filter(u"Screenshot "_s).size(), renamedCount);
    // The two files whose rows are not renamed keep their names, though their rows hold an
    // original name as well.
    EXPECT_EQ(listing.filter(u"Named "_s), (QStringList{u"Named 5003.png"_s, u"Named 5004.png"_s}));
    EXPECT_TRUE(library->renamedScreenshotsPage(std::nullopt, 10).isEmpty());
    // With no renamed rows left, a second run ends with zero counts instead of going over the same
    // files again.
    EXPECT_EQ(pipeline->restoreAllOriginalNames().result(), RevertCounts{});
}

// A run that ended after a batch moved its file but before it was recorded is
// finished at the next start from the batch's job.
TEST_F(Apply, AnInterruptedApplyIsFinishedByTheNextStartsRecovery)
{
    PipelineOptions options;
    options.faultPoint = [](std::string_view point) {
        if (point == "recordRename")
            throw std::runtime_error("the process ended here");
    };
    pipeline = makePipeline(options);
    const QUrl url = addFile(u"Screenshot 1.png"_s);
    // The exception reaches the caller, but the file has already moved and its job stays open,
    // which is the state a sudden end would leave.
    EXPECT_THROW(pipeline->applyProposal(proposalFor(url), u"Receipt"_s, u"b"_s).result(),
                 std::runtime_error);

    // A new pipeline without the fault point, over the same library, stands for the next start; it
    // knows of the apply only through what the library holds.
    pipeline = makePipeline();
    EXPECT_TRUE(pipeline->recoverInterruptedJobs().result().isEmpty());
    const std::optional<store::Screenshot> row = library->screenshotAtPath(inPile(u"Receipt.png"_s));
    ASSERT_TRUE(row);
    // Recovery gives the status named, whereas the same proposal applied without interruption
    // gives fallbackNamed.
    EXPECT_EQ(row->status, store::ScreenshotStatus::named);
    EXPECT_EQ(row->originalName, u"Screenshot 1.png"_s);
    EXPECT_TRUE(library->jobsInStates({store::JobState::queued, store::JobState::running}).isEmpty());
    EXPECT_EQ(library->jobsInStates({store::JobState::done}).size(), 1);
}

// The file system's refusals reach the caller as FileOpsError, and the file
// keeps its name: every name taken, or the chosen one taken during the apply.
TEST_F(Apply, ARefusedNameFailsWithItsErrorAndLeavesTheFileAsItWas)
{
    const QString appearing = inPile(u"Raced.png"_s);
    PipelineOptions options;
    options.faultPoint = [appearing](std::string_view point) {
        // Another program takes the name between the search for it and the move.
        if (point == "move" && !QFileInfo::exists(appearing))
            testsupport::writeFile(appearing, "another program's file");
    };
    pipeline = makePipeline(options);
    // Takes Full.png and then Full 2.png up to Full 999.png, so the search for a free name runs
    // out.
    for (int n = 1; n <= 999; ++n)
        ASSERT_TRUE(
            testsupport::writeFile(inPile(n == 1 ? u"Full.png"_s : u"Full %1.png"_s.arg(n)), "taken"));

    struct Case {
        const char *label;
        QString name;
        FileOpsError::Kind kind;
    };
    // The order matters. The first case must fail before the move point, since reaching it would
    // create Raced.png early; the second case would then find that name taken and choose another
    // instead of colliding during the move.
    const Case cases[] = {
        {"no free name", u"Full"_s, FileOpsError::Kind::noFreeName},
        {"the name taken during the apply", u"Raced"_s, FileOpsError::Kind::destinationExists},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QUrl url = addFile(u"Screenshot %1.png"_s.arg(++n));
        try {
            // Waiting rethrows the stored error just as result() does, and no row is needed here.
            pipeline->applyProposal(proposalFor(url), c.name, u"b"_s).waitForFinished();
            ADD_FAILURE() << "applied";
        } catch (const FileOpsError &error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
        EXPECT_FALSE(FileOps::readOriginalName(url)) << "a file never renamed is not marked as renamed";
        // The row was already there when the name was refused, and it stays pending at the
        // unchanged path.
        EXPECT_EQ(library->screenshotAtPath(url.toLocalFile())->status, store::ScreenshotStatus::pending);
        EXPECT_TRUE(pipeline->takeEvents().isEmpty());
    }
    // The move must not overwrite a file that appears at the last moment, so the other program's
    // bytes are still there.
    EXPECT_EQ(testsupport::readFile(appearing), QByteArray("another program's file"));
}

// A batch the library cannot read counts as empty: nothing is reverted.
TEST_F(Undo, ABatchTheStoreCannotReadRevertsNothing)
{
    const store::Screenshot renamed = apply(u"Screenshot 1.png"_s, u"Receipt"_s, u"b"_s);
    pipeline->takeEvents();
    // With the table renamed behind the store's back, its next read of the batch fails while the
    // database itself still opens.
    testsupport::executeOnDatabase(path(u"library/Plimrook.sqlite"_s),
                                   "ALTER TABLE screenshot RENAME TO screenshot_gone");

    const RevertCounts counts = pipeline->undoBatch(u"b"_s).result();

    EXPECT_EQ(counts.undone, 0);
    EXPECT_EQ(counts.failed, 0);
    // The file keeps the name the batch gave it, and no event reports a change.
    EXPECT_TRUE(QFileInfo::exists(renamed.path));
    EXPECT_TRUE(pipeline->takeEvents().isEmpty());
}
