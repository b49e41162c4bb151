/*
 * Holds the rows of a batch rename and drives its preview, apply and undo. Loading replaces the
 * rows and starts a chain of proposals in which each answer updates one row and asks for the next.
 * Applying stops that chain, copies the pending rows and renames them one at a time, finding each
 * row again by its path. Undo reverts the last batch and uses the ids collected while applying to
 * clear the right marks. Rows change only through setRows and changeRow, which keep the pending
 * count in step with them.
 */
#include "AppCore/BatchRenameModel.h"

#include "AppCore/Texts.h"
#include "Pipeline/Pipeline.h"
#include "Platform/Log.h"
#include "Platform/WhenDone.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QUuid>

#include <algorithm>

namespace appcore {

using platform::whenDone;

namespace {

// White space other than line breaks: tabs and the space separators.
bool isBlankChar(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlank(const QString &text)
{
    // Empty text is blank too, since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), isBlankChar);
}

// Whether an apply would rename the row now.
bool isPending(const BatchRenameModel::Row &row)
{
    // The pending count rests on these four fields, so code that alters one of them must go
    // through changeRow or setRows.
    return row.include && row.proposal && !row.renamed && !isBlank(row.name);
}

QString describe(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? texts::batchRenameFailed.toString() : text;
}

} // namespace

// Shared by the steps of one preview. Each load that starts a preview makes a new object, so a
// late answer from an earlier preview still sees its own cancelled flag. The QPointer turns null
// when the pipeline is destroyed.
struct BatchRenameModel::PreviewTask {
    QList<QUrl> urls;
    QPointer<pipeline::Pipeline> pipeline;
    bool cancelled = false;
};

struct BatchRenameModel::ApplyRun {
    QString batchId;
    // Copies taken when the apply starts: later edits of a name or an include flag do not alter
    // what this run renames.
    QList<Row> rows;
    QPointer<pipeline::Pipeline> pipeline;
    qint64 failures = 0;
    QPromise<void> done;
};

BatchRenameModel::Row BatchRenameModel::Row::make(const QUrl &url)
{
    Row row;
    row.url = url;
    row.thumbnailKey = BatchRenameModel::thumbnailKey(url);
    return row;
}

BatchRenameModel::BatchRenameModel(PipelineProvider pipeline, QObject *parent)
    : QObject(parent), m_pipeline(std::move(pipeline))
{
}

BatchRenameModel::~BatchRenameModel()
{
    cancelPreview();
}

const QSet<QString> &BatchRenameModel::imageExtensions()
{
    static const QSet<QString> extensions = {
        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"),
        QStringLiteral("tiff"), QStringLiteral("gif"), QStringLiteral("webp")};
    return extensions;
}

QString BatchRenameModel::thumbnailKey(const QUrl &url)
{
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("batch:") + url.toLocalFile()).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

void BatchRenameModel::setIncludeAllImages(bool value)
{
    if (m_includeAllImages == value)
        return;
    // Does not rescan the current folder; the new value counts from the next scan on.
    m_includeAllImages = value;
    Q_EMIT includeAllImagesChanged();
}

void BatchRenameModel::setRowName(qsizetype index, const QString &name)
{
    // A name typed before the proposal arrives is kept, because the preview fills in only an empty
    // name.
    changeRow(index, [&name](Row &row) { row.name = name; });
}

void BatchRenameModel::setRowIncluded(qsizetype index, bool include)
{
    changeRow(index, [include](Row &row) { row.include = include; });
}

void BatchRenameModel::chooseFolder()
{
    if (!m_folderChooser)
        return;
    const std::optional<QUrl> chosen = m_folderChooser();
    if (!chosen || chosen->isEmpty())
        return;
    loadFolder(*chosen);
}

void BatchRenameModel::loadFolder(const QUrl &folder)
{
    loadRows(pipeline::Pipeline::scanPile(folder, m_includeAllImages), folder);
}

void BatchRenameModel::dropItems(const QList<QUrl> &urls)
{
    // Only files on this machine, each once however it was reached.
    QList<QUrl> dropped;
    QSet<QString> seen;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // The canonical path resolves symbolic links, so a file and a link to it count once. It is
        // empty for a path that does not exist, hence the fallback to the cleaned absolute path.
        QString key = info.canonicalFilePath();
        if (key.isEmpty())
            key = QDir::cleanPath(info.absoluteFilePath());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        dropped.append(url);
    }

