#pragma once

#include "Namer/NameComposer.h"
#include "Store/Records.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pipeline {

// The user's naming and timing choices, copied into the pipeline.
struct PipelineSettings {
    // `template` in the settings; renamed because it is a C++ keyword.
    namer::NameTemplate nameTemplate = namer::NameTemplate::name;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    double maxAge = 0; // seconds
    std::chrono::milliseconds settleFor{500};
    std::chrono::milliseconds settleTimeout{20000};
    bool excludeFlaggedText = false;
    bool writeFinderTags = false;
    // The folders whose log already told how to have every new image named.
    QSet<qint64> foldersToldOfEveryImage;

    friend bool operator==(const PipelineSettings &, const PipelineSettings &) = default;
};

enum class SkipReason { gone, alreadyKnown, notScreenshot, tooOld, neverSettled, movedOutside };
QString toString(SkipReason reason);
std::optional<SkipReason> skipReasonFromString(const QString &raw);

// What every pipeline operation reports. `path` is the file's path as it was
// handed in (skipped, failed); `screenshot` the row as recorded (renamed,
// undone, updated).
struct PipelineEvent {
    enum class Kind { renamed, skipped, failed, undone, updated };

    Kind kind = Kind::failed;
    store::Screenshot screenshot;
    QString path;
    SkipReason reason = SkipReason::gone;
    QString message;
    // failed only: the file was not handled because the library could not be
    // written (busy, full or read-only); it is worth handling again once the
    // library takes writes.
    bool libraryUnwritable = false;
    // failed only: the file kept its name and place, and has no row, because
    // a folder it was to be renamed in, moved out of or filed into refused
    // the change (no permission, read-only); it is worth handling again once
    // the folder takes writes.
    bool folderUnwritable = false;
    // With libraryUnwritable or folderUnwritable: why, in words without a
    // path ("the disk is full", "Permission denied").
    QString unwritableReason;
    // With folderUnwritable: the folders that must take writes for the file
    // to be renamed (the one it is in, and the one it is filed into).
    QStringList unwritableFolders;
    // With folderUnwritable, a disk that was full: the folder whose disk must
    // have room again, and the bytes the file needs there.
    QString fullFolder;
    qint64 spaceNeeded = 0;
    // With folderUnwritable: a file (not a folder) that stands where a folder
    // was to be made; it must go first.
    QString blockingPath;
    // failed only: why, in words without a path, for the log.
    QString cause;
    // skipped only: with this file the log first told how to have every new
    // image in its folder named.
    bool toldOfEveryImage = false;

    static PipelineEvent renamed(store::Screenshot screenshot);
    static PipelineEvent skipped(QString path, SkipReason reason);
    static PipelineEvent failed(QString path, QString message);
    static PipelineEvent undone(store::Screenshot screenshot);
    static PipelineEvent updated(store::Screenshot screenshot);

    // The word of the log line: "renamed", "skipped:tooOld", "failed", ...
    QString logWord() const;

    friend bool operator==(const PipelineEvent &, const PipelineEvent &) = default;
};

// The folders of a file that waits for writes (folderUnwritable) that still
// refuse it: one that takes no writes, one whose disk still lacks the room
// the file needs, the one where a file still stands in a folder's place.
// Empty once the file is worth handling again.
QStringList foldersStillRefusing(const PipelineEvent &event);

// What the user-driven and batch operations throw. what() is the text the user sees.
class PipelineError : public std::runtime_error {
public:
    enum class Kind { unknownScreenshot, fileMissing, fileChanged, emptyName };

    static PipelineError unknownScreenshot(qint64 id);
    static PipelineError fileMissing(const QString &path);
    static PipelineError fileChanged(const QString &path);
    static PipelineError emptyName();

    Kind kind() const { return m_kind; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    PipelineError(Kind kind, const QString &description);
    Kind m_kind;
};

// The stage timings of one handled file, on the monotonic clock.
class StageClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit StageClock(std::function<Clock::time_point()> now = [] { return Clock::now(); });

    void mark(const QString &stage);
    // A stage that ran before this clock started (settling, off the queue);
    // it counts in the total too.
    void add(const QString &stage, Clock::duration duration);
    // "checks=2ms settle=503ms ... total=1981ms"; whole milliseconds, truncated.
    QString summary() const;

    const QList<std::pair<QString, Clock::duration>> &stages() const { return m_stages; }

private:
    std::function<Clock::time_point()> m_now;
    Clock::time_point m_start;
    Clock::time_point m_last;
    QList<std::pair<QString, Clock::duration>> m_stages;
};

} // namespace pipeline
