#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Dates in the library are UTC text "yyyy-MM-dd HH:mm:ss.SSS", which sorts
// in time order, so the database can compare and order them as text.
namespace store::datetext {

// The stored form of an instant; finer parts than milliseconds are dropped.
QString format(const QDateTime &instant);

// Reads the stored form as an instant in UTC. Also takes the other forms
// SQLite's date functions write: "yyyy-MM-dd", "yyyy-MM-dd HH:mm",
// "yyyy-MM-dd HH:mm:ss", a "T" in place of the space, any number of
// fraction digits and a trailing "Z". Anything else gives none.
std::optional<QDateTime> parse(QStringView text);
std::optional<QDateTime> parse(const char *utf8, int length);

} // namespace store::datetext
