/*
 * Drives the batch rename model against a real pipeline and library in a temporary folder, from
 * loading a pile through preview and apply to undo. The fixture builds the pipeline first and
 * gives the model a callback that looks it up, then the tests run an event loop until the model's
 * signals bring the state they wait for. Two hooks steer the pipeline: a gate that holds naming at
 * a chosen file, and a fault point that makes a chosen move throw. Rows come newest file first, so
 * the file written last is row 0, and many of the indexes below depend on that. Two plain tests at
 * the end of the drop and row checks need no pipeline at all.
 */
#include "AppCore/BatchRenameModel.h"
#include "AppCore/Texts.h"
#include "Namer/RenderedScreenshot.h"
#include "Pipeline/FileOps.h"
#include "Pipeline/Pipeline.h"
#include "Support/NewerFiles.h"
#include "Support/QtPrinters.h"
#include "Support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace appcore;
using namespace Qt::Literals::StringLiterals;
using Phase = BatchRenameModel::Phase;

namespace {

// A small rendered screenshot; each variant reads differently.
QByteArray renderedPng(int variant)
{
    // The variant changes the text that gets read: variant 0 gives "Invoice 1" and "Total due
    // 120.50", variant 3 gives "Invoice 4" and "Total due 123.50". The marker %1 ends at the dot,
    // so ".50" stays literal.
    const QList<testing_support::PaintedLine> lines = {
        {u"Invoice %1 from Harbor Supplies"_s.arg(variant + 1), 40, QPoint(30, 30), true},
        {u"Total due 12%1.50"_s.arg(variant), 22, QPoint(30, 120)},
        {u"Thank you for your order"_s, 20, QPoint(30, 170)},
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    testing_support::paintLines(QSize(720, 260), variant % 2 == 1, lines).save(&buffer, "PNG");
    return bytes;
}

// Holds the pipeline's worker at the start of naming the n-th file until the
// test lets it go, so a test can act while that proposal is on its way.
class HeldNaming {
public:
    // Call this before loading a pile: the number is written without the mutex, and the worker
    // reads it in enter().
    void holdAt(int call) { m_holdAt = call; }
    void enter()
    {
        std::unique_lock lock(m_mutex);
        // Calls count from 1, so holdAt(2) lets the first file through and stops the second. The
        // wait gives up the mutex, which lets release() get in, and the check of m_open means a
        // release that came earlier is not missed.
        if (++m_calls == m_holdAt)
            m_released.wait(lock, [this] { return m_open; });
    }
    // The gate stays open once released, so a second call, such as the one in TearDown, does no
    // harm.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    // 0 holds nothing, because the first call is already number 1.
    int m_holdAt = 0;
    int m_calls = 0;
    bool m_open = false;
};

// Gives each test its own library, pipeline and model. The hooks capture the fixture, so the
// pipeline has to be gone before the fixture's members are.
class BatchModel : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        // After a skip the pointers stay null, which TearDown copes with because resetting a null
        // pointer does nothing.
        if (IsSkipped())
            return;
        library = store::Store::openStore(path(u"library/Plimrook.sqlite"_s));
        pipeline::PipelineOptions options;
        // Only points named "move" advance the counter, since the && stops at other names. The
        // test for equality makes a single move fail: with failOnMove at 3 the third throws, and
        // the fourth and fifth go through.
        options.faultPoint = [this](std::string_view point) {
            if (point == "move" && ++moves == failOnMove)
                throw std::runtime_error("The disk refused the move");
        };
        // No namer is provided, so files are named by the heuristic chain.
        const auto namerProvider = [this]() -> std::shared_ptr<const namer::ScreenshotNamer> {
            // The gate sits in the namer provider because the pipeline asks for a namer as it
            // starts on a file.
            held.enter();
            return nullptr;
        };
        pipeline = std::make_unique<pipeline::Pipeline>(
            library, pipeline::PipelineSettings{}, namerProvider, [](const QUrl &) {}, std::move(options));
        // The callback reads the member at each call rather than keeping a pointer, so a test can
        // swap in another pipeline under a living model.
        model = std::make_unique<BatchRenameModel>([this] { return pipeline.get(); });
    }

