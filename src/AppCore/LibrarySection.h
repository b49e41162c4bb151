#pragma once

#include <QString>
#include <QStringList>

namespace appcore {

// A section of the library window's sidebar. Two sections are equal when they
// are the same case with equal payloads (a category's raw value, a folder id).
class LibrarySection {
public:
    enum class Kind { all, today, flagged, cleanup, category, folder, batch, settings };

    LibrarySection() = default; // all
    static LibrarySection all() { return LibrarySection(Kind::all); }
    static LibrarySection today() { return LibrarySection(Kind::today); }
    static LibrarySection flagged() { return LibrarySection(Kind::flagged); }
    static LibrarySection cleanup() { return LibrarySection(Kind::cleanup); }
    static LibrarySection category(const QString &name);
    static LibrarySection folder(qint64 id);
    static LibrarySection batch() { return LibrarySection(Kind::batch); }
    static LibrarySection settings() { return LibrarySection(Kind::settings); }

    Kind kind() const { return m_kind; }
    const QString &categoryName() const { return m_category; } // empty unless category
    qint64 folderId() const { return m_folderId; }             // 0 unless folder

    QString sectionTitle() const;
    // Whether the section shows the day-grouped grid of screenshots (the list
    // sections); cleanup, batch and settings show their own screens.
    bool showsGrid() const;

    // The plural title of a category's raw value; any other text capitalized.
    static QString categoryTitle(const QString &raw);
    // The category raw values in the order the sidebar lists them.
    static const QStringList &categoryOrder();

    friend bool operator==(const LibrarySection &, const LibrarySection &) = default;

private:
    explicit LibrarySection(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::all;
    QString m_category;
    qint64 m_folderId = 0;
};

// Fed the case's position first, then the payload.
size_t qHash(const LibrarySection &section, size_t seed = 0) noexcept;

} // namespace appcore
