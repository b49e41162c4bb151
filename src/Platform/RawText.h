#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace platform {

// The case of an enumeration whose raw texts are listed in declaration order;
// no value when none matches exactly.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRawText(const QString (&rawTexts)[N], const QString &raw)
{
    for (std::size_t i = 0; i < N; ++i)
        if (rawTexts[i] == raw)
            return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace platform
