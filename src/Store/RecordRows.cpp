/*
 * Turns statement rows into records and records into INSERT and UPDATE statements, driven by a
 * Traits specialization for each record type. A fetch makes its first step, resolves column names
 * to positions, then reads row after row through a FieldReader, which throws a decoding error for
 * a required value that is absent or a text that does not parse. Writes build their SQL from the
 * same column list that bind() follows, so the columns, bind() and read() of one Traits must agree
 * on order. The templates are defined here and instantiated at the end, so a new record type needs
 * a Traits and a line there.
 */
#include "Store/RecordRows.h"

#include "Store/DateText.h"
#include "Store/StoreError.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace store::rows {

namespace {

// Texts that recur from row to row of one fetch (a category, a status, an
// app) are decoded once and shared by every row that holds them, which saves
// a long list an allocation and a decoding per such field and row.
class RecurringTexts {
public:
    // The reference points into the field's own list and holds until the next call for that field,
    // which may shift or drop entries. decode() returns a copy, which shares the string's data.
    const QString &text(int field, std::string_view raw)
    {
        std::vector<Entry> &entries = m_fields[std::size_t(field)];
        // Raw bytes are compared before any decoding, so a hit costs no conversion and no
        // allocation.
        for (const Entry &entry : entries) {
            if (entry.raw == raw)
                return entry.text;
        }
        // A field with more distinct values than this is not worth the look-up.
        constexpr std::size_t kept = 16;
        // A hit does not move its entry, so the last one is the one inserted longest ago: with 16
        // values held, a 17th pushes out the first.
        if (entries.size() == kept)
            entries.pop_back();
        entries.insert(entries.begin(),
                       {std::string(raw), QString::fromUtf8(raw.data(), qsizetype(raw.size()))});
        return entries.front().text;
    }

private:
    struct Entry {
        // An owned copy, so that an entry does not depend on how long the caller's view stays
        // valid.
        std::string raw;
        QString text;
    };
    // Indexed by field position; 32 is also the limit that readRow() asserts for the bits of
    // `recurring`.
    std::array<std::vector<Entry>, 32> m_fields;
};

// Reads the fields of one row by their position in the record's column list.
// Fields in `recurring` (a bit per field) are read through `texts`.
class FieldReader {
public:
    // Without `texts` the mask becomes 0, so decode() does not touch the null pointer; fetchOne()
    // reads this way. The reader borrows what it is given, so the statement and the column map
    // must outlive it.
    FieldReader(const db::Statement &statement, const int *columnOfField, const char *const *fieldNames,
                const char *typeName, unsigned recurring = 0, RecurringTexts *texts = nullptr)
        : m_s(statement), m_columns(columnOfField), m_names(fieldNames), m_type(typeName),
          m_recurring(texts ? recurring : 0), m_texts(texts)
    {
    }

    std::optional<qint64> optionalInt64(int field) const
    {
        // A negative position means the statement did not select this column, which then reads as
        // none, just like NULL.
        if (m_columns[field] < 0)
            return std::nullopt;
        return m_s.optionalInt64(m_columns[field]);
    }
    qint64 int64(int field) const
    {
        if (auto value = optionalInt64(field))
            return *value;
        throwAbsent(field);
    }
    std::optional<int> optionalInt(int field) const
    {
        if (auto value = optionalInt64(field))
            return static_cast<int>(*value);
        return std::nullopt;
    }
    int integer(int field) const { return static_cast<int>(int64(field)); }
    // 0 is false, any other integer true.
    bool flag(int field) const { return int64(field) != 0; }
    std::optional<QString> optionalText(int field) const
    {
        if (auto raw = optionalUtf8(field))
            return decode(field, *raw);
        return std::nullopt;
    }
    QString text(int field) const { return decode(field, utf8(field)); }
    std::optional<QByteArray> optionalBytes(int field) const
    {
        // NULL is tested before blob() is called, so a NULL column gives none and a stored value
        // gives bytes.
        if (m_columns[field] < 0 || m_s.isNull(m_columns[field]))
            return std::nullopt;
        return m_s.blob(m_columns[field]);
    }
    std::optional<QDateTime> optionalDate(int field) const
    {
        if (auto raw = optionalUtf8(field))
            return dateFrom(field, *raw);
        return std::nullopt;
    }
    QDateTime date(int field) const { return dateFrom(field, utf8(field)); }

