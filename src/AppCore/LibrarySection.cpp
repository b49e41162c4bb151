/*
 * Builds the sections that carry a payload and derives a section's title, screen type and hash
 * from its kind and payload. A category's raw value selects its title from a fixed table, and a
 * value without a row there is capitalized instead, so an unknown category still gets a readable
 * title.
 */
#include "AppCore/LibrarySection.h"

#include "AppCore/Texts.h"

#include <QHashFunctions>

namespace appcore {

namespace {

// Every word's first letter upper case, the rest lower case, by Unicode's
// own case mappings (no locale), as "other" becomes "Other".
QString capitalized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    // Walks whole code points, since a character stored as a surrogate pair has no case mapping
    // when its halves are taken apart.
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1);
        if (QChar::isSpace(point)) {
            out += character;
            wordStart = true;
            continue;
        }
        // Only white space starts a new word, so "e-MAIL list" becomes "E-mail List".
        out += wordStart ? character.toUpper() : character.toLower();
        wordStart = false;
    }
    return out;
}

} // namespace

LibrarySection LibrarySection::category(const QString &name)
{
    // The folder id stays 0, so two category sections are equal exactly when their names match,
    // case included.
    LibrarySection section(Kind::category);
    section.m_category = name;
    return section;
}

LibrarySection LibrarySection::folder(qint64 id)
{
    LibrarySection section(Kind::folder);
    section.m_folderId = id;
    return section;
}

QString LibrarySection::sectionTitle() const
{
    switch (m_kind) {
    case Kind::all:
        return texts::sectionAll.toString();
    case Kind::today:
        return texts::sectionToday.toString();
    case Kind::flagged:
        return texts::sectionFlagged.toString();
    case Kind::cleanup:
        return texts::sectionCleanup.toString();
    case Kind::category:
        return categoryTitle(m_category);
    case Kind::folder:
        return texts::sectionFolder.toString();
    case Kind::batch:
        return texts::sectionBatch.toString();
    case Kind::settings:
        return texts::sectionSettings.toString();
    }
    // Reached only by a value outside the enumeration, as each kind returns above.
    return {};
}

bool LibrarySection::showsGrid() const
{
    // Lists the exceptions, so a kind added later shows the grid unless it is named here.
    return m_kind != Kind::cleanup && m_kind != Kind::batch && m_kind != Kind::settings;
}

QString LibrarySection::categoryTitle(const QString &raw)
{
    struct Title {
        QStringView raw;
        QStringView title;
    };
    static constexpr Title titles[] = {
        {u"receipt", texts::categoryReceipt},   {u"code", texts::categoryCode},
        {u"chat", texts::categoryChat},         {u"chart", texts::categoryChart},
        {u"error", texts::categoryError},       {u"design", texts::categoryDesign},
        {u"document", texts::categoryDocument},
    };
    // The match is exact: "CODE" misses the table and becomes "Code" by capitalization, not the
    // table's title.
    for (const Title &t : titles)
        if (raw == t.raw)
            return t.title.toString();
    return capitalized(raw);
}

const QStringList &LibrarySection::categoryOrder()
{
    static const QStringList order{QStringLiteral("receipt"),  QStringLiteral("code"),
                                   QStringLiteral("chat"),     QStringLiteral("chart"),
                                   QStringLiteral("error"),    QStringLiteral("design"),
                                   QStringLiteral("document"), QStringLiteral("other")};
    return order;
}

size_t qHash(const LibrarySection &section, size_t seed) noexcept
{
    // Hashes the same three fields that equality compares, so equal sections get equal hashes
    // under one seed; a new field must keep that true.
    return qHashMulti(seed, static_cast<int>(section.kind()), section.categoryName(), section.folderId());
}

} // namespace appcore
