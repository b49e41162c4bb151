#pragma once

#include <QString>

#include <stdexcept>

namespace store {

// The one error of the library store. Database failures carry SQLite's
// extended result code and message unchanged; the other kinds come from
// reading rows back into records or from writing a record that has no row.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        database,       // SQLite refused a statement (code() is SQLite's extended result code)
        decoding,       // a stored value does not fit its field (NULL, bad date, unknown raw text)
        recordNotFound, // an update matched no row
        missingID,      // a record that should carry its id does not
    };

    static StoreError database(int code, const QString &message);
    static StoreError decoding(const QString &message);
    static StoreError recordNotFound(const QString &table, const QString &id);
    static StoreError missingID(const QString &table);

    Kind kind() const { return m_kind; }
    // SQLite's extended result code for database errors; 0 for the other kinds.
    int code() const { return m_code; }
    QString message() const { return m_message; }

    friend bool operator==(const StoreError &a, const StoreError &b)
    {
        return a.m_kind == b.m_kind && a.m_code == b.m_code && a.m_message == b.m_message;
    }

private:
    StoreError(Kind kind, int code, const QString &message);

    Kind m_kind;
    int m_code;
    QString m_message;
};

} // namespace store