    // A text that `fromString` does not know throws instead of falling back to some default case.
    // A Screenshot row whose status is "done" fails with: could not read ScreenshotStatus from
    // "done" in Screenshot.status.
    template <typename Enum>
    Enum enumeration(int field, std::optional<Enum> (*fromString)(const QString &),
                     const char *enumName) const
    {
        const QString raw = text(field);
        if (auto value = fromString(raw))
            return *value;
        throw StoreError::decoding(
            QStringLiteral("Data corrupted: could not read %1 from \"%2\" in %3.%4")
                .arg(QLatin1String(enumName), raw, QLatin1String(m_type), QLatin1String(m_names[field])));
    }

private:
    std::optional<std::string_view> optionalUtf8(int field) const
    {
        if (m_columns[field] < 0)
            return std::nullopt;
        return m_s.optionalUtf8(m_columns[field]);
    }
    std::string_view utf8(int field) const
    {
        if (auto raw = optionalUtf8(field))
            return *raw;
        throwAbsent(field);
    }
    QString decode(int field, std::string_view raw) const
    {
        // One bit per field position: category is field 9 of Screenshot, so its bit is 1u << 9, or
        // 512. A field whose bit is clear is decoded afresh for the row.
        if (m_recurring & (1u << field))
            return m_texts->text(field, raw);
        return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    }
    QDateTime dateFrom(int field, std::string_view raw) const
    {
        if (auto date = datetext::parse(raw.data(), static_cast<int>(raw.size())))
            return *date;
        throw StoreError::decoding(
            QStringLiteral("Could not read %1.%2: \"%3\" is not a date")
                .arg(QLatin1String(m_type), QLatin1String(m_names[field]),
                     QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()))));
    }
    // An unselected column and a NULL both arrive here as nullopt, hence the wording of the
    // message. Being noreturn, it lets int64() and utf8() end without a return value.
    [[noreturn]] void throwAbsent(int field) const
    {
        throw StoreError::decoding(QStringLiteral("Could not read %1.%2: the column is NULL or missing")
                                       .arg(QLatin1String(m_type), QLatin1String(m_names[field])));
    }

    const db::Statement &m_s;
    const int *m_columns;
    const char *const *m_names;
    const char *m_type;
    unsigned m_recurring;
    RecurringTexts *m_texts;
};

// Declared without a body, so using a record type that has no specialization fails to compile.
template <typename Record> struct Traits;

