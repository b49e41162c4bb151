/*
 * Each factory pairs an error kind with its code and text, then goes through the one private
 * constructor.
 */
#include "Store/StoreError.h"

namespace store {

// The base class keeps a UTF-8 copy for what(); message() and operator== use the QString.
StoreError::StoreError(Kind kind, int code, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_code(code), m_message(message)
{
}

StoreError StoreError::database(int code, const QString &message)
{
    return StoreError(Kind::database, code, message);
}

StoreError StoreError::decoding(const QString &message)
{
    return StoreError(Kind::decoding, 0, message);
}

StoreError StoreError::recordNotFound(const QString &table, const QString &id)
{
    // Both values are filled in by one arg() call, so a "%2" inside the table name stays literal.
    return StoreError(Kind::recordNotFound, 0,
                      QStringLiteral("Record not found: no row in %1 with id %2").arg(table, id));
}

StoreError StoreError::missingID(const QString &table)
{
    return StoreError(Kind::missingID, 0, QStringLiteral("The %1 record has no id").arg(table));
}

} // namespace store
