#include "Namer/SensitiveScanner.h"

#include "Namer/GraphemeText.h"
#include "Namer/UnicodeClasses.h"
#include "Platform/RawText.h"

#include <QHash>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace namer {

namespace {

using Kind = SensitiveFinding::Kind;
using namespace Qt::Literals::StringLiterals;

const QString kKindTexts[] = {QStringLiteral("cardNumber"), QStringLiteral("oneTimeCode"),
                              QStringLiteral("apiKey"), QStringLiteral("password")};

// The patterns are ICU's; UnicodeClasses.h spells out its \b, \s and \d.

QRegularExpression compiled(const QString &pattern, bool caseInsensitive = false)
{
    QRegularExpression re(pattern, caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                   : QRegularExpression::NoPatternOption);
    re.optimize();
    return re;
}

const QRegularExpression &cardPattern()
{
    static const QRegularExpression re =
        compiled(QStringLiteral(R"((?<!\p{Nd})(?:\p{Nd}[ -]?){12,18}\p{Nd}(?!\p{Nd}))"));
    return re;
}

// The key patterns without their word-start guard, in detector order; PEM
// blocks have no guard at all. Each also has the form recognition may make of
// it: the prefix in any case, its separators misread ('.' or '_' for '-', or
// lost to a blank) and its letters mistaken for their look-alikes (AIza read
// Alza, glpat g1pat, sk- 5k-), each key's minimum a little lower, as a letter
// may be lost. A short prefix so read may also start a word or an
// abbreviation, so there the rest must look drawn at random.
struct KeyPattern {
    QString pattern;
    bool atWordStart = true;
    QString prefix; // as published; empty: matched as published only
    QString misreadPrefix;
    QString misreadBody;
    bool randomBody = false;
};

// Vendor prefixes as each vendor publishes them for its tokens.
const std::array<KeyPattern, 13> &keyPatterns()
{
    static const std::array<KeyPattern, 13> patterns = {{
        // OpenAI secret keys (with the project infix) and Anthropic keys
        {QStringLiteral(R"(sk-(?:proj-|ant-)?[A-Za-z0-9_\-]{16,})"), true,
         QStringLiteral(R"(sk-(?:proj-|ant-)?)"),
         QStringLiteral(R"((?i:[s5]k[-_.]?(?:(?:proj|ant)[-_.]?)?))"),
         QStringLiteral(R"([A-Za-z0-9_\-]{14,})"), true},
        // Stripe secret, restricted and publishable keys
        {QStringLiteral(R"((?:sk|rk|pk)_(?:live|test)_[A-Za-z0-9]{10,})"), true,
         QStringLiteral(R"((?:sk|rk|pk)_(?:live|test)_)"),
         QStringLiteral(R"((?i:[s5rp]k[-_.]?(?:live|test)[-_.]?))"), QStringLiteral(R"([A-Za-z0-9]{10,})"),
         true},
        // GitHub personal, OAuth, user-to-server, server-to-server and refresh tokens
        {QStringLiteral(R"(gh[pousr]_[A-Za-z0-9]{20,})"), true, QStringLiteral(R"(gh[pousr]_)"),
         QStringLiteral(R"((?i:gh[pousr][-_.]?))"), QStringLiteral(R"([A-Za-z0-9]{18,})"), true},
        // GitHub fine-grained personal access tokens
        {QStringLiteral(R"(github_pat_[A-Za-z0-9_]{20,})"), true, QStringLiteral(R"(github_pat_)"),
         QStringLiteral(R"((?i:g[il1|]thub[-_.]?pat[-_.]?))"), QStringLiteral(R"([A-Za-z0-9_]{18,})")},
        // GitLab personal access tokens
        {QStringLiteral(R"(glpat-[A-Za-z0-9_\-]{20,})"), true, QStringLiteral(R"(glpat-)"),
         QStringLiteral(R"((?i:g[l1I|]pat[-_.]?))"), QStringLiteral(R"([A-Za-z0-9_\-]{16,})")},
        // Slack bot, user, app-level, refresh and legacy tokens
        {QStringLiteral(R"(xox[baprs]-[A-Za-z0-9\-]{10,})"), true, QStringLiteral(R"(xox[baprs]-)"),
         QStringLiteral(R"((?i:xox[baprs][-_.]?))"), QStringLiteral(R"([A-Za-z0-9\-]{10,})")},
        // AWS long-term access key IDs
        {QStringLiteral(R"(AKIA[A-Z0-9]{16})"), true, QStringLiteral(R"(AKIA)"),
         QStringLiteral(R"((?i:ak[il1|]a))"), QStringLiteral(R"([A-Z0-9]{15,})")},
        // Google API keys
        {QStringLiteral(R"(AIza[A-Za-z0-9_\-]{35})"), true, QStringLiteral(R"(AIza)"),
         QStringLiteral(R"((?i:a[il1|][z2]a))"), QStringLiteral(R"([A-Za-z0-9_\-]{31,})")},
        // Hugging Face access tokens
        {QStringLiteral(R"(hf_[A-Za-z0-9]{20,})"), true, QStringLiteral(R"(hf_)"),
         QStringLiteral(R"((?i:hf[-_.]?))"), QStringLiteral(R"([A-Za-z0-9]{18,})"), true},
        // npm access tokens
        {QStringLiteral(R"(npm_[A-Za-z0-9]{30,})"), true, QStringLiteral(R"(npm_)"),
         QStringLiteral(R"((?i:npm[-_.]?))"), QStringLiteral(R"([A-Za-z0-9]{27,})"), true},
        // SendGrid API keys
        {QStringLiteral(R"(SG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,})"), true, QStringLiteral(R"(SG\.)"),
         QStringLiteral(R"((?i:[s5]g[-_.]?))"), QStringLiteral(R"([A-Za-z0-9_\-]{14,}\.[A-Za-z0-9_\-]{14,})"),
         true},
        // JSON Web Tokens: header and payload both start with the encoding of {"<letter>
        {QStringLiteral(R"(eyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})"), true,
         QStringLiteral(R"(eyJ)"), QStringLiteral(R"((?i:eyj))"),
         QStringLiteral(R"([A-Za-z0-9_\-]{10,}\.(?i:eyj)[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})")},
        // PEM private-key blocks
        {QStringLiteral(R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)"), false, {}, {}, {}},
    }};
    return patterns;
}

// A key's prefix counts only at the start of a word: not after a letter, a
// digit, "-" or "_", so "Risk-assessment" holds no "sk-" key.
const QString kNotAfterWord = QStringLiteral(R"((?<![\p{L}\p{Nd}_\-]))");

// Each key pattern as the scan matches it, and as recognition may have read
// it, for text whose blanks were taken out (there a key may also start where
// a blank was, so the word-start guard is the caller's).
struct CompiledKey {
    QRegularExpression guarded;
    QRegularExpression misread;
    QRegularExpression published; // the whole prefix as published, in any case
    bool atWordStart = true;
    bool randomBody = false;
};

const std::array<CompiledKey, 13> &compiledKeys()
{
    static const std::array<CompiledKey, 13> keys = [] {
        std::array<CompiledKey, 13> all;
        for (size_t i = 0; i < keyPatterns().size(); ++i) {
            const KeyPattern &key = keyPatterns()[i];
            all[i] = {compiled(key.atWordStart ? kNotAfterWord + key.pattern : key.pattern),
                      key.misreadPrefix.isEmpty() ? QRegularExpression()
                                                  : compiled(u"(?<prefix>"_s + key.misreadPrefix +
                                                             u")(?<body>"_s + key.misreadBody + u')'),
                      compiled(u"^(?:"_s + key.prefix + u")$"_s, true), key.atWordStart, key.randomBody};
        }
        return all;
    }();
    return keys;
}

bool isDashLookAlike(QChar c);

// A piece of text that is a key's prefix, as recognition may read it, with or
// without the separator after it, blanks inside it aside: recognition often
// puts a blank there ("glpat -HiDU…"), and the piece after it then belongs to
// the key whatever it looks like.
bool isKeyPrefix(QStringView piece)
{
    if (piece.size() < 2 || piece.size() > 16) // "github pat_", "sk - proj -" at most
        return false;
    static const QRegularExpression prefixes = [] {
        // The word that starts a prefix of two ("github pat_…") draws the rest.
        QStringList alternatives = {QStringLiteral("(?i:g[il1|]thub)")};
        for (const KeyPattern &key : keyPatterns())
            if (!key.misreadPrefix.isEmpty())
                alternatives.append(key.misreadPrefix);
        return compiled(u"^(?:"_s + alternatives.join(u'|') + u")[-_.]?$"_s);
    }();
    QString plain = piece.toString();
    plain.removeIf([](QChar c) { return c.isSpace(); }); // a prefix parted before ("sk live")
    std::replace_if(plain.begin(), plain.end(), isDashLookAlike, u'-');
    return prefixes.match(plain).hasMatch();
}

// Whether the body of a key read after a short prefix looks drawn at random
// rather than written: a digit beside a letter, or a capital straight after a
// small letter, which a random key of a dozen characters nearly always has
// and the words that follow "sk-" or "hf" in prose have not.
bool looksRandom(QStringView body)
{
    for (qsizetype i = 1; i < body.size(); ++i) {
        const QChar a = body[i - 1], b = body[i];
        if ((a.isDigit() && b.isLetter()) || (a.isLetter() && b.isDigit()) || (a.isLower() && b.isUpper()))
            return true;
    }
    return false;
}

const QRegularExpression &keywordPattern()
{
    static const QRegularExpression re = compiled(
        QStringLiteral("(?<!" PLIM_WORD_CHAR ")"
                       R"((?:otp|one[- ]?time|verification|security code|login code|sign[- ]?in code|)"
                       R"(auth(?:entication)? code|confirmation code|passcode|2fa|two[- ]factor|)"
                       R"(your code|code is|pin))"
                       "(?!" PLIM_WORD_CHAR ")"),
        true);
    return re;
}

const QRegularExpression &codePattern()
{
    static const QRegularExpression re =
        compiled(QStringLiteral(R"((?<![\p{Nd}.,:/\-])\p{Nd}{4,8}(?![\p{Nd}.,:/\-]))"));
    return re;
}

const QRegularExpression &passwordPattern()
{
    static const QRegularExpression re =
        compiled(QStringLiteral("(?<!" PLIM_WORD_CHAR ")pass(?:word|wd)?" PLIM_SPACE "*[:=]" PLIM_SPACE
                                "*(" PLIM_NON_SPACE "{4,})"),
                 true);
    return re;
}

// Names that hold a secret, as in code and configuration: an identifier
// whose last word is pass, password, passwd, pwd, secret, token, key or apikey
// after '_', '-' or '.' (DB_PASS, api-token, app.secret), or after a blank,
// which recognition reads for a '_' ("stripe key"), then the words all small
// or all capitals, as identifiers are, not a heading's ("Master Key: …"); or
// one of those words alone in capitals (TOKEN, SECRET). The value is what
// follows ':', '=', ':=' or '=>', however short: a comparison ("==") is none.
// The password label above cannot see these: "_PASS" has no word boundary,
// and a short value is still a secret.
const QRegularExpression &assignmentPattern()
{
    static const QRegularExpression re = compiled(QStringLiteral(
        R"((?<![\p{L}\p{Nd}_.\-]))"
        R"((?:(?i:[a-z0-9]+(?:[_.\-][a-z0-9]+)*[_.\-](?:pass(?:word|wd)?|pwd|secret|token|key|apikey)))"
        R"(|[a-z0-9]+(?:[_.\-][a-z0-9]+)*[\t\p{Zs}]{1,2}(?:pass(?:word|wd)?|pwd|secret|token|key|apikey))"
        R"(|[A-Z0-9]+(?:[_.\-][A-Z0-9]+)*[\t\p{Zs}]{1,2}(?:PASS(?:WORD|WD)?|PWD|SECRET|TOKEN|KEY|APIKEY))"
        R"(|SECRET|TOKEN|KEY|APIKEY))"
        R"((?![\p{L}\p{Nd}_]))" PLIM_SPACE "*(?::=|=>|[:=])" PLIM_SPACE "*("
        R"([^\t-\r\x{85}\p{Z}=>])" PLIM_NON_SPACE "*)"));
    return re;
}

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isDecimalDigit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// A character is numeric when its first scalar has a numeric type.
bool isNumericCluster(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    char32_t first = cluster.front().unicode();
    if (cluster.size() > 1 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
        first = QChar::surrogateToUcs4(cluster[0], cluster[1]);
    switch (QChar::category(first)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString numericOnly(const QString &text)
{
    QString result;
    for (QStringView cluster : graphemes::split(text))
        if (isNumericCluster(cluster))
            result.append(cluster);
    return result;
}

// A four-digit code from 1990 to 2099 reads as a year.
bool isYear(const QString &code)
{
    if (code.size() != 4)
        return false;
    int value = 0;
    for (QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value >= 1990 && value <= 2099;
}

void appendMatches(const QRegularExpression &re, const QString &text, Kind kind, QList<SensitiveFinding> &out,
                   int group = 0)
{
    if (!re.isValid())
        return;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(group) < 0)
            continue;
        out.append({kind, m.captured(group)});
    }
}

bool isKeyCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-' || u == u'.';
}

// What recognition reads a key's '-' as: a dash of another length, a tilde.
bool isDashLookAlike(QChar c)
{
    switch (c.unicode()) {
    case u'~':
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2014: // em dash
    case 0x2212: // minus
        return true;
    default:
        return false;
    }
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || (u >= 0x80 && c.category() == QChar::Separator_Space);
}

// A mark that recognition puts inside a key for a letter or a digit it misread
// ("AKIA2TVI/76BB", "Jol5;DvX"): one of these between two key characters.
bool isNoiseInKey(const QString &text, qsizetype at)
{
    switch (text[at].unicode()) {
    case u'/':
    case u'|':
    case u'[':
    case u']':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u';':
    case u':':
    case u'!':
    case u',':
    case u'\'':
    case u'`':
        return at > 0 && at + 1 < text.size() && isKeyCharacter(text[at - 1]) && isKeyCharacter(text[at + 1]);
    default:
        return false;
    }
}

// Recognition reads a key in a monospace font as pieces with blanks between
// them. A piece of a key mostly has a digit, a '_', '-' or '.', or a capital
// after its first letter; a word of prose has none of these, so the blank
// between a key and the word after it stays.
bool looksLikeKeyPiece(QStringView piece)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c.isDigit() || c == u'_' || c == u'-' || c == u'.' || (i > 0 && c.isUpper()))
            return true;
    }
    return false;
}