    // A folder of rendered screenshots, the newest last.
    QString makePile(const QString &name, int count)
    {
        const QString folderPath = path(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QDir().mkpath(folderPath));
        for (int i = 0; i < count; ++i)
            files.write(folderPath + u"/Screenshot %1.png"_s.arg(i + 1), renderedPng(i));
        return folderPath;
    }

    QStringList pileNames(const QString &folderPath) const
    {
        // Sorted by name, so lists taken before and after a rename and its undo can be compared
        // directly.
        return QDir(folderPath).entryList(QDir::Files, QDir::Name);
    }

    // Runs the event loop until the condition holds; every change it waits
    // for is announced by the model.
    template <class Condition> bool waitFor(Condition condition, int timeoutMs = 60000)
    {
        // The condition is tested before the deadline, so one that becomes true just as time runs
        // out still counts as met.
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QEventLoop loop;
            // The timer bounds the wait when no signal comes. At least 1 ms is asked for, as the
            // remaining time may have reached zero since the check above.
            QTimer::singleShot(std::max<qint64>(1, deadline.remainingTime()), &loop, &QEventLoop::quit);
            // A signal only wakes the loop, and the condition is then tested again. Each round has
            // its own QEventLoop, whose destruction also drops these connections. The three
            // signals share one member pointer type, which the braced list requires; rowChanged
            // carries an index and would not fit.
            for (const auto signal : {&BatchRenameModel::rowsChanged, &BatchRenameModel::phaseChanged,
                                      &BatchRenameModel::proposedChanged})
                QObject::connect(model.get(), signal, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    void TearDown() override
    {
        // Comes first because a test that stopped at a failed ASSERT may have left the worker
        // waiting in enter(), and destroying the pipeline has to wait for that work. The model
        // then goes before the pipeline it looks up.
        held.release();
        model.reset();
        pipeline.reset();
    }

    HeldNaming held;
    std::shared_ptr<store::Store> library;
    std::unique_ptr<pipeline::Pipeline> pipeline;
    std::unique_ptr<BatchRenameModel> model;
    testsupport::NewerFiles files;
    // Atomic because the fault point may run on the pipeline's worker while the fixture belongs to
    // the test's thread.
    std::atomic<int> moves{0};
    // 0 lets each move pass, since the counter is raised to 1 before the first comparison.
    int failOnMove = 0;
};

} // namespace

// The whole road: a chosen folder of five rendered screenshots, their
// proposals, an apply in which one move fails, and the undo of the four.
TEST_F(BatchModel, PreviewsAppliesWithOneFailureAndUndoesTheRenamedRows)
{
    const QString pile = makePile(u"pile"_s, 5);
    const QStringList original = pileNames(pile);
    // Stands in for a folder dialog. The rows are there as soon as chooseFolder() returns; only
    // the proposals need the event loop.
    model->setFolderChooser([&] { return std::optional<QUrl>(QUrl::fromLocalFile(pile)); });
    model->chooseFolder();

    ASSERT_EQ(model->rows().size(), 5);
    EXPECT_EQ(model->phase(), Phase::previewing());
    EXPECT_EQ(model->folder(), QUrl::fromLocalFile(pile));
    EXPECT_EQ(model->rows().front().url.fileName(), u"Screenshot 5.png"_s);
    EXPECT_EQ(model->rows().back().url.fileName(), u"Screenshot 1.png"_s);

    ASSERT_TRUE(waitFor([&] { return model->phase() == Phase::ready(); }));
    EXPECT_EQ(model->proposed(), 5);
    for (const BatchRenameModel::Row &row : model->rows()) {
        SCOPED_TRACE(row.url.fileName().toStdString());
        ASSERT_TRUE(row.proposal);
        EXPECT_EQ(row.proposal->url, row.url);
        EXPECT_EQ(row.name, row.proposal->stem);
        EXPECT_TRUE(row.name.contains(u"Invoice"_s)) << row.name.toStdString();
        EXPECT_TRUE(row.include);
    }
    // A preview proposes names without touching the files.
    EXPECT_EQ(pileNames(pile), original);

    // Moves follow row order, 5, 4, 3, 2, 1, so the third move belongs to row 2, "Screenshot
    // 3.png". That is why the checks below single out index 2.
    failOnMove = 3;
    QFuture<void> applied = model->applyBatch();
    EXPECT_EQ(model->phase(), Phase::applying());
    ASSERT_TRUE(waitFor([&] { return applied.isFinished(); }));
    EXPECT_EQ(model->phase(), Phase::finished(4, 1));
    EXPECT_EQ(model->appliedCount(), 4);
    ASSERT_TRUE(model->lastBatchId());
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(model->lastBatchId()->size(), 36);
    EXPECT_EQ(*model->lastBatchId(), model->lastBatchId()->toUpper());
    for (qsizetype i = 0; i < model->rows().size(); ++i) {
        const BatchRenameModel::Row &row = model->rows()[i];
        SCOPED_TRACE(row.url.fileName().toStdString());
        EXPECT_EQ(row.renamed, i != 2);
        EXPECT_EQ(row.error, i == 2 ? std::optional<QString>(u"The disk refused the move"_s) : std::nullopt);
        // A row's url keeps the old path after a rename, so a file is still found there only for
        // the row whose move failed.
        EXPECT_EQ(QFileInfo::exists(row.url.toLocalFile()), i == 2);
    }
    // The new names come from the invoice text and do not contain "Screenshot", so the filter
    // leaves just the file that was not moved.
    EXPECT_EQ(pileNames(pile).filter(u"Screenshot"_s), QStringList{u"Screenshot 3.png"_s});
    // The failed row stays included and not renamed, so it is still pending and could be applied
    // again.
    EXPECT_EQ(model->pendingRenames().size(), 1);

    QFuture<void> undone = model->undoAll();
    ASSERT_TRUE(waitFor([&] { return undone.isFinished(); }));
    EXPECT_EQ(model->phase(), Phase::undone(4, 0));
    EXPECT_FALSE(model->lastBatchId());
    for (const BatchRenameModel::Row &row : model->rows())
        EXPECT_FALSE(row.renamed) << row.url.fileName().toStdString();
    EXPECT_EQ(pileNames(pile), original);

    // Nothing is left to undo.
    QSignalSpy phases(model.get(), &BatchRenameModel::phaseChanged);
    // The full undo cleared the batch id, so this call returns a finished future and announces no
    // phase.
    EXPECT_TRUE(model->undoAll().isFinished());
    EXPECT_EQ(phases.count(), 0);
}

// Rows whose undo fails keep their mark, and the batch id stays for another
// try, while the phase tells how many could not be reverted.
TEST_F(BatchModel, AnUndoThatCannotRevertEveryRowKeepsWhatIsStillRenamed)
{
    const QString pile = path(u"pile"_s);
    ASSERT_TRUE(QDir().mkpath(pile));
    files.write(pile + u"/Screenshot 1.png"_s, "one");
    files.write(pile + u"/Screenshot 2.png"_s, "two");
    model->dropItems({QUrl::fromLocalFile(pile)});
    ASSERT_TRUE(waitFor([&] { return model->phase() == Phase::ready(); }));
    QFuture<void> applied = model->applyBatch();
    ASSERT_TRUE(waitFor([&] { return applied.isFinished(); }));
    ASSERT_EQ(model->phase(), Phase::finished(2, 0));
    // A copy taken before the undo, to show afterwards that the same id was kept and not a new one
    // made.
    const std::optional<QString> batchId = model->lastBatchId();

    // Row 0's file, renamed first, is edited after the rename.
    const QList<store::Screenshot> inBatch = library->screenshotsInBatch(*batchId);
    ASSERT_EQ(inBatch.size(), 2);
    // Appending changes the content of a file the batch has already renamed, and the undo then
    // leaves that file alone. Row 1 is untouched and goes back, which gives undone(1, 1).
    ASSERT_TRUE(testsupport::appendFile(inBatch.constFirst().path, "edited"));

    QFuture<void> undone = model->undoAll();
    ASSERT_TRUE(waitFor([&] { return undone.isFinished(); }));
    EXPECT_EQ(model->phase(), Phase::undone(1, 1));
    EXPECT_EQ(model->lastBatchId(), batchId);
    EXPECT_EQ(model->rows()[0].renamed, true);
    EXPECT_EQ(model->rows()[1].renamed, false);
}

// A second folder loaded while the first one's preview waits for an answer:
// the late answer changes nothing and the second preview starts at its first row.
TEST_F(BatchModel, ASecondFolderLoadedMidPreviewIgnoresTheFirstFoldersLateAnswers)
{
    const QString first = makePile(u"first"_s, 3);
    const QString second = makePile(u"second"_s, 2);
    // The first folder's first file is answered and its second is held, so proposed() reaches
    // exactly 1 and one answer is still outstanding when the second folder is dropped.
    held.holdAt(2);
    model->dropItems({QUrl::fromLocalFile(first)});
    ASSERT_TRUE(waitFor([&] { return model->proposed() == 1; }));

    model->dropItems({QUrl::fromLocalFile(second)});
    held.release();
    // Loading the second folder starts the count again at once, before any event loop has run.
    EXPECT_EQ(model->proposed(), 0);
    EXPECT_EQ(model->folder(), QUrl::fromLocalFile(second));
    QStringList changed;
    QObject::connect(model.get(), &BatchRenameModel::rowChanged, model.get(),
                     [&](qsizetype index) { changed.append(model->rows()[index].url.toLocalFile()); });
    // Keeps the highest count seen, since the final value alone would not show a late answer that
    // was counted for a moment and then overwritten.
    qint64 mostProposed = 0;
    QObject::connect(model.get(), &BatchRenameModel::proposedChanged, model.get(),
                     [&] { mostProposed = std::max(mostProposed, model->proposed()); });

    ASSERT_TRUE(waitFor([&] { return model->phase() == Phase::ready(); }));
    EXPECT_EQ(model->proposed(), 2);
    EXPECT_EQ(mostProposed, 2);
    // Two changes, newest file first. An answer from the first folder would show up here as an
    // additional entry or another path.
    EXPECT_EQ(changed, (QStringList{second + u"/Screenshot 2.png"_s, second + u"/Screenshot 1.png"_s}));
    for (const BatchRenameModel::Row &row : model->rows()) {
        ASSERT_TRUE(row.proposal);
        EXPECT_EQ(row.proposal->url, row.url);
    }
}

// A guard against a crash: the model may go while a proposal is still being
// made (true) or after it was made but before its answer reached the model
// (false); the late answer finds nothing freed and nothing is renamed.
class BatchModelGone : public BatchModel, public testing::WithParamInterface<bool> {};

// With true, the model is destroyed while the worker is held in enter(), and the later
// model.reset() does nothing. With false, the proposal is completed by destroying the pipeline,
// but no event loop runs to deliver it, so the model goes with the answer still undelivered. There
// the model outlives the pipeline, the reverse of TearDown.
TEST_P(BatchModelGone, DoesNotCrashOrRenameWhenGoneWhileAProposalIsOnItsWay)
{
    const bool stillNaming = GetParam();
    const QString pile = makePile(u"pile"_s, 2);
    const QStringList before = pileNames(pile);
    held.holdAt(1);
    model->dropItems({QUrl::fromLocalFile(pile)});
    ASSERT_EQ(model->phase(), Phase::previewing());
    if (stillNaming)
        model.reset();
    held.release();
    pipeline.reset(); // finishes the proposal
    model.reset();
    EXPECT_EQ(pileNames(pile), before);
}

// Bool() yields false and true, which appear in the test names as "answered" and "stillNaming".
INSTANTIATE_TEST_SUITE_P(Order, BatchModelGone, testing::Bool(),
                         [](const auto &info) { return info.param ? "stillNaming" : "answered"; });

// An apply started while the last proposal is still on its way cancels the
// preview: the late answer neither fills its row nor turns the phase to ready.
TEST_F(BatchModel, APreviewCancelledByAnApplyNeverSetsAPhaseAfterIt)
{
    const QString pile = path(u"pile"_s);
    ASSERT_TRUE(QDir().mkpath(pile));
    files.write(pile + u"/Screenshot 1.png"_s, "one");
    files.write(pile + u"/Screenshot 2.png"_s, "two");
    // Row 0 gets its proposal and row 1 is held, so the apply has exactly one row to rename, hence
    // finished(1, 0).
    held.holdAt(2);
    model->dropItems({QUrl::fromLocalFile(pile)});
    ASSERT_TRUE(waitFor([&] { return model->proposed() == 1; }));

    QList<Phase> phases;
    // Connected before the apply because applying is announced during the call itself. A ready
    // phase slipping in from the cancelled preview would appear in this list.
    QObject::connect(model.get(), &BatchRenameModel::phaseChanged, model.get(),
                     [&] { phases.append(model->phase()); });
    QFuture<void> applied = model->applyBatch();
    held.release();
    ASSERT_TRUE(waitFor([&] { return applied.isFinished(); }));
    // The last answer arrived before the apply's own turn at the pipeline.
    EXPECT_EQ(phases, (QList<Phase>{Phase::applying(), Phase::finished(1, 0)}));
    EXPECT_FALSE(model->rows()[1].proposal);
    EXPECT_EQ(model->proposed(), 1);
}

// Typed names survive their proposal; a vanished file and one renamed before
// arrive excluded; blank names, excluded rows and rows without a proposal are
// not pending; select all and none leave rows without a proposal alone.
TEST_F(BatchModel, RowsTakeTheirProposalsAndTheUsersChoices)
{
    const QString pile = path(u"pile"_s);
    ASSERT_TRUE(QDir().mkpath(pile));
    files.write(pile + u"/Screenshot 1.png"_s, "one");
    const QUrl named = files.write(pile + u"/Screenshot 2.png"_s, "two");
    // Storing an original name on the file is what makes its proposal come back as alreadyNamed.
    pipeline::FileOps::writeOriginalName(u"Screenshot first.png"_s, named);
    const QUrl vanishing = files.write(pile + u"/Screenshot 3.png"_s, "three");
    files.write(pile + u"/Screenshot 4.png"_s, "four");

    // Holding the first file keeps all four rows without an answer while one name is typed and one
    // file removed. Row 0 is Screenshot 4, row 1 the removed Screenshot 3, row 2 Screenshot 2 with
    // the stored name, and row 3 Screenshot 1.
    held.holdAt(1);
    model->dropItems({QUrl::fromLocalFile(pile)});
    ASSERT_EQ(model->rows().size(), 4);
    model->setRowName(0, u"My own name"_s);
    ASSERT_TRUE(QFile::remove(vanishing.toLocalFile()));
    held.release();
    ASSERT_TRUE(waitFor([&] { return model->phase() == Phase::ready(); }));
    // The count covers answers, not successes: the removed file adds to it although its row has no
    // proposal.
    EXPECT_EQ(model->proposed(), 4);

    const QList<BatchRenameModel::Row> &rows = model->rows();
    EXPECT_EQ(rows[0].name, u"My own name"_s);
    EXPECT_TRUE(rows[0].proposal);
    EXPECT_FALSE(rows[1].proposal);
    EXPECT_FALSE(rows[1].include);
    EXPECT_EQ(rows[1].error, texts::batchUnreadableFile.toString());
    EXPECT_EQ(rows[1].error, u"Couldn\u2019t read this file"_s);
    EXPECT_TRUE(rows[2].proposal && rows[2].proposal->alreadyNamed);
    EXPECT_FALSE(rows[2].include);
    EXPECT_TRUE(rows[3].include);
    EXPECT_FALSE(rows[3].name.isEmpty());

    // Each use also compares the separately kept pendingCount() with the list, so a change that
    // updates one but not the other is caught.
    const auto pendingNames = [&] {
        QStringList names;
        for (const BatchRenameModel::Row &row : model->pendingRenames())
            names.append(row.url.fileName());
        EXPECT_EQ(model->pendingCount(), names.size()) << "the count kept with every change";
        return names;
    };
    EXPECT_EQ(pendingNames(), (QStringList{u"Screenshot 4.png"_s, u"Screenshot 1.png"_s}));
    // Space, tab and no-break space together count as blank, which takes row 3 off the pending
    // list.
    model->setRowName(3, u" \t\u00a0 "_s);
    EXPECT_EQ(pendingNames(), QStringList{u"Screenshot 4.png"_s});
    // A line break does not count as blank, so the row is pending again.
    model->setRowName(3, u"\n"_s);
    EXPECT_EQ(pendingNames(), (QStringList{u"Screenshot 4.png"_s, u"Screenshot 1.png"_s}));

    QSignalSpy rowChanges(model.get(), &BatchRenameModel::rowChanged);
    model->setAllIncluded(true);
    EXPECT_EQ(rowChanges.count(), 3); // every row with a proposal, changed or not
    EXPECT_FALSE(model->rows()[1].include);
    EXPECT_TRUE(model->rows()[2].include);
    model->setAllIncluded(false);
    EXPECT_TRUE(model->pendingRenames().isEmpty());
    EXPECT_EQ(model->pendingCount(), 0);
    model->setAllIncluded(true);
    EXPECT_EQ(pendingNames(),
              (QStringList{u"Screenshot 4.png"_s, u"Screenshot 2.png"_s, u"Screenshot 1.png"_s}));
    // Leaves no row included, which the apply below needs in order to find nothing to do.
    model->setAllIncluded(false);

    // Nothing pending: an apply does nothing.
    QSignalSpy phases(model.get(), &BatchRenameModel::phaseChanged);
    EXPECT_TRUE(model->applyBatch().isFinished());
    EXPECT_EQ(phases.count(), 0);
    EXPECT_FALSE(model->lastBatchId());

    // Starting over clears rows, folder and phase but keeps this choice.
    model->setIncludeAllImages(true);
    model->startOver();
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_EQ(model->pendingCount(), 0);
    EXPECT_EQ(model->phase(), Phase::empty());
    EXPECT_FALSE(model->folder());
    EXPECT_TRUE(model->includeAllImages());
}

// What a drop loads, without a pipeline (rows stay without proposals).
TEST(BatchModelDrop, LoadsLocalImageFilesOnceOrOneFoldersPile)
{
    QTemporaryDir dir;
    const auto file = [&](const QString &name) {
        testsupport::writeFile(dir.filePath(name));
        return QUrl::fromLocalFile(dir.filePath(name));
    };
    const QUrl png = file(u"a.png"_s);
    const QUrl upper = file(u"b.PNG"_s);
    const QUrl tiff = file(u"c.TIFF"_s);
    const QUrl tif = file(u"d.tif"_s);
    const QUrl pdf = file(u"e.pdf"_s);
    // The link, and the path through "sub/.." below, both lead to a.png and must not give it a
    // second row.
    ASSERT_TRUE(QFile::link(dir.filePath(u"a.png"_s), dir.filePath(u"link.png"_s)));
    const QUrl link = QUrl::fromLocalFile(dir.filePath(u"link.png"_s));
    const QUrl dotted = QUrl::fromLocalFile(dir.path() + u"/sub/../a.png"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_s));
    const QUrl sub = QUrl::fromLocalFile(dir.filePath(u"sub"_s));
    testsupport::writeFile(dir.filePath(u"sub/Screenshot 1.png"_s));
    // Left out when the folder itself is dropped, as its name is not that of a screenshot and the
    // model has not been told to include all images.
    testsupport::writeFile(dir.filePath(u"sub/other.png"_s));
    const QUrl subWithSlash = QUrl::fromLocalFile(dir.filePath(u"sub/"_s));
    const QUrl remote(u"https://example.com/f.png"_s);

