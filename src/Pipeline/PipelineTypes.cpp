/*
 * Builds the event and error values that report how handling a file ended, and times the stages of
 * that handling. The factory functions fill in only the fields that belong to their kind and leave
 * the rest at the defaults. An event for a file that waits for writes can later be passed to
 * foldersStillRefusing, which checks the disk afresh rather than trusting what the event recorded.
 * The stage clock is separate from the events: marks and added durations gather in one list, which
 * the summary turns into a line of text.
 */
#include "Pipeline/PipelineTypes.h"

#include "Platform/FolderAccess.h"
#include "Platform/RawText.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace pipeline {

namespace {
// Indexed by the numeric value of SkipReason, so the order must match the enumerators: tooOld is 3
// and picks the fourth text. A new reason needs its text at the same position.
const QString kSkipReasonTexts[] = {QStringLiteral("gone"),          QStringLiteral("alreadyKnown"),
                                    QStringLiteral("notScreenshot"), QStringLiteral("tooOld"),
                                    QStringLiteral("neverSettled"),  QStringLiteral("movedOutside")};

qint64 wholeMilliseconds(StageClock::Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}
} // namespace

QString toString(SkipReason reason)
{
    return kSkipReasonTexts[static_cast<int>(reason)];
}

std::optional<SkipReason> skipReasonFromString(const QString &raw)
{
    return platform::fromRawText<SkipReason>(kSkipReasonTexts, raw);
}

PipelineEvent PipelineEvent::renamed(store::Screenshot screenshot)
{
    PipelineEvent event;
    event.kind = Kind::renamed;
    event.screenshot = std::move(screenshot);
    return event;
}

PipelineEvent PipelineEvent::skipped(QString path, SkipReason reason)
{
    PipelineEvent event;
    event.kind = Kind::skipped;
    event.path = std::move(path);
    event.reason = reason;
    return event;
}

PipelineEvent PipelineEvent::failed(QString path, QString message)
{
    PipelineEvent event;
    event.kind = Kind::failed;
    event.path = std::move(path);
    event.message = std::move(message);
    return event;
}

PipelineEvent PipelineEvent::undone(store::Screenshot screenshot)
{
    // Borrows renamed() to store the row, then overwrites the kind.
    PipelineEvent event = renamed(std::move(screenshot));
    event.kind = Kind::undone;
    return event;
}

PipelineEvent PipelineEvent::updated(store::Screenshot screenshot)
{
    PipelineEvent event = renamed(std::move(screenshot));
    event.kind = Kind::updated;
    return event;
}

QStringList foldersStillRefusing(const PipelineEvent &event)
{
    QStringList refusing;
    for (const QString &folder : event.unwritableFolders)
        if (!platform::takesWrites(folder))
            refusing.append(folder);
    if (!event.fullFolder.isEmpty() && !refusing.contains(event.fullFolder)) {
        struct statvfs disk {};
        // A failed statvfs counts as no room, so the folder stays listed. Free space is the blocks
        // open to unprivileged users times the fragment size: 1000 blocks of 4096 bytes satisfy a
        // need of 4096000 bytes, but not one byte more. Widening both factors first keeps the
        // product in 64 bits.
        const bool room = ::statvfs(QFile::encodeName(event.fullFolder).constData(), &disk) == 0 &&
                          static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize) >=
                              event.spaceNeeded;
        if (!room)
            refusing.append(event.fullFolder);
    }
    if (!event.blockingPath.isEmpty()) {
        struct stat st {};
        const QString folder = QFileInfo(event.blockingPath).absolutePath();
        // lstat doesn't follow links, so a symlink counts as blocking even if its target is gone
        // or is a directory. What gets listed is the parent folder, not the blocking path itself.
        if (::lstat(QFile::encodeName(event.blockingPath).constData(), &st) == 0 && !S_ISDIR(st.st_mode) &&
            !refusing.contains(folder))
            refusing.append(folder);
    }
    return refusing;
}

QString PipelineEvent::logWord() const
{
    switch (kind) {
    case Kind::renamed:
        return QStringLiteral("renamed");
    case Kind::skipped:
        return QStringLiteral("skipped:") + toString(reason);
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::undone:
        return QStringLiteral("undone");
    case Kind::updated:
        return QStringLiteral("updated");
    }
    return {};
}

PipelineError::PipelineError(Kind kind, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind)
{
}

PipelineError PipelineError::unknownScreenshot(qint64 id)
{
    return {Kind::unknownScreenshot, QStringLiteral("No screenshot with id ") + QString::number(id)};
}

PipelineError PipelineError::fileMissing(const QString &path)
{
    return {Kind::fileMissing, QStringLiteral("The file is no longer at ") + path};
}

PipelineError PipelineError::fileChanged(const QString &path)
{
    return {Kind::fileChanged,
            QStringLiteral("The file at ") + path + QStringLiteral(" has changed since Plimvale renamed it")};
}

PipelineError PipelineError::emptyName()
{
    return {Kind::emptyName, QStringLiteral("The name can't be empty")};
}

// Relies on the members' declaration order: m_now must be set before m_start calls it, and m_last
// copies m_start.
StageClock::StageClock(std::function<Clock::time_point()> now)
    : m_now(std::move(now)), m_start(m_now()), m_last(m_start)
{
}

void StageClock::mark(const QString &stage)
{
    const auto now = m_now();
    // A stage lasts from the previous mark, or from construction for the first one, so mark()
    // belongs at the end of a stage.
    m_stages.append({stage, now - m_last});
    m_last = now;
}

void StageClock::add(const QString &stage, Clock::duration duration)
{
    m_stages.append({stage, duration});
    // Moving the start back adds the duration to the total; m_last stays, so the next mark is
    // unaffected. With 503 ms added and 20 ms run since construction, the total is 523 ms.
    m_start -= duration;
}

QString StageClock::summary() const
{
    QStringList parts;
    // Each figure is truncated by itself, so the stages may add up to less than the total: two of
    // 1.6 ms print as 1 and 1, with a total of 3. Time since the last mark appears only in the
    // total.
    for (const auto &[name, duration] : m_stages)
        parts.append(name + QLatin1Char('=') + QString::number(wholeMilliseconds(duration)) +
                     QStringLiteral("ms"));
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" total=") +
           QString::number(wholeMilliseconds(m_now() - m_start)) + QStringLiteral("ms");
}

} // namespace pipeline