enum class Joining {
    // For the key patterns, which find nothing in prose however it is joined:
    // a piece of a letter or two counts too, and so does a short word between
    // two pieces of a key (the "Ler" of "OPOS Ler 7P6hv"); a misread mark
    // inside a key stands as a digit, which every key alphabet holds.
    keyPatterns,
    // For long runs of letters and digits, which prose of short words and
    // numbers would make: only pieces that look like a key's.
    mixedRuns,
};

// A text with the blanks between pieces of keys taken out, and where each of
// its characters stands in the text.
struct JoinedText {
    QString text;
    std::vector<qsizetype> origin;
    // Positions in `text` before which a blank was taken out, or where a
    // misread mark stands as a digit, ascending.
    QList<qsizetype> joins;

    bool spansJoin(qsizetype start, qsizetype end) const
    {
        const auto after = std::upper_bound(joins.cbegin(), joins.cend(), start);
        return after != joins.cend() && *after < end;
    }
};

JoinedText joinKeyPieces(const QString &text, Joining joining)
{
    const auto pieceAt = [&text, joining](qsizetype from) {
        qsizetype end = from;
        while (end < text.size() &&
               (isKeyCharacter(text[end]) || (joining == Joining::keyPatterns && isDashLookAlike(text[end]))))
            ++end;
        return QStringView(text).sliced(from, end - from);
    };
    const auto joins = [&](QStringView before, qsizetype next) {
        const QStringView after = pieceAt(next);
        if (before.isEmpty() || after.isEmpty())
            return false;
        if (looksLikeKeyPiece(before) && looksLikeKeyPiece(after))
            return true;
        if (joining == Joining::mixedRuns)
            return false;
        if (isKeyPrefix(before))
            return true;
        if (before.size() <= 2 || after.size() <= 2)
            return true;
        if (after.size() > 4 || !looksLikeKeyPiece(before))
            return false;
        qsizetype beyond = next + after.size();
        if (beyond >= text.size() || !isBlank(text[beyond]))
            return false;
        while (beyond < text.size() && isBlank(text[beyond]))
            ++beyond;
        return looksLikeKeyPiece(pieceAt(beyond));
    };
    JoinedText joined;
    joined.text.reserve(text.size());
    joined.origin.reserve(text.size());
    const auto keep = [&joined](QChar c, qsizetype at) {
        joined.text.append(c);
        joined.origin.push_back(at);
    };
    qsizetype pieceStart = 0; // of the run of key characters that ends at the current position
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (joining == Joining::keyPatterns && isNoiseInKey(text, i)) {
            joined.joins.append(joined.text.size());
            keep(u'0', i);
            pieceStart = i + 1;
            ++i;
            continue;
        }
        if (joining == Joining::keyPatterns && isDashLookAlike(c)) {
            joined.joins.append(joined.text.size());
            keep(u'-', i);
            ++i;
            continue;
        }
        if (!isBlank(c)) {
            if (!isKeyCharacter(c))
                pieceStart = i + 1;
            keep(c, i);
            ++i;
            continue;
        }
        qsizetype next = i;
        while (next < text.size() && isBlank(text[next]))
            ++next;
        if (joins(QStringView(text).sliced(pieceStart, i - pieceStart), next)) {
            joined.joins.append(joined.text.size());
            i = next; // the piece after the blank goes on the one before
            continue;
        }
        for (; i < next; ++i)
            keep(text[i], i);
        pieceStart = next;
    }
    return joined;
}

