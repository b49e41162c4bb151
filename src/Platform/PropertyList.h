#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// The top-level value of a property list, as far as the program needs it:
// booleans and numbers are read, every other kind is only recognized.
struct PropertyListValue {
    enum class Kind { boolean, integer, real, other };
    Kind kind = Kind::other;
    bool boolean = false;
    // For a 128-bit integer only zero or non-zero is kept: 0 or 1.
    qint64 integer = 0;
    double real = 0;
};

// Parses a binary ("bplist00") or XML property list; none when the bytes are
// neither, or are damaged.
std::optional<PropertyListValue> parsePropertyList(const QByteArray &bytes);

} // namespace platform
