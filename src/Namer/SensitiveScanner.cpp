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

namespace namer {

namespace {

using Kind = SensitiveFinding::Kind;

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

// A key's prefix counts only at the start of a word: not after a letter, a
// digit, "-" or "_", so "Risk-assessment" holds no "sk-" key.
QRegularExpression keyAtWordStart(const QString &pattern)
{
    return compiled(QStringLiteral(R"((?<![\p{L}\p{Nd}_\-]))") + pattern);
}

// Vendor prefixes as each vendor publishes them for its tokens.
const std::array<QRegularExpression, 13> &apiKeyPatterns()
{
    static const std::array<QRegularExpression, 13> res = {
        // OpenAI secret keys (with the project infix) and Anthropic keys
        keyAtWordStart(QStringLiteral(R"(sk-(?:proj-|ant-)?[A-Za-z0-9_\-]{16,})")),
        // Stripe secret, restricted and publishable keys
        keyAtWordStart(QStringLiteral(R"((?:sk|rk|pk)_(?:live|test)_[A-Za-z0-9]{10,})")),
        // GitHub personal, OAuth, user-to-server, server-to-server and refresh tokens
        keyAtWordStart(QStringLiteral(R"(gh[pousr]_[A-Za-z0-9]{20,})")),
        // GitHub fine-grained personal access tokens
        keyAtWordStart(QStringLiteral(R"(github_pat_[A-Za-z0-9_]{20,})")),
        // GitLab personal access tokens
        keyAtWordStart(QStringLiteral(R"(glpat-[A-Za-z0-9_\-]{20,})")),
        // Slack bot, user, app-level, refresh and legacy tokens
        keyAtWordStart(QStringLiteral(R"(xox[baprs]-[A-Za-z0-9\-]{10,})")),
        // AWS long-term access key IDs
        keyAtWordStart(QStringLiteral(R"(AKIA[A-Z0-9]{16})")),
        // Google API keys
        keyAtWordStart(QStringLiteral(R"(AIza[A-Za-z0-9_\-]{35})")),
        // Hugging Face access tokens
        keyAtWordStart(QStringLiteral(R"(hf_[A-Za-z0-9]{20,})")),
        // npm access tokens
        keyAtWordStart(QStringLiteral(R"(npm_[A-Za-z0-9]{30,})")),
        // SendGrid API keys
        keyAtWordStart(QStringLiteral(R"(SG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,})")),
        // JSON Web Tokens: header and payload both start with the encoding of {"<letter>
        keyAtWordStart(
            QStringLiteral(R"(eyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})")),
        // PEM private-key blocks
        compiled(QStringLiteral(R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)")),
    };
    return res;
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
    QList<SensitiveFinding> found;
    for (const QRegularExpression &re : apiKeyPatterns())
        appendMatches(re, text, Kind::apiKey, found);
    return found;
}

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
    QList<SensitiveFinding> found;
    appendMatches(passwordPattern(), text, Kind::password, found, 1);
    return found;
}

QList<SensitiveFinding> scan(const QString &text)
{
    QList<SensitiveFinding> all = cardNumbers(text);
    all += apiKeys(text);
    QStringList taken;
    for (const SensitiveFinding &f : all)
        taken.append(f.value);
    all += oneTimeCodes(text, taken);
    all += passwords(text);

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
    QStringList texts = searchTexts(findings + cardNumbers(title) + apiKeys(title));
    // Longest first, so a grouped card number goes before its bare digits.
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return graphemes::count(a) > graphemes::count(b);
    });
    QString result = title;
    for (const QString &text : std::as_const(texts))
        if (!text.isEmpty())
            result.replace(text, QStringLiteral(" "), Qt::CaseInsensitive);
    return graphemes::collapseWhiteSpace(result);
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
