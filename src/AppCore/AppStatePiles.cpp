/*
 * Finds the first watched folder that is available, lists the files in it that do not carry an
 * original name, and asks the pipeline to propose names for a few of them. The listing runs on a
 * worker thread, while proposals are fetched one after another, each answer starting the next
 * request. A pile can also be handed to the batch model, which runs its own preview.
 */
#include "AppCore/AppState.h"

#include "AppCore/BatchRenameModel.h"
#include "Pipeline/FileOps.h"

#include <QtConcurrent/QtConcurrentRun>

namespace appcore {

QFuture<std::optional<PileScan>> AppState::scanPiles()
{
    std::optional<QUrl> folderURL;
    for (const store::WatchedFolder &folder : std::as_const(m_folders)) {
        if (folder.id && m_unavailableFolderIDs.contains(*folder.id))
            continue;
        if (folder.id && m_scopedURLs.contains(*folder.id))
            folderURL = m_scopedURLs.value(*folder.id);
        else
            folderURL = QUrl::fromLocalFile(folder.path);
        // Only the first available folder is scanned; with none, the answer is an empty optional
        // rather than an empty pile.
        break;
    }
    if (!folderURL)
        return QtFuture::makeReadyFuture(std::optional<PileScan>());
    // Listing and reading each file's attribute may take a while on a large pile.
    return QtConcurrent::run([folder = *folderURL, store = m_store] {
               QList<QUrl> files;
               for (const QUrl &file : pipeline::Pipeline::scanPile(folder, false))
                   if (!pipeline::Pipeline::carriesOriginalName(store.get(), file))
                       files.append(file);
               return files;
           })
        // No context: the scan may outlive this state, and the answer needs none.
        .then([folder = *folderURL](const QList<QUrl> &files) {
            return std::optional(PileScan{folder, files});
        });
}

QFuture<QList<pipeline::BatchProposal>> AppState::pileProposals(const PileScan &pile, int limit)
{
    if (!m_pipeline || limit <= 0)
        return QtFuture::makeReadyFuture(QList<pipeline::BatchProposal>());
    auto promise = std::make_shared<QPromise<QList<pipeline::BatchProposal>>>();
    promise->start();
    // An empty pile finishes the promise before this call returns; the future taken afterwards
    // still holds the result.
    proposeNext(pile.files.mid(0, limit), 0, {}, promise);
    return promise->future();
}

void AppState::proposeNext(const QList<QUrl> &files, qsizetype index,
                           QList<pipeline::BatchProposal> collected,
                           const std::shared_ptr<QPromise<QList<pipeline::BatchProposal>>> &promise)
{
    if (index == files.size()) {
        promise->addResult(collected);
        promise->finish();
        return;
    }
    m_pipeline->proposeName(files.at(index))
        .then(this, [this, files, index, collected,
                     promise](const std::optional<pipeline::BatchProposal> &proposal) {
            QList<pipeline::BatchProposal> next = collected;
            // A file without a proposal is skipped, so five files can give fewer than five
            // proposals.
            if (proposal)
                next.append(*proposal);
            proposeNext(files, index + 1, next, promise);
        });
}

void AppState::openPileInBatch(const QUrl &folder)
{
    // Follows the model's own setting and keeps files that carry an original name, so the rows can
    // outnumber the files scanPiles found.
    const QList<QUrl> files = pipeline::Pipeline::scanPile(folder, m_batch->includeAllImages());
    m_batch->loadRows(files, folder);
    revealLibrary(LibrarySection::batch());
}

} // namespace appcore