using Segments = QList<std::pair<qsizetype, qsizetype>>;

// The maximal runs of characters that `belongs` takes, as [start, end) pairs.
Segments runsOf(const QString &text, bool (*belongs)(QChar))
{
    Segments runs;
    for (qsizetype i = 0; i < text.size();) {
        if (!belongs(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && belongs(text[end]))
            ++end;
        runs.append({i, end});
        i = end;
    }
    return runs;
}

// Replaces each of the ascending, separate spans of `text` with a space.
QString blankedOut(const QString &text, const Segments &spans)
{
    QString result = text;
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        result.replace(it->first, it->second - it->first, u' ');
    return result;
}

// The runs of key characters in the joined text long enough for the shortest
// key as recognition may read it (a Slack prefix and ten characters).
Segments keySegments(const JoinedText &joined)
{
    Segments segments = runsOf(joined.text, isKeyCharacter);
    segments.removeIf([](const std::pair<qsizetype, qsizetype> &run) { return run.second - run.first < 14; });
    return segments;
}

// The lines of the joined text that take in a join and name a password, a
// secret, a token or a key.
Segments labelledLineSegments(const JoinedText &joined)
{
    static const QRegularExpression labels = compiled(QStringLiteral("pass|pwd|secret|token|key"), true);
    Segments segments;
    const QString &text = joined.text;
    auto it = labels.globalMatch(text);
    qsizetype lineEnd = -1;
    while (it.hasNext()) {
        const qsizetype at = it.next().capturedStart(0);
        if (at < lineEnd)
            continue;
        qsizetype lineStart = at;
        while (lineStart > 0 && !isNewline(text[lineStart - 1]))
            --lineStart;
        lineEnd = at;
        while (lineEnd < text.size() && !isNewline(text[lineEnd]))
            ++lineEnd;
        if (joined.spansJoin(lineStart, lineEnd))
            segments.append({lineStart, lineEnd});
    }
    return segments;
}

// The matches within the segments of the joined text that take in a join, as
// `source` shows them, to the end of the piece the match ends in.
// `atWordStart`: a match starts a word of the source.
void appendJoinedMatches(const QRegularExpression &re, bool atWordStart, const QString &source,
                         const JoinedText &joined, const Segments &segments, Kind kind,
                         QList<SensitiveFinding> &out, int group = 0)
{
    if (!re.isValid())
        return;
    for (const auto &[segmentStart, segmentEnd] : segments) {
        const QString text = joined.text.mid(segmentStart, segmentEnd - segmentStart);
        qsizetype offset = 0;
        while (offset < text.size()) {
            const QRegularExpressionMatch m = re.match(text, offset);
            if (!m.hasMatch())
                break;
            const qsizetype matchStart = m.capturedStart(0);
            const qsizetype sourceStart = joined.origin[segmentStart + matchStart];
            if (atWordStart && sourceStart > 0) {
                const QChar before = source[sourceStart - 1];
                if (before.isLetterOrNumber() || before == u'_' || before == u'-') {
                    offset = matchStart + 1;
                    continue;
                }
            }
            offset = std::max(m.capturedEnd(0), matchStart + 1);
            const qsizetype start = segmentStart + m.capturedStart(group);
            const qsizetype end = segmentStart + m.capturedEnd(group);
            if (m.capturedStart(group) < 0 || end <= start || !joined.spansJoin(start, end))
                continue;
            const qsizetype from = joined.origin[start];
            qsizetype to = joined.origin[end - 1] + 1;
            while (to < source.size() && (isKeyCharacter(source[to]) || isNoiseInKey(source, to)))
                ++to;
            out.append({kind, source.mid(from, to - from)});
        }
    }
}

bool isRunCharacter(QChar c)
{
    return isKeyCharacter(c) && c != u'.';
}

// Runs of 16 or more key characters with both letters and digits, pieces after
// blanks included: a key of a kind no pattern knows, or what is left of one a
// pattern saw only in part. Each goes with the words it stands in, so that a
// misread mark ("Jol5;DvX") leaves nothing of it behind.
QString withoutLongMixedRuns(const QString &title)
{
    const JoinedText joined = joinKeyPieces(title, Joining::mixedRuns);
    Segments spans;
    for (const auto &[start, end] : runsOf(joined.text, isRunCharacter)) {
        const QStringView run = QStringView(joined.text).sliced(start, end - start);
        if (run.size() < 16 || !std::any_of(run.begin(), run.end(), [](QChar c) { return c.isDigit(); }) ||
            !std::any_of(run.begin(), run.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        qsizetype from = joined.origin[start];
        qsizetype to = joined.origin[end - 1] + 1;
        while (from > 0 && !title[from - 1].isSpace())
            --from;
        while (to < title.size() && !title[to].isSpace())
            ++to;
        if (!spans.isEmpty() && from <= spans.last().second)
            spans.last().second = std::max(spans.last().second, to);
        else
            spans.append({from, to});
    }
    return blankedOut(title, spans);
}

// A title may hold only part of the line a key was found on, and so only some
// of the key's pieces: each piece of four or more key characters that a found
// key holds is put out with a space.
QString withoutPiecesOf(const QStringList &keys, const QString &title)
{
    Segments pieces = runsOf(title, isKeyCharacter);
    pieces.removeIf([&](const std::pair<qsizetype, qsizetype> &run) {
        const QStringView piece = QStringView(title).sliced(run.first, run.second - run.first);
        return piece.size() < 4 || std::none_of(keys.cbegin(), keys.cend(), [piece](const QString &key) {
                   return key.contains(piece, Qt::CaseInsensitive);
               });
    });
    return blankedOut(title, pieces);
}

// A line of a PEM key's body as recognition reads it: base64 of random bytes,
// so at least 32 characters without its blanks, with letters of both cases and
// digits, few blanks (where recognition parted it) and at most two marks it
// misread; its length without blanks, or 0. `last`: the block's last line,
// which may be as short as four characters, of any of them.
qsizetype base64Width(QStringView line, bool last = false)
{
    qsizetype width = 0, blanks = 0, marks = 0;
    bool upper = false, lower = false, digit = false;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (isBlank(c)) {
            ++blanks;
            continue;
        }
        ++width;
        if (u >= u'A' && u <= u'Z')
            upper = true;
        else if (u >= u'a' && u <= u'z')
            lower = true;
        else if (u >= u'0' && u <= u'9')
            digit = true;
        else if (u != u'+' && u != u'/' && u != u'=')
            ++marks;
    }
    const bool random = last ? width >= 4 : upper && lower && digit && width >= 32;
    return random && marks <= 2 && blanks * 8 <= width ? width : 0;
}

// The opening line of a PEM block as recognition may read it, its hyphens
// misread or lost: which kind of block follows.
enum class PemOpening { none, privateKey, other };

PemOpening pemOpening(QStringView line)
{
    static const QRegularExpression opening = compiled(QStringLiteral(R"(BEGIN\b(.*))"));
    const QRegularExpressionMatch m = opening.match(line);
    if (!m.hasMatch())
        return PemOpening::none;
    return m.capturedView(1).contains(u"PRIVATE"_s) ? PemOpening::privateKey : PemOpening::other;
}

// The lines of PEM private-key bodies, as written: two or more lines of
// base64 one under the other, of one width but for the last, which may be
// shorter (recognition may add or lose a character or two); or one such line
// under a private key's opening. A block under another PEM opening (a
// certificate, a public key) is no secret.
QList<SensitiveFinding> pemBodies(const QString &text)
{
    QList<QStringView> lines;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || isNewline(text[i])) {
            lines.append(QStringView(text).sliced(lineStart, i - lineStart));
            lineStart = i + 1;
        }
    QList<SensitiveFinding> found;
    for (qsizetype i = 0; i < lines.size();) {
        const qsizetype width = base64Width(lines[i]);
        if (width == 0) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < lines.size()) {
            qsizetype next = base64Width(lines[end]);
            if (next == 0 || next < width - 3) {
                next = base64Width(lines[end], true);
                if (next > 0 && next < width - 3)
                    ++end; // a block's last line
                break;
            }
            if (next > width + 3)
                break;
            ++end;
        }
        const PemOpening opening = i > 0 ? pemOpening(lines[i - 1]) : PemOpening::none;
        if ((end - i >= 2 && opening != PemOpening::other) || opening == PemOpening::privateKey)
            for (qsizetype k = i; k < end; ++k)
                found.append({Kind::apiKey, lines[k].trimmed().toString()});
        i = end;
    }
    return found;
}