    // Each case gives the dropped URLs, then the expected file names in order, folder and phase.
    // PNG and TIFF extensions match in either case, while "tif" and "pdf" load nothing. A folder
    // is loaded only when dropped alone; beside a file it is ignored, and the folder becomes the
    // file's parent.
    const struct {
        const char *what;
        QList<QUrl> dropped;
        QStringList rows;
        std::optional<QUrl> folder;
        Phase phase;
    } cases[] = {
        {"nothing", {}, {}, std::nullopt, Phase::empty()},
        {"only remote", {remote}, {}, std::nullopt, Phase::empty()},
        {"files by extension",
         {pdf, png, upper, tiff, tif},
         {u"a.png"_s, u"b.PNG"_s, u"c.TIFF"_s},
         QUrl::fromLocalFile(dir.path()),
         Phase::previewing()},
        {"each file once",
         {png, link, dotted, png, remote, upper},
         {u"a.png"_s, u"b.PNG"_s},
         QUrl::fromLocalFile(dir.path()),
         Phase::previewing()},
        {"one folder", {sub}, {u"Screenshot 1.png"_s}, sub, Phase::previewing()},
        {"a folder among files",
         {sub, png},
         {u"a.png"_s},
         QUrl::fromLocalFile(dir.path()),
         Phase::previewing()},
        {"a folder ending in a slash among files",
         {subWithSlash, png},
         {u"a.png"_s},
         QUrl::fromLocalFile(dir.path()),
         Phase::previewing()},
    };
    // One model serves the whole table, so the two cases that load nothing come first, while it is
    // still empty. Without a pipeline no answer arrives, and loaded rows stay in the previewing
    // phase.
    BatchRenameModel model([] { return nullptr; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        model.dropItems(c.dropped);
        QStringList rows;
        for (const BatchRenameModel::Row &row : model.rows()) {
            rows.append(row.url.fileName());
            EXPECT_FALSE(row.proposal);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(model.folder(), c.folder);
        EXPECT_EQ(model.phase(), c.phase);
    }
}

TEST(BatchModelRows, ThumbnailKeysComeFromThePathAlone)
{
    const QUrl url = QUrl::fromLocalFile(u"/home/ana/Pictures/Screenshot 1.png"_s);
    // The file need not exist. The fixed value makes the test fail if the way a key is derived
    // from the path ever changes.
    EXPECT_EQ(BatchRenameModel::thumbnailKey(url), u"b00735f456f5068d0a41228c957ebbe9"_s);
    const BatchRenameModel::Row row = BatchRenameModel::Row::make(url);
    EXPECT_EQ(row.thumbnailKey, BatchRenameModel::thumbnailKey(url));
    EXPECT_TRUE(row.include);
    EXPECT_FALSE(row.renamed);
    EXPECT_NE(BatchRenameModel::thumbnailKey(QUrl::fromLocalFile(u"/home/ana/Pictures/Screenshot 2.png"_s)),
              row.thumbnailKey);
}

// An apply before any proposal arrived does nothing; one in which every row
// fails still keeps its batch id, and a second apply while one runs does nothing.
TEST_F(BatchModel, AppliesOnlyPreviewedRowsAndKeepsTheIdOfABatchThatRenamedNothing)
{
    const QString pile = path(u"pile"_s);
    ASSERT_TRUE(QDir().mkpath(pile));
    files.write(pile + u"/Screenshot 1.png"_s, "one");
    files.write(pile + u"/Screenshot 2.png"_s, "two");
    held.holdAt(1);
    model->dropItems({QUrl::fromLocalFile(pile)});
    QSignalSpy phases(model.get(), &BatchRenameModel::phaseChanged);
    // With no proposal yet there is nothing to apply, and the preview is not cancelled either: it
    // still reaches ready after the release.
    EXPECT_TRUE(model->applyBatch().isFinished());
    EXPECT_EQ(phases.count(), 0);
    held.release();
    ASSERT_TRUE(waitFor([&] { return model->phase() == Phase::ready(); }));

    failOnMove = -1; // never reached: every move fails below
    pipeline::PipelineOptions failing;
    // Throws with an empty message, so that the model has to supply its own error text.
    failing.faultPoint = [](std::string_view point) {
        if (point == "move")
            throw std::runtime_error("");
    };
    auto refusing = std::make_unique<pipeline::Pipeline>(
        library, pipeline::PipelineSettings{}, nullptr, [](const QUrl &) {}, failing);
    // The model's callback now finds the refusing pipeline. The one that made the proposals stays
    // alive in the local pointer until the test ends.
    std::swap(pipeline, refusing);
    QFuture<void> applied = model->applyBatch();
    EXPECT_EQ(model->phase(), Phase::applying());
    // Returns a finished future at once and leaves the running apply alone, which still ends with
    // both rows failed.
    EXPECT_TRUE(model->applyBatch().isFinished());
    ASSERT_TRUE(waitFor([&] { return applied.isFinished(); }));
    EXPECT_EQ(model->phase(), Phase::finished(0, 2));
    EXPECT_TRUE(model->lastBatchId());
    for (const BatchRenameModel::Row &row : model->rows()) {
        // An error without a text of its own reads as the model's text.
        EXPECT_EQ(row.error, texts::batchRenameFailed.toString());
        EXPECT_FALSE(row.renamed);
    }
    EXPECT_EQ(pileNames(pile), (QStringList{u"Screenshot 1.png"_s, u"Screenshot 2.png"_s}));

    QFuture<void> undone = model->undoAll();
    ASSERT_TRUE(waitFor([&] { return undone.isFinished(); }));
    // The batch has an id but no renamed rows, so the undo runs, reverts nothing and clears the
    // id.
    EXPECT_EQ(model->phase(), Phase::undone(0, 0));
    EXPECT_FALSE(model->lastBatchId());
}
