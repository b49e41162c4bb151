/*
 * Carries out the operations a user starts on one recorded screenshot: undo, rename by hand,
 * rename again and trash. Each public call only queues its work through runGated, so the body runs
 * on the worker thread and whatever it throws reaches the caller through the future. The renaming
 * operations check the row against the disk, move the file with moveToFreeName, then write the row
 * with recordRename and publish what was recorded. Because the library is written last, a refused
 * name or failed move leaves the row as it was.
 */
#include "Pipeline/Pipeline.h"

#include "Namer/NameCleaner.h"
#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Platform/Files.h"
#include "Platform/RegularFile.h"

#include <QFileInfo>

#include <cstdlib>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace pipeline {

namespace {

// The text after the last dot of the name's last component. A name that only
// starts with a dot, or ends with one, has none.
QString pathExtension(const QString &name)
{
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // No dot gives -1 and a leading dot gives 0, so the first test covers both: "a.png" has its
    // dot at 1 and yields "png", while ".hidden" and "a." yield nothing.
    if (dot <= 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot + 1);
}

QString withoutExtension(const QString &name)
{
    const QString extension = pathExtension(name);
    // The extra 1 is the dot: "Shot.png" loses four characters. "Shot." has no extension by the
    // rule above and keeps its dot.
    return extension.isEmpty() ? name : name.chopped(extension.size() + 1);
}

QUrl folderOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

// Whether the file at the row's path is still the screenshot the row
// describes: the same birth time (edits keep it), else the same content.
bool isRecordedFile(const store::Screenshot &row)
{
    const std::optional<platform::files::FileStatus> status = platform::files::status(row.path);
    if (!status || status->isDirectory)
        return false;
    // Birth times 1 ms apart still match, 2 ms apart do not. A match skips the hash, so an edited
    // screenshot is still recognised; a missing or different birth time leaves the decision to the
    // content.
    if (status->birthTime && row.createdAt.isValid() &&
        std::llabs(status->birthTime->msecsTo(row.createdAt)) < 2)
        return true;
    try {
        return FileOps::contentHash(row.url()) == row.contentHash;
    } catch (const std::exception &) {
        // An unreadable file counts as not recorded, so trash refuses it as changed.
        return false;
    }
}

} // namespace

QFuture<store::Screenshot> Pipeline::undo(qint64 screenshotId)
{
    return runGated<store::Screenshot>([this, screenshotId] {
        const store::Screenshot recorded = performUndo(loadVerified(screenshotId));
        publish(PipelineEvent::undone(recorded));
        return recorded;
    });
}

QFuture<store::Screenshot> Pipeline::renameManually(qint64 screenshotId, const QString &typedName)
{
    return runGated<store::Screenshot>([this, screenshotId, typedName] {
        const store::Screenshot row = loadVerified(screenshotId);
        // The file keeps its own extension: "Invoice.PNG" typed for a "png" file gives the stem
        // "Invoice", and the move gets "png" from the row's path.
        const QString extension = pathExtension(row.path);
        const QString typedExtension = pathExtension(typedName);
        // A different extension is part of the name: "Invoice.pdf" typed for a PNG stays whole.
        const QString typedStem =
            !typedExtension.isEmpty() && typedExtension.compare(extension, Qt::CaseInsensitive) == 0
                ? withoutExtension(typedName)
                : typedName;
        // Cleaning can use up the whole name, so emptiness is tested on its result, before the
        // file is touched.
        const QString stem = namer::NameCleaner::clean(typedStem, namer::NameCleaner::defaultMaxLength);
        if (stem.isEmpty())
            throw PipelineError::emptyName();

        // The row's original name is passed on, not the current one, so undo still leads back to
        // the first name after several renames.
        const QUrl target = moveToFreeName(row.url(), row.originalName, stem, extension, folderOf(row.path));
        store::Screenshot renamed = row;
        renamed.path = target.toLocalFile();
        renamed.currentName = target.fileName();
        renamed.status = store::ScreenshotStatus::named;
        renamed.namerKind = u"manual"_s;
        renamed.processedAt = now();
        const store::Screenshot recorded =
            m_store->recordRename(renamed, row.currentName, renamed.currentName, now(),
                                  store::RenameSource::manual, std::nullopt, std::nullopt);
        publish(PipelineEvent::updated(recorded));
        return recorded;
    });
}

