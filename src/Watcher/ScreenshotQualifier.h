#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace watcher {

// Whether a file is a screenshot the program should name. Callable from any
// thread; nothing is kept between calls.
class ScreenshotQualifier {
public:
    ScreenshotQualifier() = delete;

    // "png", "jpg", "jpeg", "heic": compared with the extension in lower case.
    static const QSet<QString> &imageExtensions();
    // The names screenshot tools give their files, tried in this order.
    static const QStringList &screenshotPrefixes();
    // The attribute (without the kernel's "user." namespace) in which a Mac
    // marks a screen capture; the value is a property list.
    static QString screenCaptureAttribute();

    // The name's extension, in lower case, is one of imageExtensions().
    static bool hasImageExtension(const QString &fileName);

    static bool qualifies(const QUrl &file, bool allImages);
    static bool hasScreenCaptureAttribute(const QUrl &file);
    // Compared under canonical equivalence (decomposed accents match), case-sensitive.
    static bool hasScreenshotPrefix(const QString &fileName);
    // The whole name is one a Linux screenshot tool gives by default and no
    // camera or phone does: flameshot, scrot, ksnip and grim date their
    // captures without a word prefix.
    static bool hasScreenshotToolName(const QString &fileName);
};

} // namespace watcher
