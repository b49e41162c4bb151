#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The four records of the library database, one per table, and the
// enumerations stored in their text columns. Records are plain values: they
// hold no reference to the database and refer to one another only by id.
namespace store {

enum class ScreenshotStatus { pending, named, fallbackNamed, skipped, failed, reverted, missing };
QString toString(ScreenshotStatus status);
std::optional<ScreenshotStatus> screenshotStatusFromString(const QString &raw);
// Every case, in declaration order.
const QList<ScreenshotStatus> &allScreenshotStatuses();

enum class RenameSource { automatic, undo, manual, batch, reconcile };
// The raw texts are the case names; `automatic` stands for "auto", a C++ keyword.
QString toString(RenameSource source);
std::optional<RenameSource> renameSourceFromString(const QString &raw);

enum class JobKind { autoRename, batch, renameAgain };
QString toString(JobKind kind);
std::optional<JobKind> jobKindFromString(const QString &raw);

enum class JobState { queued, running, done, failed };
QString toString(JobState state);
std::optional<JobState> jobStateFromString(const QString &raw);

// Text equality as the records compare texts: canonically equivalent texts
// (for example a precomposed and a decomposed é) are equal.
bool sameText(const QString &a, const QString &b);
bool sameText(const std::optional<QString> &a, const std::optional<QString> &b);

struct Screenshot {
    static constexpr const char *tableName = "screenshot";

    std::optional<qint64> id;
    std::optional<qint64> folderId;
    QString path;
    QString originalName;
    QString currentName;
    QDateTime createdAt;
    std::optional<QDateTime> processedAt;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QString> category;
    std::optional<QString> app;
    QString tags;
    QString sensitiveKinds;
    std::optional<QString> namerKind;
    ScreenshotStatus status = ScreenshotStatus::pending;
    QString contentHash;
    std::optional<QString> originalDirectory;

    // The file URL of `path`; derived, never stored.
    QUrl url() const { return QUrl::fromLocalFile(path); }

    friend bool operator==(const Screenshot &a, const Screenshot &b);
};

struct RenameLogEntry {
    static constexpr const char *tableName = "rename_log";

    std::optional<qint64> id;
    qint64 screenshotId = 0;
    QString fromName;
    QString toName;
    QDateTime at;
    RenameSource source = RenameSource::automatic;
    std::optional<QString> batchId;

    friend bool operator==(const RenameLogEntry &a, const RenameLogEntry &b);
};

struct WatchedFolder {
    static constexpr const char *tableName = "watched_folder";

    std::optional<qint64> id;
    QString path;
    std::optional<QByteArray> bookmark;
    bool allImages = false;
    bool autoFile = false;
    std::optional<QByteArray> destinationBookmark;
    QDateTime addedAt;

    friend bool operator==(const WatchedFolder &a, const WatchedFolder &b);
};

struct Job {
    static constexpr const char *tableName = "job";

    std::optional<qint64> id;
    std::optional<qint64> screenshotId;
    QString path;
    std::optional<QString> plannedPath;
    JobKind kind = JobKind::autoRename;
    JobState state = JobState::queued;
    int attempts = 0;
    std::optional<QString> error;
    QDateTime createdAt;
    QDateTime updatedAt;

    friend bool operator==(const Job &a, const Job &b);
};

} // namespace store