    if (dropped.isEmpty()) {
        loadRows({}, std::nullopt);
        return;
    }
    // Only a folder dropped alone is opened. Among several items a folder is judged by the suffix
    // of its name, like the rest.
    if (dropped.size() == 1 && QFileInfo(dropped.front().toLocalFile()).isDir()) {
        loadFolder(dropped.front());
        return;
    }
    QList<QUrl> images;
    for (const QUrl &url : dropped) {
        if (imageExtensions().contains(QFileInfo(url.fileName()).suffix().toLower()))
            images.append(url);
    }
    // The folder that holds the first item; a trailing "/" does not make the item its own parent.
    const QString first = QDir::cleanPath(dropped.front().toLocalFile());
    // The first dropped item decides the folder even when the extension filter left that item out.
    // For "/pics/a.txt" and "/docs/b.png" the only row is b.png and the folder is "/pics".
    loadRows(images, QUrl::fromLocalFile(QFileInfo(first).path()));
}

void BatchRenameModel::loadRows(const QList<QUrl> &urls, const std::optional<QUrl> &folder)
{
    // Must come before the rows are replaced, so that an answer still on its way to the old
    // preview is dropped.
    cancelPreview();
    setFolder(folder);
    QList<Row> rows;
    rows.reserve(urls.size());
    for (const QUrl &url : urls)
        rows.append(Row::make(url));
    setRows(rows);
    // These ids belong to the old rows. The last batch id stays, so undoAll can still revert that
    // batch, but it then finds no row to unmark.
    m_renamedIds.clear();
    setProposed(0);
    setAppliedCount(0);
    setPhase(rows.isEmpty() ? Phase::empty() : Phase::previewing());

    pipeline::Pipeline *pipeline = m_pipeline ? m_pipeline() : nullptr;
    if (!pipeline || urls.isEmpty())
        return;
    // The first step reads index 0 without a range check, which is why an empty list has returned
    // above.
    m_previewTask = std::make_shared<PreviewTask>(PreviewTask{urls, pipeline, false});
    previewStep(m_previewTask, 0);
}

void BatchRenameModel::cancelPreview()
{
    if (m_previewTask)
        m_previewTask->cancelled = true;
}

void BatchRenameModel::previewStep(const std::shared_ptr<PreviewTask> &task, qsizetype index)
{
    if (task->cancelled || !task->pipeline)
        return;
    const QUrl url = task->urls[index];
    whenDone(task->pipeline->proposeName(url), this,
             [this, task, index, url](QFuture<std::optional<pipeline::BatchProposal>> answer) {
                 // Whoever cancelled the preview (a new load, starting over, an
                 // apply) owns the rows and the phase from then on.
                 if (task->cancelled)
                     return;
                 // The answer belongs to this url; a row that has since gone or holds another file
                 // must not receive it.
                 if (index >= m_rows.size() || m_rows[index].url != url)
                     return;
                 try {
                     // Rethrows an error stored in the future. After the catch such an answer has
                     // no result, so the check below ends the preview.
                     answer.waitForFinished();
                 } catch (...) {
                     // Proposing never fails.
                 }
                 // No answer: the pipeline went away and the preview stops here.
                 if (answer.resultCount() == 0)
                     return;
                 const std::optional<pipeline::BatchProposal> proposal = answer.result();
                 // An unreadable file is switched off and gets an error, but the preview goes on.
                 // A file that is already named is only switched off, so the user can switch it on
                 // again.
                 changeRow(index, [&proposal](Row &row) {
                     if (!proposal) {
                         row.include = false;
                         row.error = texts::batchUnreadableFile.toString();
                         return;
                     }
                     row.proposal = proposal;
                     if (row.name.isEmpty())
                         row.name = proposal->stem;
                     if (proposal->alreadyNamed)
                         row.include = false;
                 });
                 // Counts answers, not usable names: with three files, one of them unreadable, it
                 // still reaches 3. The answer at index 2 then makes index + 1 equal the size, and
                 // the phase becomes ready.
                 setProposed(m_proposed + 1);
                 if (index + 1 == task->urls.size()) {
                     setPhase(Phase::ready());
                     return;
                 }
                 previewStep(task, index + 1);
             });
}

void BatchRenameModel::startOver()
{
    cancelPreview();
    setRows({});
    m_renamedIds.clear();
    setFolder(std::nullopt);
    setProposed(0);
    setAppliedCount(0);
    setPhase(Phase::empty());
}

QList<BatchRenameModel::Row> BatchRenameModel::pendingRenames() const
{
    QList<Row> pending;
    for (const Row &row : m_rows) {
        if (isPending(row))
            pending.append(row);
    }
    return pending;
}

void BatchRenameModel::setAllIncluded(bool value)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Rows still waiting for a proposal, or unreadable, keep their setting. Passing true also
        // switches on the rows that the preview had switched off as already named.
        if (m_rows[i].proposal && !m_rows[i].renamed)
            changeRow(i, [value](Row &row) { row.include = value; });
    }
}

