#include "Watcher/ScreenshotQualifier.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/PropertyList.h"

#include <QRegularExpression>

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
    return hasScreenshotPrefix(name) || hasScreenshotToolName(name);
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

bool ScreenshotQualifier::hasScreenshotToolName(const QString &fileName)
{
    // Dates and times are checked for their ranges, so a phone's
    // 20261217_002907.jpg or a document named by its date stays out. ASCII
    // digits only: \d would take any script's digits.
    static const QString date = u"[0-9]{4}(?:0[1-9]|1[0-2])(?:0[1-9]|[12][0-9]|3[01])"_s;
    static const QString dashedDate = u"[0-9]{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12][0-9]|3[01])"_s;
    static const QString hour = u"(?:[01][0-9]|2[0-3])"_s;
    static const QString minute = u"[0-5][0-9]"_s;
    static const QString patterns[] = {
        // flameshot: 2026-12-17_00-29.png, the seconds optional; a second
        // capture in the same minute gets _1, the next _2 and so on
        dashedDate + u'_' + hour + u'-' + minute + u"(?:-"_s + minute + u")?(?:_[1-9][0-9]*)?"_s,
        // scrot: 2026-12-17-002907_1600x1000_scrot.png
        dashedDate + u'-' + hour + minute + minute + u"_[1-9][0-9]*x[1-9][0-9]*_scrot"_s,
        // ksnip: ksnip_20261217-002910.png
        u"ksnip_"_s + date + u'-' + hour + minute + minute,
        // grim: 20261217_00h29m10s_grim.png
        date + u'_' + hour + u'h' + minute + u'm' + minute + u"s_grim"_s,
    };
    // Each thread matches with its own copy: one pattern object is not safe to
    // use from several threads at once.
    thread_local const QRegularExpression wholeName(u"\\A(?:"_s + patterns[0] + u'|' + patterns[1] + u'|' +
                                                    patterns[2] + u'|' + patterns[3] + u")\\.png\\z"_s);
    return wholeName.match(fileName).hasMatch();
}

} // namespace watcher
