#include "Watcher/ScreenshotQualifier.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/PropertyList.h"

using namespace Qt::Literals::StringLiterals;

namespace watcher {

const QSet<QString> &ScreenshotQualifier::imageExtensions()
{
    static const QSet<QString> extensions = {QStringLiteral("png"), QStringLiteral("jpg"),
                                             QStringLiteral("jpeg"), QStringLiteral("heic")};
    return extensions;
}

const QStringList &ScreenshotQualifier::screenshotPrefixes()
{
    // Kept in NFC so that comparing against a name normalized the same way is
    // comparison under canonical equivalence.
    static const QStringList prefixes = [] {
        QStringList list = {
            u"Screenshot "_s,
            u"Screen Shot "_s,
            u"Bildschirmfoto "_s,
            u"Capture d\u2019\u00e9cran "_s,
            u"Capture d'\u00e9cran "_s,
            u"Captura de pantalla "_s,
            u"Captura de ecr\u00e3 "_s,
            u"Schermafbeelding "_s,
            u"Istantanea "_s,
            u"Sk\u00e4rmavbild "_s,
            u"Skjermbilde "_s,
            u"Sk\u00e6rmbillede "_s,
            u"N\u00e4ytt\u00f6kuva "_s,
            u"Zrzut ekranu "_s,
            u"\u0421\u043d\u0438\u043c\u043e\u043a \u044d\u043a\u0440\u0430\u043d\u0430 "_s,
            u"\u30b9\u30af\u30ea\u30fc\u30f3\u30b7\u30e7\u30c3\u30c8 "_s,
            u"\u622a\u5c4f"_s,
            u"\u87a2\u5e55\u622a\u5716"_s,
            u"\uc2a4\ud06c\ub9b0\uc0f7 "_s,
            // KDE Spectacle and Xfce name their captures this way.
            u"Screenshot_"_s,
        };
        for (QString &prefix : list)
            prefix = prefix.normalized(QString::NormalizationForm_C);
        return list;
    }();
    return prefixes;
}

bool ScreenshotQualifier::hasImageExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && imageExtensions().contains(fileName.mid(dot + 1).toLower());
}

QString ScreenshotQualifier::screenCaptureAttribute()
{
    return QStringLiteral("com.apple.metadata:kMDItemIsScreenCapture");
}

bool ScreenshotQualifier::qualifies(const QUrl &file, bool allImages)
{
    const QString name = file.fileName();
    if (!hasImageExtension(name))
        return false;
    if (name.startsWith(u'.'))
        return false;
    if (allImages)
        return true;
    if (hasScreenCaptureAttribute(file))
        return true;
    return hasScreenshotPrefix(name);
}

bool ScreenshotQualifier::hasScreenCaptureAttribute(const QUrl &file)
{
    const std::optional<QByteArray> bytes = platform::xattr::read(file.path(), screenCaptureAttribute());
    if (!bytes)
        return false;
    const std::optional<platform::PropertyListValue> value = platform::parsePropertyList(*bytes);
    if (!value)
        return true;
    switch (value->kind) {
    case platform::PropertyListValue::Kind::boolean:
        return value->boolean;
    case platform::PropertyListValue::Kind::integer:
        return value->integer != 0;
    case platform::PropertyListValue::Kind::real:
        return value->real != 0;
    case platform::PropertyListValue::Kind::other:
        break;
    }
    // Present and not empty: a screenshot unless it says false or 0.
    return true;
}

bool ScreenshotQualifier::hasScreenshotPrefix(const QString &fileName)
{
    const QString name = fileName.normalized(QString::NormalizationForm_C);
    for (const QString &prefix : screenshotPrefixes())
        if (name.startsWith(prefix, Qt::CaseSensitive))
            return true;
    return false;
}

} // namespace watcher