QFuture<void> BatchRenameModel::applyBatch()
{
    pipeline::Pipeline *pipeline = m_pipeline ? m_pipeline() : nullptr;
    if (!pipeline)
        return QtFuture::makeReadyFuture();
    // Applying during the preview is allowed and takes the rows proposed so far. In the other
    // phases nothing happens, so a second run cannot start while one is under way.
    if (m_phase.kind != Phase::Case::ready && m_phase.kind != Phase::Case::previewing)
        return QtFuture::makeReadyFuture();
    qCInfo(platform::log::ui(), "batch rename asked by the user");
    auto run = std::make_shared<ApplyRun>();
    run->batchId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    run->rows = pendingRenames();
    // Checked before the preview is cancelled, so an apply with nothing to rename leaves the
    // preview running.
    if (run->rows.isEmpty())
        return QtFuture::makeReadyFuture();
    run->pipeline = pipeline;
    run->done.start();
    QFuture<void> finished = run->done.future();

    cancelPreview();
    setPhase(Phase::applying());
    setAppliedCount(0);
    applyStep(run, 0);
    return finished;
}

// Starts at most one rename and returns; its answer calls this again with the following index. The
// loop itself moves on only past rows that need no call, and running off its end closes the batch.
void BatchRenameModel::applyStep(const std::shared_ptr<ApplyRun> &run, qsizetype next)
{
    for (; next < run->rows.size(); ++next) {
        const Row &copy = run->rows[next];
        // A row no longer in the list is passed over and counts neither as renamed nor as failed.
        if (indexOfPath(copy.url.path()) < 0 || !copy.proposal)
            continue;
        const QString path = copy.url.path();
        if (!run->pipeline) {
            // The pipeline went away mid-batch: the rest cannot be renamed.
            const qsizetype index = indexOfPath(path);
            changeRow(index, [](Row &row) { row.error = texts::batchRenameFailed.toString(); });
            // Each remaining row counts as a failure: if the pipeline goes away after two of five
            // renames have been answered, the batch ends as finished(2, 3).
            ++run->failures;
            continue;
        }
        whenDone(run->pipeline->applyProposal(*copy.proposal, copy.name, run->batchId), this,
                 [this, run, next, path](QFuture<store::Screenshot> answer) {
                     std::optional<QString> error;
                     std::optional<qint64> id;
                     try {
                         // A failed call reads as cancelled too; this throws its error.
                         answer.waitForFinished();
                         // A future can finish without a result and without an error; that counts
                         // as a failed rename.
                         if (answer.resultCount() > 0)
                             id = answer.result().id;
                         else
                             error = texts::batchRenameFailed.toString();
                     } catch (const std::exception &failure) {
                         error = describe(failure);
                     } catch (...) {
                         error = texts::batchRenameFailed.toString();
                     }
                     // The rows are kept while applying; look the row up again all the same.
                     const qsizetype index = indexOfPath(path);
                     if (error) {
                         ++run->failures;
                         changeRow(index, [&error](Row &row) { row.error = error; });
                     } else {
                         // Without an id here, undoAll cannot match the row and its renamed mark
                         // stays.
                         if (id)
                             m_renamedIds.insert(path, *id);
                         changeRow(index, [](Row &row) {
                             row.renamed = true;
                             row.error.reset();
                         });
                         setAppliedCount(m_appliedCount + 1);
                     }
                     applyStep(run, next + 1);
                 });
        return;
    }
    // Set before the phase, so whoever reacts to the finished phase can already undo. The promise
    // finishes last, when both are in place.
    setLastBatchId(run->batchId);
    setPhase(Phase::finished(m_appliedCount, run->failures));
    run->done.finish();
}

