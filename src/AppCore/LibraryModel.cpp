#include "AppCore/LibraryModel.h"

#include "Pipeline/FileOps.h"
#include "Platform/Log.h"
#include "Platform/Parts.h"
#include "Store/Store.h"
#include "Watcher/FileSettler.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <exception>

namespace appcore {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

std::optional<store::LibraryFilter> filterOf(const LibrarySection &section)
{
    switch (section.kind()) {
    case LibrarySection::Kind::all:
        return store::LibraryFilter::all();
    case LibrarySection::Kind::today:
        return store::LibraryFilter::today();
    case LibrarySection::Kind::flagged:
        return store::LibraryFilter::flagged();
    case LibrarySection::Kind::category:
        return store::LibraryFilter::category(section.categoryName());
    case LibrarySection::Kind::folder:
        return store::LibraryFilter::folder(section.folderId());
    case LibrarySection::Kind::cleanup:
    case LibrarySection::Kind::batch:
    case LibrarySection::Kind::settings:
        break;
    }
    return std::nullopt;
}

// Its file is still there and was last used (or, never used, created) before the cutoff.
bool isCleanupCandidate(const store::Screenshot &s, const QDateTime &cutoff)
{
    if (!QFileInfo::exists(s.path))
        return false;
    return pipeline::FileOps::lastUsedDate(s.url()).value_or(s.createdAt) < cutoff;
}

} // namespace

QList<ScreenshotDayGroup> dayGroups(const QList<store::Screenshot> &screenshots, const QDateTime &now,
                                    const QTimeZone &zone, const QLocale &locale)
{
    return dayGroups(screenshots, &store::Screenshot::createdAt, now, zone, locale);
}