// Replaces the occurrences of `value` in `title`, in any case, with a space.
// A value shorter than four characters (an assignment's short secret) only
// where it stands apart: inside a longer word it is some other word's letters.
void blankOut(QString &title, const QString &value)
{
    if (value.size() >= 4) {
        title.replace(value, QStringLiteral(" "), Qt::CaseInsensitive);
        return;
    }
    const QRegularExpression apart(u"(?<![\\p{L}\\p{Nd}])"_s + QRegularExpression::escape(value) +
                                       u"(?![\\p{L}\\p{Nd}])"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    title.replace(apart, QStringLiteral(" "));
}

// Search texts for redaction and mentions: the value, and for numbers also the bare digits.
QStringList searchTexts(const QList<SensitiveFinding> &findings)
{
    QStringList texts;
    for (const SensitiveFinding &f : findings) {
        texts.append(f.value);
        if (f.kind == Kind::cardNumber || f.kind == Kind::oneTimeCode) {
            const QString digits = numericOnly(f.value);
            if (digits != f.value)
                texts.append(digits);
        }
    }
    return texts;
}

QString dedupKey(const SensitiveFinding &f)
{
    return kKindTexts[static_cast<int>(f.kind)] + u'\n' + f.value.normalized(QString::NormalizationForm_C);
}

} // namespace

