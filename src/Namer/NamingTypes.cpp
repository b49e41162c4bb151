#include "Namer/NamingTypes.h"

#include "Platform/RawText.h"

namespace namer {

namespace {
const QString kNamerKindTexts[] = {QStringLiteral("imageAndText"), QStringLiteral("textOnly"),
                                   QStringLiteral("heuristic")};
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

QString toString(ScreenshotCategory category) { return kCategoryTexts[static_cast<int>(category)]; }

std::optional<ScreenshotCategory> screenshotCategoryFromString(const QString &text)
{
    return platform::fromRawText<ScreenshotCategory>(kCategoryTexts, text);
}

const QList<ScreenshotCategory> &allScreenshotCategories()
{
    static const QList<ScreenshotCategory> all = {
        ScreenshotCategory::receipt, ScreenshotCategory::code,   ScreenshotCategory::chat,
        ScreenshotCategory::chart,   ScreenshotCategory::error,  ScreenshotCategory::design,
        ScreenshotCategory::document, ScreenshotCategory::other};
    return all;
}

NamerError::NamerError(Kind kind, const QUrl &url, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_url(url)
{
}

NamerError NamerError::unreadableImage(const QUrl &url)
{
    // The plain path, never percent-escaped: this text is shown to the user.
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return NamerError(Kind::unreadableImage, url, QStringLiteral("Could not read image at ") + path);
}

} // namespace namer
