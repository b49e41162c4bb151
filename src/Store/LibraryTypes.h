#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace store {

// Which screenshots a library list or count selects. Hidden rows (missing,
// skipped) are never selected.
class LibraryFilter {
public:
    enum class Kind { all, today, flagged, category, folder };

    static LibraryFilter all() { return LibraryFilter(Kind::all, {}, 0); }
    // Created at or after the start of the current day.
    static LibraryFilter today() { return LibraryFilter(Kind::today, {}, 0); }
    // With at least one sensitive finding.
    static LibraryFilter flagged() { return LibraryFilter(Kind::flagged, {}, 0); }
    static LibraryFilter category(const QString &name) { return LibraryFilter(Kind::category, name, 0); }
    static LibraryFilter folder(qint64 id) { return LibraryFilter(Kind::folder, {}, id); }

    Kind kind() const { return m_kind; }
    // The category name of `category`; empty for the other kinds.
    const QString &categoryName() const { return m_categoryName; }
    // The folder id of `folder`; 0 for the other kinds.
    qint64 folderId() const { return m_folderId; }

    friend bool operator==(const LibraryFilter &, const LibraryFilter &) = default;

private:
    LibraryFilter(Kind kind, QString name, qint64 folderId)
        : m_kind(kind), m_categoryName(std::move(name)), m_folderId(folderId)
    {
    }

    Kind m_kind;
    QString m_categoryName;
    qint64 m_folderId;
};

inline size_t qHash(const LibraryFilter &filter, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(filter.kind()), filter.categoryName(), filter.folderId());
}

// The library's counts of visible screenshots, from one snapshot.
struct LibraryCounts {
    int all = 0;
    int today = 0;
    int flagged = 0;
    // Only categories with at least one visible screenshot appear.
    QHash<QString, int> categories;

    friend bool operator==(const LibraryCounts &, const LibraryCounts &) = default;
};

} // namespace store

template <> struct std::hash<store::LibraryFilter> {
    size_t operator()(const store::LibraryFilter &filter) const noexcept { return qHash(filter); }
};
