#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace namer {

// One sensitive value found in a text. Transient: passed from the scan to the
// composer, never stored (only the kinds are, see sensitiveKindsText).
struct SensitiveFinding {
    enum class Kind { cardNumber, oneTimeCode, apiKey, password };

    Kind kind = Kind::cardNumber;
    // Exactly as written in the scanned text (a card number keeps its separators).
    QString value;

    // Same kind and canonically equivalent value.
    friend bool operator==(const SensitiveFinding &a, const SensitiveFinding &b);

    // Keys "kind" (raw text) and "value".
    QJsonObject toJson() const;
    static std::optional<SensitiveFinding> fromJson(const QJsonObject &object);
};

size_t qHash(const SensitiveFinding &finding, size_t seed = 0);

QString toString(SensitiveFinding::Kind kind);
std::optional<SensitiveFinding::Kind> sensitiveKindFromString(const QString &raw);
// All four, in declaration order.
const QList<SensitiveFinding::Kind> &allSensitiveKinds();

// The stored form of a screenshot's findings: the distinct kinds' raw texts,
// sorted ascending and joined with "," ("apiKey,password"); empty for none.
QString sensitiveKindsText(const QList<SensitiveFinding> &findings);

// Finds card numbers, one-time codes, API keys and passwords in plain text.
// Stateless and thread-safe; the patterns are compiled once per process.
namespace SensitiveScanner {

// Every finding once: card numbers, then API keys, then one-time codes, then
// passwords, each group in order of appearance. `text` has lines separated by "\n".
QList<SensitiveFinding> scan(const QString &text);

// The title without the found values (and without card numbers and API keys
// found in the title itself), white space collapsed; may be empty.
QString redact(const QString &title, const QList<SensitiveFinding> &findings);

// Whether `text` still shows any of the found values.
bool mentions(const QString &text, const QList<SensitiveFinding> &findings);

// The four detectors that scan is made of.
QList<SensitiveFinding> cardNumbers(const QString &text);
QList<SensitiveFinding> apiKeys(const QString &text);
// `taken`: the values already found as card numbers or API keys.
QList<SensitiveFinding> oneTimeCodes(const QString &text, const QStringList &taken);
QList<SensitiveFinding> passwords(const QString &text);

// The Luhn check over 13 to 19 digit characters.
bool luhn(QStringView digits);

} // namespace SensitiveScanner
} // namespace namer
