#pragma once

#include "AppCore/DayGroup.h"
#include "AppCore/LibrarySection.h"
#include "AppCore/SearchModel.h"
#include "Store/LibraryTypes.h"
#include "Store/Records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class Store;
}

namespace appcore {

// The screenshots of a day, as the library window groups them.
using ScreenshotDayGroup = DayGroup<store::Screenshot>;

// Groups screenshots by the day of their createdAt in `zone`.
QList<ScreenshotDayGroup> dayGroups(const QList<store::Screenshot> &screenshots, const QDateTime &now,
                                    const QTimeZone &zone, const QLocale &locale = QLocale());

// The model of the library window: the section on show with its screenshots,
// the library's counts, its own search, the selection, a few display choices
// and the cleanup list. Everything it shows comes from store queries; it never
// changes a file or a row. Lives on the main thread. Each property notifies
// only when its value really changes; `now` and the zone decide every date.
// AppState replaces its store-less model once, when the library opens: views
// that hold AppState::library() rebind on AppState::libraryChanged; the old
// model is deleted only after that signal was delivered.
class LibraryModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(appcore::LibrarySection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QList<store::Screenshot> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(store::LibraryCounts counts READ counts NOTIFY countsChanged)
    Q_PROPERTY(std::optional<qint64> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool showInspector READ showInspector WRITE setShowInspector NOTIFY showInspectorChanged)
    Q_PROPERTY(QString settingsPage READ settingsPage WRITE setSettingsPage NOTIFY settingsPageChanged)
    Q_PROPERTY(
        bool largeThumbnails READ largeThumbnails WRITE setLargeThumbnails NOTIFY largeThumbnailsChanged)
    Q_PROPERTY(
        QList<store::Screenshot> cleanupCandidates READ cleanupCandidates NOTIFY cleanupCandidatesChanged)
    Q_PROPERTY(QSet<qint64> cleanupKeep READ cleanupKeep WRITE setCleanupKeep NOTIFY cleanupKeepChanged)

public:
    using Clock = std::function<QDateTime()>;

    // At most this many screenshots in a section's list and in the cleanup list.
    static constexpr int listLimit = 5000;
    // At most this many results of the library's search.
    static constexpr int searchLimit = 500;
    // A screenshot not opened for this many days (of 86400 s) is offered for cleanup.
    static constexpr int cleanupDays = 30;

    static QDateTime systemClock() { return QDateTime::currentDateTime(); }

    // Nothing is read from the store until reload. Without a store the model
    // shows nothing.
    explicit LibraryModel(std::shared_ptr<store::Store> store, Clock now = &systemClock,
                          QTimeZone zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    ~LibraryModel() override;

    const std::shared_ptr<store::Store> &store() const { return m_store; }
    SearchModel *search() const { return m_search; }

    const LibrarySection &section() const { return m_section; }
    // A different section is logged and reloaded; the same one does nothing.
    void setSection(const LibrarySection &section);
    const QList<store::Screenshot> &items() const { return m_items; }
    const store::LibraryCounts &counts() const { return m_counts; }
    std::optional<qint64> selection() const { return m_selection; }
    void setSelection(std::optional<qint64> selection);
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);
    const QString &settingsPage() const { return m_settingsPage; }
    // A different page is logged.
    void setSettingsPage(const QString &page);
    bool largeThumbnails() const { return m_largeThumbnails; }
    void setLargeThumbnails(bool large);

    // Reads the counts and the section's list (the cleanup list in the cleanup
    // section), then keeps the selection when it is still visible, else selects
    // the first visible screenshot. A store error gives empty values.
    void reload();
    // The search's results while it is active, else the cleanup list in the
    // cleanup section, else the section's list.
    QList<store::Screenshot> visibleItems() const;
    std::optional<store::Screenshot> selectedScreenshot() const;
    // The stored recognized text; empty without one, without a store or on error.
    QString recognizedText(const store::Screenshot &screenshot) const;
    QList<ScreenshotDayGroup> dayGroups() const;

    // --- Cleanup ---
    const QList<store::Screenshot> &cleanupCandidates() const { return m_cleanupCandidates; }
    const QSet<qint64> &cleanupKeep() const { return m_cleanupKeep; }
    void setCleanupKeep(const QSet<qint64> &keep);
    // Rebuilds the cleanup list from the whole library and forgets kept ids
    // that are no longer candidates. A store error empties the list but keeps
    // the kept ids, so a passing error never turns them into a selection.
    void reloadCleanup();
    // The candidates not kept, in order (a record without an id is never kept).
    QList<store::Screenshot> cleanupSelection() const;
    // The bytes of the selection's files; a file whose size cannot be read counts 0.
    qint64 cleanupSelectionSize() const;
    // Keeps the screenshot out of the selection, or puts it back.
    void toggleKeep(const store::Screenshot &screenshot);

    // Those of `screenshots` whose file exists and whose last-used date (else
    // createdAt) is strictly before `now` minus `days` × 86400 s; order kept.
    static QList<store::Screenshot> cleanupCandidatesOlderThan(const QList<store::Screenshot> &screenshots,
                                                               int days, const QDateTime &now);
    // The cleanup candidates of the whole library as of `now`, looked for among
    // the screenshots created before the cutoff, oldest first; the oldest
    // listLimit of them, newest first. Throws the store's errors.
    static QList<store::Screenshot> findCleanupCandidates(const store::Store &store, const QDateTime &now);

Q_SIGNALS:
    void sectionChanged();
    void itemsChanged();
    void countsChanged();
    void selectionChanged();
    void showInspectorChanged();
    void settingsPageChanged();
    void largeThumbnailsChanged();
    void cleanupCandidatesChanged();
    void cleanupKeepChanged();

private:
    template <class T> void assign(T &field, T value, void (LibraryModel::*changed)());
    QList<store::Screenshot> list(const store::LibraryFilter &filter) const;
    // The cleanup list as of now; none when the store fails.
    std::optional<QList<store::Screenshot>> readCleanupCandidates() const;
    void showCleanupCandidates(std::optional<QList<store::Screenshot>> candidates);

    std::shared_ptr<store::Store> m_store;
    Clock m_now;
    QTimeZone m_zone;
    SearchModel *m_search;

    LibrarySection m_section;
    QList<store::Screenshot> m_items;
    store::LibraryCounts m_counts;
    std::optional<qint64> m_selection;
    bool m_showInspector = true;
    QString m_settingsPage;
    bool m_largeThumbnails = true;
    QList<store::Screenshot> m_cleanupCandidates;
    QSet<qint64> m_cleanupKeep;
};

} // namespace appcore
