/*
 * Carries out what the user asks of a screenshot. What changes a file goes by row id to the
 * pipeline, which answers with a future; a failure comes back to this object's thread and becomes
 * lastError. The cleanup selection is trashed as a chain of such futures, with m_trashingCleanup
 * set from the first file to the last. Opening, revealing and copying go to the desktop services
 * instead.
 */
#include "AppCore/AppState.h"

#include "AppCore/ErrorText.h"
#include "AppCore/LibraryModel.h"
#include "Platform/Log.h"

namespace appcore {

template <class T> void AppState::showFailure(QFuture<T> future)
{
    // The continuation takes the future, not its value: one that takes the value is skipped when
    // the future holds an exception. waitForFinished rethrows that exception here, where
    // currentErrorText can read it.
    future.then(this, [this](QFuture<T> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            setLastError(currentErrorText());
        }
    });
}

template <class T>
void AppState::runAction(const store::Screenshot &screenshot,
                         const std::function<QFuture<T>(pipeline::Pipeline &, qint64)> &call)
{
    // A record without an id has no row to act on, so the request is dropped without an error.
    if (!screenshot.id || !m_pipeline)
        return;
    showFailure(call(*m_pipeline, *screenshot.id));
}

void AppState::undoScreenshot(const store::Screenshot &screenshot)
{
    qCInfo(platform::log::ui(), "undo of a rename, asked by the user");
    // The result type is spelled out because T cannot be deduced from a lambda passed as a
    // std::function.
    runAction<store::Screenshot>(screenshot, [](pipeline::Pipeline &p, qint64 id) { return p.undo(id); });
}

void AppState::undoLastRename()
{
    if (m_recent.isEmpty())
        return;
    undoScreenshot(m_recent.constFirst());
}

void AppState::renameScreenshot(const store::Screenshot &screenshot, const QString &typedName)
{
    qCInfo(platform::log::ui(), "a screenshot renamed by hand");
    runAction<store::Screenshot>(screenshot, [typedName](pipeline::Pipeline &p, qint64 id) {
        return p.renameManually(id, typedName);
    });
}

void AppState::renameScreenshotAgain(const store::Screenshot &screenshot)
{
    qCInfo(platform::log::ui(), "a screenshot named again, asked by the user");
    runAction<store::Screenshot>(screenshot,
                                 [](pipeline::Pipeline &p, qint64 id) { return p.renameAgain(id); });
}

void AppState::trashScreenshot(const store::Screenshot &screenshot)
{
    qCInfo(platform::log::ui(), "a screenshot moved to the Trash by the user");
    runAction<void>(screenshot, [](pipeline::Pipeline &p, qint64 id) { return p.trash(id); });
}

void AppState::trashCleanupSelection()
{
    // The ids are copied up front, so a change of the selection during the run does not alter what
    // the run goes through.
    QList<qint64> ids;
    for (const store::Screenshot &screenshot : m_library->cleanupSelection())
        if (screenshot.id)
            ids.append(*screenshot.id);
    if (!m_pipeline)
        return;
    // One run at a time: a second press while files are going would trash
    // the same selection twice.
    if (m_trashingCleanup)
        return;
    m_trashingCleanup = true;
    qCInfo(platform::log::ui(), "cleanup: %lld screenshot(s) going to the Trash", static_cast<long long>(ids.size()));
    trashNextCandidate(ids, 0);
}

// Handles one id, then calls itself for the next once the pipeline has answered. With ids {7, 9},
// index 0 is for 7, index 1 for 9, and index 2 equals the size and ends the run; an empty list
// ends at once.
void AppState::trashNextCandidate(const QList<qint64> &ids, qsizetype index)
{
    if (index == ids.size()) {
        // Each path below has to lead back here: while the flag is set, trashCleanupSelection
        // starts nothing.
        m_trashingCleanup = false;
        refreshRecent();
        // The reload rebuilt the cleanup list only if that section is shown.
        if (m_library->section().kind() != LibrarySection::Kind::cleanup)
            m_library->reloadCleanup();
        return;
    }
    // The list may be old: a file opened since it was shown is no longer a
    // candidate and stays where it is.
    bool stillCandidate = false;
    try {
        // A row that is gone or cannot be read leaves stillCandidate false, so its file is kept.
        if (const std::optional<store::Screenshot> row = m_store->screenshotById(ids.at(index)))
            stillCandidate =
                !LibraryModel::cleanupCandidatesOlderThan({*row}, LibraryModel::cleanupDays, m_options.now())
                     .isEmpty();
    } catch (const std::exception &error) {
        setLastError(QString::fromUtf8(error.what()));
    }
    if (!stillCandidate) {
        trashNextCandidate(ids, index + 1);
        return;
    }
    m_pipeline->trash(ids.at(index)).then(this, [this, ids, index](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            // A failed file is reported and the run goes on with the next one.
            setLastError(currentErrorText());
        }
        trashNextCandidate(ids, index + 1);
    });
}

void AppState::revealInFinder(const store::Screenshot &screenshot)
{
    if (m_desktop)
        m_desktop->revealFile(QUrl::fromLocalFile(screenshot.path));
}

void AppState::openScreenshot(const store::Screenshot &screenshot)
{
    if (m_desktop)
        m_desktop->openFile(QUrl::fromLocalFile(screenshot.path));
}

void AppState::copyScreenshot(const store::Screenshot &screenshot)
{
    if (m_desktop)
        m_desktop->copyFile(QUrl::fromLocalFile(screenshot.path));
}

// True only once text was handed to the desktop; a failed read or an empty text gives false and
// sets no lastError.
bool AppState::copyRecognizedText(const store::Screenshot &screenshot)
{
    const std::shared_ptr<store::Store> &libraryStore = m_library->store();
    if (!screenshot.id || !libraryStore || !m_desktop)
        return false;
    std::optional<QString> text;
    try {
        text = libraryStore->recognizedTextFor(*screenshot.id);
    } catch (const std::exception &) {
        return false;
    }
    if (!text || text->isEmpty())
        return false;
    m_desktop->copyText(*text);
    return true;
}

void AppState::searchPanelOpened()
{
    // A count rather than a flag, so each opening is a change that observers are told of.
    ++m_searchPanelOpens;
    Q_EMIT searchPanelOpensChanged();
    qCInfo(platform::log::ui(), "search panel opened");
}

void AppState::openFromSearch(const store::Screenshot &screenshot)
{
    recordSearchHit();
    openScreenshot(screenshot);
}

void AppState::recordSearchHit()
{
    m_settings->setSearchHits(m_settings->searchHits() + 1);
}

void AppState::clearLastError()
{
    setLastError(std::nullopt);
}

} // namespace appcore