// Each record: its columns in declaration order (id first), how its fields bind
// to parameters 1..N in that order, and how a row reads back.
template <> struct Traits<Screenshot> {
    static constexpr const char *type = "Screenshot";
    // A column's index here is the number that read() and the `recurring` bits use, and its
    // parameter is one higher: "status" is field 14 and parameter 15. Adding a column in the
    // middle shifts the numbers after it in all of these places.
    static constexpr std::array<const char *, 17> columns{"id",
                                                          "folderId",
                                                          "path",
                                                          "originalName",
                                                          "currentName",
                                                          "createdAt",
                                                          "processedAt",
                                                          "width",
                                                          "height",
                                                          "category",
                                                          "app",
                                                          "tags",
                                                          "sensitiveKinds",
                                                          "namerKind",
                                                          "status",
                                                          "contentHash",
                                                          "originalDirectory"};
    // category, app, sensitiveKinds, namerKind, status, originalDirectory
    static constexpr unsigned recurring = 1u << 9 | 1u << 10 | 1u << 12 | 1u << 13 | 1u << 14 | 1u << 16;

    static void bind(db::Statement &s, const Screenshot &r)
    {
        s.bindAll(r.id, r.folderId, r.path, r.originalName, r.currentName, r.createdAt, r.processedAt,
                  r.width, r.height, r.category, r.app, r.tags, r.sensitiveKinds, r.namerKind,
                  toString(r.status), r.contentHash, r.originalDirectory);
    }
    // The values are positional, in the order of `columns`. Fields read through an optional getter
    // accept NULL or an unselected column; for the others, such as path or createdAt, either one
    // throws.
    static Screenshot read(const FieldReader &f)
    {
        return Screenshot{f.optionalInt64(0),
                          f.optionalInt64(1),
                          f.text(2),
                          f.text(3),
                          f.text(4),
                          f.date(5),
                          f.optionalDate(6),
                          f.optionalInt(7),
                          f.optionalInt(8),
                          f.optionalText(9),
                          f.optionalText(10),
                          f.text(11),
                          f.text(12),
                          f.optionalText(13),
                          f.enumeration(14, &screenshotStatusFromString, "ScreenshotStatus"),
                          f.text(15),
                          f.optionalText(16)};
    }
};

template <> struct Traits<RenameLogEntry> {
    static constexpr const char *type = "RenameLogEntry";
    // No bit is set, so a fetch of these records decodes each text separately.
    static constexpr unsigned recurring = 0;
    static constexpr std::array<const char *, 7> columns{"id", "screenshotId", "fromName", "toName",
                                                         "at", "source",       "batchId"};

    static void bind(db::Statement &s, const RenameLogEntry &r)
    {
        s.bindAll(r.id, r.screenshotId, r.fromName, r.toName, r.at, toString(r.source), r.batchId);
    }
    // screenshotId is required here, while Job reads its own as optional: a log row without one
    // cannot be read.
    static RenameLogEntry read(const FieldReader &f)
    {
        return RenameLogEntry{f.optionalInt64(0), f.int64(1),
                              f.text(2),          f.text(3),
                              f.date(4),          f.enumeration(5, &renameSourceFromString, "RenameSource"),
                              f.optionalText(6)};
    }
};

template <> struct Traits<WatchedFolder> {
    static constexpr const char *type = "WatchedFolder";
    static constexpr unsigned recurring = 0;
    static constexpr std::array<const char *, 7> columns{
        "id", "path", "bookmark", "allImages", "autoFile", "destinationBookmark", "addedAt"};

    // The flags go through bindBool(), so the parameters after the third are numbered by hand.
    // allImages is field 3, hence parameter 4; a new column before it would require renumbering
    // these calls.
    static void bind(db::Statement &s, const WatchedFolder &r)
    {
        s.bindAll(r.id, r.path, r.bookmark);
        s.bindBool(4, r.allImages);
        s.bindBool(5, r.autoFile);
        s.bind(6, r.destinationBookmark);
        s.bind(7, r.addedAt);
    }
    static WatchedFolder read(const FieldReader &f)
    {
        return WatchedFolder{f.optionalInt64(0), f.text(1),          f.optionalBytes(2), f.flag(3),
                             f.flag(4),          f.optionalBytes(5), f.date(6)};
    }
};

template <> struct Traits<Job> {
    static constexpr const char *type = "Job";
    static constexpr unsigned recurring = 0;
    static constexpr std::array<const char *, 10> columns{
        "id",    "screenshotId", "path",  "plannedPath", "kind",
        "state", "attempts",     "error", "createdAt",   "updatedAt"};

    static void bind(db::Statement &s, const Job &r)
    {
        s.bindAll(r.id, r.screenshotId, r.path, r.plannedPath, toString(r.kind), toString(r.state),
                  r.attempts, r.error, r.createdAt, r.updatedAt);
    }
    // attempts is read as required, so a NULL there throws rather than counting as 0.
    static Job read(const FieldReader &f)
    {
        return Job{f.optionalInt64(0),
                   f.optionalInt64(1),
                   f.text(2),
                   f.optionalText(3),
                   f.enumeration(4, &jobKindFromString, "JobKind"),
                   f.enumeration(5, &jobStateFromString, "JobState"),
                   f.integer(6),
                   f.optionalText(7),
                   f.date(8),
                   f.date(9)};
    }
};

