#pragma once

// The character classes of Unicode regular expressions (ICU's), spelled out
// for QRegularExpression. PCRE2 and ICU disagree on \b, \s and \d: PCRE2's are
// ASCII-only unless UCP is on, and even then its \w differs (it takes in
// superscripts and other numbers, and leaves out marks and the joiners).
//   \d -> \p{Nd}
//   \s -> PLIM_SPACE, White_Space (\p{Z}, U+0009..U+000D and U+0085); \S -> PLIM_NON_SPACE
//   \b -> a look-around on PLIM_WORD_CHAR; next to a word character of the
//         pattern one side is enough, elsewhere PLIM_WORD_BOUNDARY.
#define PLIM_WORD_CHAR R"([\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\x{200C}\x{200D}])"
#define PLIM_WORD_BOUNDARY                                                                         \
    "(?:(?<=" PLIM_WORD_CHAR ")(?!" PLIM_WORD_CHAR ")|(?<!" PLIM_WORD_CHAR ")(?=" PLIM_WORD_CHAR "))"
#define PLIM_SPACE R"([\t-\r\x{85}\p{Z}])"
#define PLIM_NON_SPACE R"([^\t-\r\x{85}\p{Z}])"