QFuture<store::Screenshot> Pipeline::renameAgain(qint64 screenshotId)
{
    return runGated<store::Screenshot>([this, screenshotId] {
        const store::Screenshot row = loadVerified(screenshotId);
        // The stem is composed for the capture's creation date, not today's, and a variation is
        // asked for. An empty stem stays empty here so that it can be refused below.
        const Naming naming =
            nameFile(row.url(), readFile(row.url()), true, row.createdAt, EmptyStem::keepEmpty);
        if (naming.stem.isEmpty())
            throw PipelineError::emptyName();

        store::Screenshot renamed = row;
        RowNaming::of(naming).fill(renamed);
        const QUrl target = moveToFreeName(row.url(), row.originalName, naming.stem, pathExtension(row.path),
                                           folderOf(row.path));
        renamed.path = target.toLocalFile();
        renamed.currentName = target.fileName();
        renamed.processedAt = now();

        // Settings are read only now, after the slow reading and naming, so a change made
        // meanwhile decides whether flagged text is indexed.
        const QString indexText = indexedText(naming.text.fullText, renamed.sensitiveKinds, settings());
        const store::Screenshot recorded =
            m_store->recordRename(renamed, row.currentName, renamed.currentName, now(),
                                  store::RenameSource::manual, std::nullopt, indexText);
        if (naming.text.cut)
            readRestLater(*recorded.id);
        publish(PipelineEvent::updated(recorded));
        return recorded;
    });
}

QFuture<void> Pipeline::warmUpRecognizer()
{
    return runGated<void>([] { namer::warmUpRecognizer(); });
}

QFuture<void> Pipeline::trash(qint64 screenshotId)
{
    return runGated<void>([this, screenshotId] {
        // Does not go through loadVerified, whose hash comparison would refuse an edited
        // screenshot; isRecordedFile accepts one by its birth time.
        const std::optional<store::Screenshot> row = m_store->screenshotById(screenshotId);
        if (!row)
            throw PipelineError::unknownScreenshot(screenshotId);
        if (!QFileInfo::exists(row->path))
            throw PipelineError::fileMissing(row->path);
        // Taken up once without following a link: a link, a FIFO or a device
        // now holding the name is not the screenshot.
        const std::optional<platform::RegularFile> file = platform::RegularFile::open(row->path);
        // The file stays open through the checks below: isRecordedFile goes by path, and stillAt,
        // evaluated after it, confirms that the path still holds the file opened here.
        if (!file)
            throw PipelineError::fileChanged(row->path);
        // The name may have been given to another file since; that one is not ours to trash.
        if (!isRecordedFile(*row) || !file->stillAt(row->path))
            throw PipelineError::fileChanged(row->path);
        if (!m_trasher)
            throw std::logic_error("no trash to move the file to");
        // The trasher throws on failure, so the row is marked missing only once the file has gone.
        m_trasher(row->url());
        m_store->markMissing(row->path);
        // This copy was loaded before the marking, so the event needs its status set by hand.
        store::Screenshot trashed = *row;
        trashed.status = store::ScreenshotStatus::missing;
        publish(PipelineEvent::updated(trashed));
    });
}

store::Screenshot Pipeline::loadVerified(qint64 screenshotId)
{
    const std::optional<store::Screenshot> row = m_store->screenshotById(screenshotId);
    if (!row)
        throw PipelineError::unknownScreenshot(screenshotId);
    if (!QFileInfo::exists(row->path))
        throw PipelineError::fileMissing(row->path);
    // Strict on content: a file edited since it was recorded is refused, even under the same name.
    if (FileOps::contentHash(row->url()) != row->contentHash)
        throw PipelineError::fileChanged(row->path);
    return *row;
}

store::Screenshot Pipeline::performUndo(const store::Screenshot &row)
{
    // The original name is outside text (a row or an attribute may hold
    // anything): it names one file in the target folder, never a path.
    const std::optional<QString> originalName = FileOps::safeFileName(row.originalName);
    if (!originalName)
        throw PipelineError::emptyName();
    const QUrl current = row.url();
    // A recorded original directory means the file returns there; without one it is renamed where
    // it lies.
    const QUrl targetFolder =
        row.originalDirectory ? QUrl::fromLocalFile(*row.originalDirectory) : folderOf(row.path);

    // Must come before the move, while `current` still names the file.
    if (const std::optional<QString> tag = FileOps::finderTagName(row.category))
        FileOps::removeTags(*tag, current);

    // The extension comes from the present path: original "IMG.jpeg" on a file now ending in "png"
    // goes back as "IMG.png", or another free name if that is taken.
    const QUrl target = moveToFreeName(current, row.originalName, withoutExtension(*originalName),
                                       pathExtension(row.path), targetFolder);
    store::Screenshot reverted = row;
    reverted.path = target.toLocalFile();
    reverted.currentName = target.fileName();
    reverted.status = store::ScreenshotStatus::reverted;
    // Cleared because the file is back in that folder; a further undo then stays where the file
    // is.
    reverted.originalDirectory = std::nullopt;
    reverted.processedAt = now();
    return m_store->recordRename(reverted, row.currentName, reverted.currentName, now(),
                                 store::RenameSource::undo, std::nullopt, std::nullopt);
}

} // namespace pipeline