bool operator==(const SensitiveFinding &a, const SensitiveFinding &b)
{
    return a.kind == b.kind && (a.value == b.value || a.value.normalized(QString::NormalizationForm_C) ==
                                                          b.value.normalized(QString::NormalizationForm_C));
}

size_t qHash(const SensitiveFinding &finding, size_t seed)
{
    return qHashMulti(seed, toString(finding.kind), finding.value.normalized(QString::NormalizationForm_C));
}

QJsonObject SensitiveFinding::toJson() const
{
    return QJsonObject{{QStringLiteral("kind"), toString(kind)}, {QStringLiteral("value"), value}};
}

std::optional<SensitiveFinding> SensitiveFinding::fromJson(const QJsonObject &object)
{
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    const QJsonValue valueValue = object.value(QStringLiteral("value"));
    if (!kindValue.isString() || !valueValue.isString())
        return std::nullopt;
    const auto kind = sensitiveKindFromString(kindValue.toString());
    if (!kind)
        return std::nullopt;
    return SensitiveFinding{*kind, valueValue.toString()};
}

QString toString(SensitiveFinding::Kind kind)
{
    return kKindTexts[static_cast<int>(kind)];
}

std::optional<SensitiveFinding::Kind> sensitiveKindFromString(const QString &raw)
{
    return platform::fromRawText<Kind>(kKindTexts, raw);
}

