#pragma once

#include <QString>

// Turns titles (from a namer or typed by the user) into orderly file-name stems.
// Lengths are counted in user-perceived characters (extended grapheme clusters).
// Pure functions; callable from any thread.
namespace namer::NameCleaner {

inline constexpr int defaultMaxLength = 60;

// Linux allows 255 bytes per file name; the pipeline appends an extension
// (".jpeg") and a " NN" counter, so a stem stays well below that.
inline constexpr qsizetype maxStemBytes = 240;

// Normalizes, replaces separators and invisible characters with spaces, trims
// quotes, collapses white space, strips leading dots and trailing punctuation
// and shortens to `maxLength` characters at a word boundary where one fits.
// The result also satisfies fitToFileSystem. It may be empty.
QString clean(const QString &text, int maxLength = defaultMaxLength);

// The last guard before a name reaches the file system: replaces "/" and NUL
// with spaces, cuts whole characters off the end until the UTF-8 form takes at
// most `maxBytes` bytes (trimming the spaces such a cut leaves at the end), and
// gives an empty text for "." and "..", which name no file of their own.
QString fitToFileSystem(const QString &name, qsizetype maxBytes = maxStemBytes);

} // namespace namer::NameCleaner