template <typename Record> using ColumnMap = std::array<int, Traits<Record>::columns.size()>;

// Finds each field's column by name, so the order of the SELECT does not matter. For a statement
// yielding "status", "id", a Screenshot map has 1 for field 0, 0 for field 14 and -1 elsewhere.
// The comparison is case-sensitive, and names unknown to the record are passed over.
template <typename Record> ColumnMap<Record> mapColumns(const db::Statement &statement)
{
    ColumnMap<Record> map;
    map.fill(-1);
    const int count = statement.columnCount();
    for (std::size_t field = 0; field < map.size(); ++field) {
        for (int column = 0; column < count; ++column) {
            if (std::strcmp(statement.columnName(column), Traits<Record>::columns[field]) == 0) {
                map[field] = column;
                // When two result columns share a name, as a join can produce, the leftmost one is
                // used.
                break;
            }
        }
    }
    return map;
}

// The statement must stand on a row, and `map` must come from that same statement, since its
// positions mean nothing for another one.
template <typename Record>
Record readRow(const db::Statement &statement, const ColumnMap<Record> &map, RecurringTexts *texts = nullptr)
{
    // FieldReader shifts 1u by the field position and RecurringTexts has 32 slots, so a longer
    // record would overrun both.
    static_assert(Traits<Record>::columns.size() <= 32);
    return Traits<Record>::read(FieldReader(statement, map.data(), Traits<Record>::columns.data(),
                                            Traits<Record>::type, Traits<Record>::recurring, texts));
}

// Quotes the column names from index `from` on, and with a suffix appends the one-based parameter
// number. For WatchedFolder, the suffix " = ?" and from 1, the result starts with "path" = ?2,
// "bookmark" = ?3.
template <typename Record> std::string quotedList(const char *separator, const char *suffix, std::size_t from)
{
    std::string out;
    for (std::size_t i = from; i < Traits<Record>::columns.size(); ++i) {
        if (i > from)
            out += separator;
        out += '"';
        out += Traits<Record>::columns[i];
        out += '"';
        if (suffix)
            out += suffix + std::to_string(i + 1);
    }
    return out;
}

template <typename Record> const std::string &insertSql()
{
    // Built on first use and kept for the life of the process, once per record type; the
    // initialization of a local static is thread-safe.
    static const std::string sql = [] {
        std::string placeholders;
        // A bare ? takes the next number in SQLite, so the placeholders count up from 1 in column
        // order, which is the order bind() uses.
        for (std::size_t i = 0; i < Traits<Record>::columns.size(); ++i)
            placeholders += i ? ", ?" : "?";
        return std::string("INSERT INTO \"") + Record::tableName + "\" (" +
               quotedList<Record>(", ", nullptr, 0) + ") VALUES (" + placeholders + ")";
    }();
    return sql;
}

// Parameters keep the insert's numbering (?1 is the id), so one bind serves both;
// the id itself is not set, which would make SQLite re-check every child row.
template <typename Record> const std::string &updateSql()
{
    // For RenameLogEntry this runs from "screenshotId" = ?2 to "batchId" = ?7, followed by the
    // condition on ?1.
    static const std::string sql = std::string("UPDATE \"") + Record::tableName + "\" SET " +
                                   quotedList<Record>(", ", " = ?", 1) + " WHERE \"id\" = ?1";
    return sql;
}

} // namespace