LibraryModel::LibraryModel(std::shared_ptr<store::Store> store, Clock now, QTimeZone zone, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_now(std::move(now)), m_zone(std::move(zone)),
      m_search(new SearchModel(m_store, searchLimit, this)), m_settingsPage(QStringLiteral("general"))
{
}

LibraryModel::~LibraryModel() = default;

template <class T> void LibraryModel::assign(T &field, T value, void (LibraryModel::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void LibraryModel::setSection(const LibrarySection &section)
{
    if (section == m_section)
        return;
    m_section = section;
    Q_EMIT sectionChanged();
    qCInfo(platform::log::ui(), "section → %s", qUtf8Printable(section.sectionTitle()));
    reload();
}

void LibraryModel::setSelection(std::optional<qint64> selection)
{
    assign(m_selection, selection, &LibraryModel::selectionChanged);
}

void LibraryModel::setShowInspector(bool show)
{
    assign(m_showInspector, show, &LibraryModel::showInspectorChanged);
}

void LibraryModel::setSettingsPage(const QString &page)
{
    if (page == m_settingsPage)
        return;
    m_settingsPage = page;
    Q_EMIT settingsPageChanged();
    qCInfo(platform::log::ui(), "settings page → %s", qUtf8Printable(page));
}

void LibraryModel::setLargeThumbnails(bool large)
{
    assign(m_largeThumbnails, large, &LibraryModel::largeThumbnailsChanged);
}

QList<store::Screenshot> LibraryModel::list(const store::LibraryFilter &filter) const
{
    try {
        return m_store->libraryScreenshots(filter, m_zone, m_now(), listLimit);
    } catch (const std::exception &) {
        // An error empties the list rather than leaving stale rows.
        return {};
    }
}

void LibraryModel::reload()
{
    if (!m_store)
        return;

    // The counts are read on a thread of their own while this one reads the
    // list: each is one read of its own anyway, and together they take the
    // time of the longer one. Both are published here, counts first.
    const std::optional<store::LibraryFilter> filter = filterOf(m_section);
    const bool cleanup = m_section.kind() == LibrarySection::Kind::cleanup;
    QList<store::Screenshot> items;
    std::optional<QList<store::Screenshot>> candidates;
    store::LibraryCounts counts;
    platform::runInParts(2, [&, now = m_now()](int part) {
        if (part == 1) {
            try {
                counts = m_store->libraryCounts(m_zone, now);
            } catch (const std::exception &) {
                // An error leaves the counts empty.
            }
        } else if (filter) {
            items = list(*filter);
        } else if (cleanup) {
            candidates = readCleanupCandidates();
        }
    });
    assign(m_counts, std::move(counts), &LibraryModel::countsChanged);

    if (filter)
        assign(m_items, std::move(items), &LibraryModel::itemsChanged);
    else if (cleanup)
        showCleanupCandidates(std::move(candidates));
    else
        assign(m_items, QList<store::Screenshot>(), &LibraryModel::itemsChanged);

    const QList<store::Screenshot> visible = visibleItems();
    if (m_selection && std::any_of(visible.begin(), visible.end(),
                                   [&](const store::Screenshot &s) { return s.id == m_selection; }))
        return;
    setSelection(visible.isEmpty() ? std::nullopt : visible.first().id);
}

QList<store::Screenshot> LibraryModel::visibleItems() const
{
    if (m_search->isActive())
        return m_search->results();
    if (m_section.kind() == LibrarySection::Kind::cleanup)
        return m_cleanupCandidates;
    return m_items;
}

std::optional<store::Screenshot> LibraryModel::selectedScreenshot() const
{
    if (!m_selection)
        return std::nullopt;
    const QList<store::Screenshot> visible = visibleItems();
    const auto found = std::find_if(visible.begin(), visible.end(),
                                    [&](const store::Screenshot &s) { return s.id == m_selection; });
    if (found == visible.end())
        return std::nullopt;
    return *found;
}

QString LibraryModel::recognizedText(const store::Screenshot &screenshot) const
{
    if (!screenshot.id || !m_store)
        return QString();
    try {
        return m_store->recognizedTextFor(*screenshot.id).value_or(QString());
    } catch (const std::exception &) {
        return QString();
    }
}

QList<ScreenshotDayGroup> LibraryModel::dayGroups() const
{
    return appcore::dayGroups(visibleItems(), m_now(), m_zone);
}

void LibraryModel::setCleanupKeep(const QSet<qint64> &keep)
{
    assign(m_cleanupKeep, keep, &LibraryModel::cleanupKeepChanged);
}

void LibraryModel::reloadCleanup()
{
    if (!m_store)
        return;
    showCleanupCandidates(readCleanupCandidates());
}

std::optional<QList<store::Screenshot>> LibraryModel::readCleanupCandidates() const
{
    try {
        return findCleanupCandidates(*m_store, m_now());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void LibraryModel::showCleanupCandidates(std::optional<QList<store::Screenshot>> candidates)
{
    if (!candidates) {
        // Nothing to offer, but the user's kept screenshots stay kept: forgetting
        // them here would put them all in the selection after the next rebuild.
        assign(m_cleanupCandidates, QList<store::Screenshot>(), &LibraryModel::cleanupCandidatesChanged);
        return;
    }
    QSet<qint64> stillCandidates;
    for (const store::Screenshot &s : *candidates)
        if (s.id)
            stillCandidates.insert(*s.id);
    assign(m_cleanupCandidates, std::move(*candidates), &LibraryModel::cleanupCandidatesChanged);
    setCleanupKeep(QSet<qint64>(m_cleanupKeep).intersect(stillCandidates));
}

QList<store::Screenshot> LibraryModel::cleanupSelection() const
{
    QList<store::Screenshot> selection;
    for (const store::Screenshot &s : m_cleanupCandidates)
        if (!m_cleanupKeep.contains(s.id.value_or(-1)))
            selection.append(s);
    return selection;
}

qint64 LibraryModel::cleanupSelectionSize() const
{
    qint64 total = 0;
    for (const store::Screenshot &s : cleanupSelection())
        total += watcher::FileSettler::fileSize(s.url()).value_or(0);
    return total;
}

void LibraryModel::toggleKeep(const store::Screenshot &screenshot)
{
    if (!screenshot.id)
        return;
    QSet<qint64> keep = m_cleanupKeep;
    if (!keep.remove(*screenshot.id))
        keep.insert(*screenshot.id);
    setCleanupKeep(keep);
}

QList<store::Screenshot> LibraryModel::cleanupCandidatesOlderThan(const QList<store::Screenshot> &screenshots,
                                                                  int days, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-qint64(days) * kSecondsPerDay);
    QList<store::Screenshot> candidates;
    for (const store::Screenshot &s : screenshots)
        if (isCleanupCandidate(s, cutoff))
            candidates.append(s);
    return candidates;
}

QList<store::Screenshot> LibraryModel::findCleanupCandidates(const store::Store &store, const QDateTime &now)
{
    // A screenshot created before the cutoff qualifies unless it was used
    // since, so one walk from the oldest, however large the library, stops
    // once the list is full.
    const QDateTime cutoff = now.addSecs(-qint64(cleanupDays) * kSecondsPerDay);
    // When a folder cannot be found, none of its files can: a library whose
    // files went with their folder (a deleted folder, an unplugged drive)
    // costs one look-up per folder, not one per file.
    const auto goneFolder = [](const QString &folder) { return !QFileInfo::exists(folder); };
    QList<store::Screenshot> candidates = store.screenshotsCreatedBefore(
        cutoff, listLimit, [&](const store::Screenshot &s) { return isCleanupCandidate(s, cutoff); },
        goneFolder);
    // A newer one qualifies only through a last use before the cutoff (a file
    // copied with its dates), so the few created since need one look at that
    // date each, and no existence test unless it qualifies.
    if (candidates.size() < listLimit) {
        const QList<store::Screenshot> recent = store.screenshotsCreatedSince(
            cutoff, listLimit - int(candidates.size()),
            [&](const store::Screenshot &s) {
                const std::optional<QDateTime> used = pipeline::FileOps::lastUsedDate(s.url());
                return used && *used < cutoff && QFileInfo::exists(s.path);
            },
            goneFolder);
        candidates.append(recent);
    }
    std::reverse(candidates.begin(), candidates.end()); // newest first, as the other lists
    return candidates;
}

} // namespace appcore