QFuture<void> BatchRenameModel::undoAll()
{
    pipeline::Pipeline *pipeline = m_pipeline ? m_pipeline() : nullptr;
    if (!pipeline || !m_lastBatchId)
        return QtFuture::makeReadyFuture();
    qCInfo(platform::log::ui(), "undo of a whole batch, asked by the user");
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    whenDone(pipeline->undoBatch(*m_lastBatchId), this, [this, done](QFuture<pipeline::RevertCounts> answer) {
        pipeline::RevertCounts counts;
        try {
            answer.waitForFinished();
            if (answer.resultCount() == 0) {
                // The pipeline went away before the undo ran: nothing changed.
                done->finish();
                return;
            }
            counts = answer.result();
        } catch (...) {
            // A failed undo leaves the rows, the phase and the batch id as they were, so it can be
            // asked for again. The returned future finishes normally and carries no error.
            done->finish();
            return;
        }
        const QSet<qint64> undone(counts.undoneIds.begin(), counts.undoneIds.end());
        // Only the rows whose file really went back lose their mark.
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const QString path = m_rows[i].url.path();
            // The contains check on m_renamedIds is needed because value() returns 0 for a path
            // that is missing.
            if (m_rows[i].renamed && m_renamedIds.contains(path) &&
                undone.contains(m_renamedIds.value(path))) {
                m_renamedIds.remove(path);
                changeRow(i, [](Row &row) { row.renamed = false; });
            }
        }
        // While some of the batch could not be reverted, its id is kept for another try.
        if (counts.failed == 0)
            setLastBatchId(std::nullopt);
        // With four files reverted and one failed the phase is undone(4, 1), and the batch id is
        // still set.
        setPhase(Phase::undone(counts.undone, counts.failed));
        done->finish();
    });
    return done->future();
}

// Returns the first match, so of two rows with the same path only the earlier is ever found. The
// -1 for no match can go straight to changeRow, which ignores it.
qsizetype BatchRenameModel::indexOfPath(const QString &path) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].url.path() == path)
            return i;
    }
    return -1;
}

void BatchRenameModel::setPhase(const Phase &value)
{
    if (m_phase == value)
        return;
    m_phase = value;
    Q_EMIT phaseChanged();
}

void BatchRenameModel::setRows(const QList<Row> &value)
{
    if (m_rows == value)
        return;
    m_rows = value;
    // The one full recount; changeRow afterwards only adjusts the number.
    m_pendingCount = std::count_if(m_rows.cbegin(), m_rows.cend(), isPending);
    Q_EMIT rowsChanged();
    Q_EMIT rowsReplaced();
}

void BatchRenameModel::changeRow(qsizetype index, const std::function<void(Row &)> &change)
{
    if (index < 0 || index >= m_rows.size())
        return;
    Row &row = m_rows[index];
    const bool wasPending = isPending(row);
    change(row);
    // Adds the difference between after and before: a pending row that gets renamed gives 0 - 1
    // and lowers the count by one, while a change that leaves its state alone adds 0. It runs
    // before the signals, so slots read the right count.
    m_pendingCount += qint64(isPending(row)) - qint64(wasPending);
    Q_EMIT rowsChanged();
    Q_EMIT rowChanged(index);
}

void BatchRenameModel::setFolder(const std::optional<QUrl> &value)
{
    if (m_folder == value)
        return;
    m_folder = value;
    Q_EMIT folderChanged();
}

void BatchRenameModel::setProposed(qint64 value)
{
    if (m_proposed == value)
        return;
    m_proposed = value;
    Q_EMIT proposedChanged();
}

void BatchRenameModel::setAppliedCount(qint64 value)
{
    if (m_appliedCount == value)
        return;
    m_appliedCount = value;
    Q_EMIT appliedCountChanged();
}

void BatchRenameModel::setLastBatchId(const std::optional<QString> &value)
{
    if (m_lastBatchId == value)
        return;
    // While this is empty undoAll returns at once. The end of an apply run sets it, and an undo
    // without failures clears it.
    m_lastBatchId = value;
    Q_EMIT lastBatchIdChanged();
}

} // namespace appcore
