/*
 * Translates the naming types to and from their stored form. The two text tables serve both
 * directions: toString() indexes them by enum value, and the FromString functions search the same
 * tables. NamingOutput's JSON uses them for its kind, so what toJson() writes fromJson() can read
 * back. Reading is all or nothing: one bad value rejects the whole object.
 */
#include "Namer/NamingTypes.h"

#include "Platform/RawText.h"

#include <QJsonArray>

namespace namer {

namespace {
// Must keep the declaration order of NamerKind, since the enum value is the index. A case added
// without a text here would read past the end.
const QString kNamerKindTexts[] = {QStringLiteral("imageAndText"), QStringLiteral("textOnly"),
                                   QStringLiteral("heuristic")};
// Tied to the order of ScreenshotCategory in the same way; swapping two entries would silently
// rename both categories.
const QString kCategoryTexts[] = {QStringLiteral("receipt"), QStringLiteral("code"),
                                  QStringLiteral("chat"),    QStringLiteral("chart"),
                                  QStringLiteral("error"),   QStringLiteral("design"),
                                  QStringLiteral("document"), QStringLiteral("other")};
} // namespace

QString toString(NamerKind kind) { return kNamerKindTexts[static_cast<int>(kind)]; }

std::optional<NamerKind> namerKindFromString(const QString &raw)
{
    return platform::fromRawText<NamerKind>(kNamerKindTexts, raw);
}

const QList<NamerKind> &allNamerKinds()
{
    static const QList<NamerKind> all = {NamerKind::imageAndText, NamerKind::textOnly, NamerKind::heuristic};
    return all;
}

QString toString(ScreenshotCategory category) { return kCategoryTexts[static_cast<int>(category)]; }

std::optional<ScreenshotCategory> screenshotCategoryFromString(const QString &text)
{
    return platform::fromRawText<ScreenshotCategory>(kCategoryTexts, text);
}

const QList<ScreenshotCategory> &allScreenshotCategories()
{
    // Written out by hand, so a new category has to be added here as well as to the enum and its
    // text table.
    static const QList<ScreenshotCategory> all = {
        ScreenshotCategory::receipt, ScreenshotCategory::code,   ScreenshotCategory::chat,
        ScreenshotCategory::chart,   ScreenshotCategory::error,  ScreenshotCategory::design,
        ScreenshotCategory::document, ScreenshotCategory::other};
    return all;
}

QJsonObject NamingOutput::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), toString(kind));
    object.insert(QStringLiteral("title"), title);
    if (category)
        object.insert(QStringLiteral("category"), *category);
    // Written even when empty, because fromJson() requires the array.
    object.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    if (app)
        object.insert(QStringLiteral("app"), *app);
    if (modelFlaggedSensitive)
        object.insert(QStringLiteral("modelFlaggedSensitive"), *modelFlaggedSensitive);
    return object;
}

std::optional<NamingOutput> NamingOutput::fromJson(const QJsonObject &object)
{
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue tags = object.value(QStringLiteral("tags"));
    // A missing key yields an undefined value, which is neither string nor array, so this one test
    // covers absent and mistyped keys alike.
    if (!kind.isString() || !title.isString() || !tags.isArray())
        return std::nullopt;
    NamingOutput output;
    const std::optional<NamerKind> parsed = namerKindFromString(kind.toString());
    if (!parsed)
        return std::nullopt;
    output.kind = *parsed;
    output.title = title.toString();
    for (const QJsonValue &tag : tags.toArray()) {
        if (!tag.isString())
            return std::nullopt;
        output.tags.append(tag.toString());
    }
    // Returns false just for a value of the wrong type. An absent key succeeds and leaves the
    // field unset, but an explicit JSON null is not undefined and is rejected.
    const auto optionalText = [&](const QString &key, std::optional<QString> &field) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return false;
        field = value.toString();
        return true;
    };
    // The category stays free text: it is not checked against ScreenshotCategory, so an unknown
    // word is accepted.
    if (!optionalText(QStringLiteral("category"), output.category) ||
        !optionalText(QStringLiteral("app"), output.app))
        return std::nullopt;
    const QJsonValue flagged = object.value(QStringLiteral("modelFlaggedSensitive"));
    // Absent and false stay distinct: without the key the optional remains empty.
    if (!flagged.isUndefined()) {
        if (!flagged.isBool())
            return std::nullopt;
        output.modelFlaggedSensitive = flagged.toBool();
    }
    return output;
}

// toStdString() encodes as UTF-8 and description() decodes the same way, so a path with non-ASCII
// letters survives the trip through what().
NamerError::NamerError(Kind kind, const QUrl &url, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_url(url)
{
}

// For a local file named "a b.png" the message ends in "a b.png", not "a%20b.png". Other URLs
// contribute their path alone, without scheme or host; url() still returns the complete one.
NamerError NamerError::unreadableImage(const QUrl &url)
{
    // The plain path, never percent-escaped: this text is shown to the user.
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return NamerError(Kind::unreadableImage, url, QStringLiteral("Could not read image at ") + path);
}

} // namespace namer
