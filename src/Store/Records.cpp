/*
 * Converts the enumerations to and from their raw texts and defines when two records are equal.
 * Both directions of a conversion use one table per enumeration, so a text written by toString()
 * reads back as the same case. Record comparison treats texts as equal when they differ only in
 * Unicode composition, while numbers, dates, enumerations and bytes must match exactly.
 */
#include "Store/Records.h"

#include <array>

namespace store {

namespace {

// One table of raw texts per enumeration, indexed by the case's value.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<const char16_t *, N> &raws, const QString &raw)
{
    // The index of the matching text becomes the case, so "named" in the status table gives the
    // case with value 1. The match is exact, including letter case, and an unknown or empty text
    // gives none.
    for (std::size_t i = 0; i < N; ++i) {
        if (raw == QStringView(raws[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

// The position of a text must equal the value of its case. Reordering a table or its enumeration
// alone would change the meaning of texts already stored.
constexpr std::array<const char16_t *, 7> statusRaws{u"pending", u"named",    u"fallbackNamed", u"skipped",
                                                     u"failed",  u"reverted", u"missing"};
constexpr std::array<const char16_t *, 5> sourceRaws{u"auto", u"undo", u"manual", u"batch", u"reconcile"};
constexpr std::array<const char16_t *, 3> jobKindRaws{u"autoRename", u"batch", u"renameAgain"};
constexpr std::array<const char16_t *, 4> jobStateRaws{u"queued", u"running", u"done", u"failed"};

} // namespace

QString toString(ScreenshotStatus status)
{
    // The index is not checked, so the value must be one of the declared cases; the same holds for
    // the other toString() functions.
    return QString::fromUtf16(statusRaws[static_cast<std::size_t>(status)]);
}
std::optional<ScreenshotStatus> screenshotStatusFromString(const QString &raw)
{
    return fromRaw<ScreenshotStatus>(statusRaws, raw);
}
const QList<ScreenshotStatus> &allScreenshotStatuses()
{
    // Built on the first call; later calls return a reference to the same list.
    static const QList<ScreenshotStatus> all{ScreenshotStatus::pending,       ScreenshotStatus::named,
                                             ScreenshotStatus::fallbackNamed, ScreenshotStatus::skipped,
                                             ScreenshotStatus::failed,        ScreenshotStatus::reverted,
                                             ScreenshotStatus::missing};
    return all;
}

QString toString(RenameSource source)
{
    return QString::fromUtf16(sourceRaws[static_cast<std::size_t>(source)]);
}
std::optional<RenameSource> renameSourceFromString(const QString &raw)
{
    return fromRaw<RenameSource>(sourceRaws, raw);
}

QString toString(JobKind kind)
{
    return QString::fromUtf16(jobKindRaws[static_cast<std::size_t>(kind)]);
}
std::optional<JobKind> jobKindFromString(const QString &raw)
{
    return fromRaw<JobKind>(jobKindRaws, raw);
}

QString toString(JobState state)
{
    return QString::fromUtf16(jobStateRaws[static_cast<std::size_t>(state)]);
}
std::optional<JobState> jobStateFromString(const QString &raw)
{
    return fromRaw<JobState>(jobStateRaws, raw);
}

// Identical strings return early, which avoids normalizing in the common case. Otherwise both are
// compared in composed form: "é" as one code point equals "e" followed by a combining acute
// accent.
bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Here both are set or both are absent, and two absent texts are equal. An absent text and an
    // empty one differ, as the check above has returned.
    return !a || sameText(*a, *b);
}

// A field added to the record must be added here too, or records differing only in it would
// compare equal.
bool operator==(const Screenshot &a, const Screenshot &b)
{
    return a.id == b.id && a.folderId == b.folderId && sameText(a.path, b.path) &&
           sameText(a.originalName, b.originalName) && sameText(a.currentName, b.currentName) &&
           a.createdAt == b.createdAt && a.processedAt == b.processedAt && a.width == b.width &&
           a.height == b.height && sameText(a.category, b.category) && sameText(a.app, b.app) &&
           sameText(a.tags, b.tags) && sameText(a.sensitiveKinds, b.sensitiveKinds) &&
           sameText(a.namerKind, b.namerKind) && a.status == b.status &&
           sameText(a.contentHash, b.contentHash) && sameText(a.originalDirectory, b.originalDirectory);
}

bool operator==(const RenameLogEntry &a, const RenameLogEntry &b)
{
    return a.id == b.id && a.screenshotId == b.screenshotId && sameText(a.fromName, b.fromName) &&
           sameText(a.toName, b.toName) && a.at == b.at && a.source == b.source &&
           sameText(a.batchId, b.batchId);
}

// The bookmarks are compared as they are, since sameText() applies to text and not to bytes.
bool operator==(const WatchedFolder &a, const WatchedFolder &b)
{
    return a.id == b.id && sameText(a.path, b.path) && a.bookmark == b.bookmark &&
           a.allImages == b.allImages && a.autoFile == b.autoFile &&
           a.destinationBookmark == b.destinationBookmark && a.addedAt == b.addedAt;
}

bool operator==(const Job &a, const Job &b)
{
    return a.id == b.id && a.screenshotId == b.screenshotId && sameText(a.path, b.path) &&
           sameText(a.plannedPath, b.plannedPath) && a.kind == b.kind && a.state == b.state &&
           a.attempts == b.attempts && sameText(a.error, b.error) && a.createdAt == b.createdAt &&
           a.updatedAt == b.updatedAt;
}

} // namespace store