namespace {

// Shared by both forms of fetchAll(). `eachRow` runs after a row became a record and before the
// next step, so it can still read other columns of that row.
template <typename Record, typename EachRow>
QList<Record> fetchRows(db::Statement &statement, qsizetype expectedRows, EachRow eachRow)
{
    QList<Record> records;
    // The row reached by this step is consumed by the first pass of the loop below, which is why
    // that loop steps at its end.
    if (!statement.step())
        return records;
    const ColumnMap<Record> map = mapColumns<Record>(statement);
    // Lives for one fetch, so cached texts are not carried over to another statement.
    RecurringTexts texts;
    // Growing a long list step by step moves every record again at each step.
    constexpr qsizetype mostReserved = 10'000;
    // A negative or zero expectation reserves nothing. One of 25,000 reserves 10,000, and the list
    // grows by itself beyond that, so a huge LIMIT does not claim memory for rows that may not
    // exist.
    records.reserve(std::clamp<qsizetype>(expectedRows, 0, mostReserved));
    do {
        records.append(readRow<Record>(statement, map, &texts));
        eachRow();
    } while (statement.step());
    // Gives back room that was reserved but not needed: with a capacity of 1000, 400 records are
    // squeezed, while 600 are left as they are.
    if (records.size() < records.capacity() / 2)
        records.squeeze();
    return records;
}

} // namespace

template <typename Record> QList<Record> fetchAll(db::Statement &statement, qsizetype expectedRows)
{
    return fetchRows<Record>(statement, expectedRows, [] {});
}

// Numbers are appended and `reals` is not cleared, so reals[i] belongs to record i only if the
// vector was empty at the call. If a row fails to read, the numbers of earlier rows stay in it.
template <typename Record>
QList<Record> fetchAll(db::Statement &statement, int realColumn, std::vector<double> &reals)
{
    return fetchRows<Record>(statement, 0, [&] { reals.push_back(statement.real(realColumn)); });
}

template <typename Record> std::optional<Record> fetchOne(db::Statement &statement)
{
    if (!statement.step())
        return std::nullopt;
    // One row gains nothing from shared texts, so none are passed. Further rows are not looked at,
    // and the statement is left on this one.
    return readRow<Record>(statement, mapColumns<Record>(statement));
}

std::optional<QString> firstText(db::Statement &statement)
{
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return statement.text(0);
}

template <typename Record> void insert(db::Connection &connection, Record &record)
{
    db::Statement statement(connection, insertSql<Record>());
    Traits<Record>::bind(statement, record);
    statement.run();
    // Read right after the run, before another insert on this connection can change it. An
    // exception from the steps above leaves the record's id as it was.
    record.id = connection.lastInsertRowId();
}

template <typename Record> void updateAllColumns(db::Connection &connection, const Record &record)
{
    // A missing id is refused before any SQL runs; the error below also relies on this check when
    // it dereferences the id.
    if (!record.id)
        throw StoreError::recordNotFound(QLatin1String(Record::tableName), QStringLiteral("(none)"));
    db::Statement statement(connection, updateSql<Record>());
    Traits<Record>::bind(statement, record);
    statement.run();
    // SQLite counts a matched row as changed even when its values stay the same, so 0 means that
    // no row has this id.
    if (connection.changes() == 0)
        throw StoreError::recordNotFound(QLatin1String(Record::tableName), QString::number(*record.id));
}

// The header only declares these templates, so other sources can link only against the record
// types instantiated through this macro.
#define PLIM_STORE_RECORD(Record)                                                                            \
    template QList<Record> fetchAll<Record>(db::Statement &, qsizetype);                                     \
    template QList<Record> fetchAll<Record>(db::Statement &, int, std::vector<double> &);                    \
    template std::optional<Record> fetchOne<Record>(db::Statement &);                                        \
    template void insert<Record>(db::Connection &, Record &);                                                \
    template void updateAllColumns<Record>(db::Connection &, const Record &);

PLIM_STORE_RECORD(Screenshot)
PLIM_STORE_RECORD(RenameLogEntry)
PLIM_STORE_RECORD(WatchedFolder)
PLIM_STORE_RECORD(Job)

#undef PLIM_STORE_RECORD

} // namespace store::rows
