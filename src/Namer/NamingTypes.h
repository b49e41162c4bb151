#pragma once

#include "Namer/RecognizedText.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace namer {

enum class NamerKind { imageAndText, textOnly, heuristic };
QString toString(NamerKind kind);
std::optional<NamerKind> namerKindFromString(const QString &raw);
// All three, in declaration order.
const QList<NamerKind> &allNamerKinds();

// The kinds of content a model chooses from; a case's text is its name.
enum class ScreenshotCategory { receipt, code, chat, chart, error, design, document, other };
QString toString(ScreenshotCategory category);
std::optional<ScreenshotCategory> screenshotCategoryFromString(const QString &text);
// All eight, in declaration order (the model schema offers them in this order).
const QList<ScreenshotCategory> &allScreenshotCategories();

struct NamingInput {
    QUrl imageURL;
    RecognizedTextResult text;
    bool variation = false;
};

struct NamingOutput {
    NamerKind kind = NamerKind::heuristic;
    QString title;
    std::optional<QString> category;
    QList<QString> tags;
    std::optional<QString> app;
    std::optional<bool> modelFlaggedSensitive;

    // Keys are the field names; an absent optional is left out.
    QJsonObject toJson() const;
    // Nothing when a required key is missing, a value has the wrong type or
    // the kind is no NamerKind.
    static std::optional<NamingOutput> fromJson(const QJsonObject &object);

    friend bool operator==(const NamingOutput &, const NamingOutput &) = default;
};

// The naming engine's error. what() is the user-visible description.
class NamerError : public std::runtime_error {
public:
    enum class Kind { unreadableImage };

    static NamerError unreadableImage(const QUrl &url);

    Kind kind() const { return m_kind; }
    QUrl url() const { return m_url; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    NamerError(Kind kind, const QUrl &url, const QString &description);
    Kind m_kind;
    QUrl m_url;
};

// Every namer. name() blocks the calling thread (never call it on the main
// thread) and reports failure only by throwing.
class ScreenshotNamer {
public:
    virtual ~ScreenshotNamer() = default;
    virtual NamerKind kind() const = 0;
    virtual NamingOutput name(const NamingInput &input) const = 0;
};

} // namespace namer