const QList<SensitiveFinding::Kind> &allSensitiveKinds()
{
    static const QList<Kind> all = {Kind::cardNumber, Kind::oneTimeCode, Kind::apiKey, Kind::password};
    return all;
}

QString sensitiveKindsText(const QList<SensitiveFinding> &findings)
{
    QStringList kinds;
    for (const SensitiveFinding &f : findings)
        if (!kinds.contains(toString(f.kind)))
            kinds.append(toString(f.kind));
    kinds.sort(Qt::CaseSensitive);
    return kinds.join(u',');
}

namespace SensitiveScanner {

namespace {
// The detectors over a text whose key pieces were joined once for both.
QList<SensitiveFinding> apiKeysIn(const QString &text, const JoinedText &joined);
QList<SensitiveFinding> passwordsIn(const QString &text, const JoinedText &joined);
} // namespace

bool luhn(QStringView digits)
{
    const QList<uint> scalars = digits.toUcs4();
    if (scalars.size() < 13 || scalars.size() > 19)
        return false;
    int sum = 0;
    bool doubled = false;
    for (auto it = scalars.crbegin(); it != scalars.crend(); ++it) {
        int value = QChar::digitValue(char32_t(*it));
        if (value < 0)
            return false;
        if (doubled) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

QList<SensitiveFinding> cardNumbers(const QString &text)
{
    QList<SensitiveFinding> found;
    auto it = cardPattern().globalMatch(text);
    while (it.hasNext()) {
        const QString match = it.next().captured(0);
        QString digits;
        bool varied = false;
        char32_t first = 0;
        for (char32_t c : match.toUcs4()) {
            if (!isDecimalDigit(c))
                continue;
            if (digits.isEmpty())
                first = c;
            else if (c != first)
                varied = true;
            digits.append(QStringView(QChar::fromUcs4(c)));
        }
        // One repeated digit passes Luhn often enough (0000..., 5555...) to be noise.
        if (varied && luhn(digits))
            found.append({Kind::cardNumber, match});
    }
    return found;
}

QList<SensitiveFinding> apiKeys(const QString &text)
{
    return apiKeysIn(text, joinKeyPieces(text, Joining::keyPatterns));
}

namespace {
// The keys of `text` as published, each pattern's matches followed by the
// keys recognition misread or split that the pattern stands for: where the
// published form found nothing, or found less than the pieces a blank parted.
QList<SensitiveFinding> apiKeysIn(const QString &text, const JoinedText &joined)
{
    std::vector<Segments> exact(compiledKeys().size());
    for (size_t i = 0; i < compiledKeys().size(); ++i) {
        auto it = compiledKeys()[i].guarded.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            exact[i].append({m.capturedStart(0), m.capturedEnd(0)});
        }
    }
    const auto overlapsExact = [&exact](qsizetype from, qsizetype to) {
        return std::any_of(exact.cbegin(), exact.cend(), [&](const Segments &spans) {
            return std::any_of(spans.cbegin(), spans.cend(),
                               [&](const auto &span) { return span.first < to && from < span.second; });
        });
    };
    const Segments segments = keySegments(joined);
    Segments misreadSpans; // one key read as two patterns' misreadings counts once
    QList<SensitiveFinding> found;
    for (size_t i = 0; i < compiledKeys().size(); ++i) {
        for (const auto &[start, end] : exact[i])
            found.append({Kind::apiKey, text.mid(start, end - start)});
        const CompiledKey &key = compiledKeys()[i];
        if (!key.misread.isValid() || key.misread.pattern().isEmpty())
            continue;
        for (const auto &[segmentStart, segmentEnd] : segments) {
            const QString run = joined.text.mid(segmentStart, segmentEnd - segmentStart);
            qsizetype offset = 0;
            while (offset < run.size()) {
                const QRegularExpressionMatch m = key.misread.match(run, offset);
                if (!m.hasMatch())
                    break;
                const qsizetype start = segmentStart + m.capturedStart(0);
                const qsizetype end = segmentStart + m.capturedEnd(0);
                const qsizetype from = joined.origin[start];
                if (key.atWordStart && from > 0) {
                    const QChar before = text[from - 1];
                    if (before.isLetterOrNumber() || before == u'_' || before == u'-') {
                        offset = m.capturedStart(0) + 1;
                        continue;
                    }
                }
                offset = std::max(m.capturedEnd(0), m.capturedStart(0) + 1);
                if (key.randomBody && !looksRandom(m.capturedView(u"body")))
                    continue;
                // The piece a fixed-length key ends in goes with it.
                qsizetype to = joined.origin[end - 1] + 1;
                while (to < text.size() && (isKeyCharacter(text[to]) || isNoiseInKey(text, to)))
                    ++to;
                // Read as published and whole, the published form's
                // lengths hold: it found the key, or there is none.
                const bool misread = joined.spansJoin(start, end) ||
                                     !key.published.match(m.capturedView(u"prefix")).hasMatch();
                if (misread && (joined.spansJoin(start, end) || !overlapsExact(from, to)) &&
                    !misreadSpans.contains(std::pair(from, to))) {
                    misreadSpans.append({from, to});
                    found.append({Kind::apiKey, text.mid(from, to - from)});
                }
            }
        }
    }
    return found + pemBodies(text);
}
} // namespace

QList<SensitiveFinding> oneTimeCodes(const QString &text, const QStringList &taken)
{
    const QString takenText = taken.join(u' ');
    QList<SensitiveFinding> found;
    qsizetype lastLineStart = -1;
    // A keyword never spans a line, so one pass over the whole text finds the same
    // keyword lines as searching line by line, without a match call per line.
    auto keywords = keywordPattern().globalMatch(text);
    while (keywords.hasNext()) {
        const qsizetype at = keywords.next().capturedStart(0);
        qsizetype lineStart = at;
        while (lineStart > 0 && !isNewline(text[lineStart - 1]))
            --lineStart;
        if (lineStart == lastLineStart)
            continue;
        lastLineStart = lineStart;
        qsizetype lineEnd = at;
        while (lineEnd < text.size() && !isNewline(text[lineEnd]))
            ++lineEnd;
        // The keyword's line and the one after it; a code on the line before doesn't count.
        QString window = text.mid(lineStart, lineEnd - lineStart) + u'\n';
        if (lineEnd < text.size()) {
            qsizetype nextEnd = lineEnd + 1;
            while (nextEnd < text.size() && !isNewline(text[nextEnd]))
                ++nextEnd;
            window += QStringView(text).sliced(lineEnd + 1, nextEnd - lineEnd - 1);
        }
        auto codes = codePattern().globalMatch(window);
        while (codes.hasNext()) {
            const QString code = codes.next().captured(0);
            if (takenText.contains(code) || isYear(code))
                continue;
            found.append({Kind::oneTimeCode, code});
        }
    }
    return found;
}

QList<SensitiveFinding> passwords(const QString &text)
{
    return passwordsIn(text, joinKeyPieces(text, Joining::keyPatterns));
}

namespace {
QList<SensitiveFinding> passwordsIn(const QString &text, const JoinedText &joined)
{
    QList<SensitiveFinding> found;
    const Segments segments = labelledLineSegments(joined);
    for (const QRegularExpression *re : {&passwordPattern(), &assignmentPattern()}) {
        appendMatches(*re, text, Kind::password, found, 1);
        appendJoinedMatches(*re, false, text, joined, segments, Kind::password, found, 1);
    }
    return found;
}
} // namespace

QList<SensitiveFinding> scan(const QString &text)
{
    const JoinedText joined = joinKeyPieces(text, Joining::keyPatterns);
    QList<SensitiveFinding> all = cardNumbers(text);
    all += apiKeysIn(text, joined);
    QStringList taken;
    for (const SensitiveFinding &f : all)
        taken.append(f.value);
    all += oneTimeCodes(text, taken);
    all += passwordsIn(text, joined);

    QList<SensitiveFinding> unique;
    QSet<QString> seen;
    for (const SensitiveFinding &f : all) {
        const QString key = dedupKey(f);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.append(f);
    }
    return unique;
}

QString redact(const QString &title, const QList<SensitiveFinding> &findings)
{
    const QList<SensitiveFinding> all = findings + cardNumbers(title) + apiKeys(title);
    QStringList texts = searchTexts(all);
    // Longest first, so a grouped card number goes before its bare digits.
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return graphemes::count(a) > graphemes::count(b);
    });
    QString result = title;
    for (const QString &text : std::as_const(texts))
        if (!text.isEmpty())
            blankOut(result, text);
    QStringList keys;
    for (const SensitiveFinding &f : all)
        if (f.kind == Kind::apiKey)
            keys.append(f.value);
    return graphemes::collapseWhiteSpace(withoutLongMixedRuns(withoutPiecesOf(keys, result)));
}

bool mentions(const QString &text, const QList<SensitiveFinding> &findings)
{
    const QString lower = text.toLower();
    QString compact;
    for (QStringView cluster : graphemes::split(text))
        if (!graphemes::isWhiteSpace(cluster) && cluster != u"-")
            compact.append(cluster);
    for (const QString &search : searchTexts(findings)) {
        if (search.isEmpty())
            continue;
        if (lower.contains(search.toLower()) || compact.contains(search))
            return true;
    }
    return false;
}

} // namespace SensitiveScanner
} // namespace namer
