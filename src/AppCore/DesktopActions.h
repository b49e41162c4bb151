#pragma once

#include <QString>
#include <QUrl>

namespace appcore {

// What the application state asks of the desktop: showing and opening files
// and the clipboard. The shell implements it over the desktop's services;
// tests record the calls.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;

    // Raises the application's windows before a folder is chosen.
    virtual void bringToFront() = 0;
    // Shows the file selected in the file manager (asked even when it is gone).
    virtual void revealFile(const QUrl &file) = 0;
    // Opens the file in its default application; the outcome is not reported.
    virtual void openFile(const QUrl &file) = 0;
    // Replaces the clipboard's contents in one write: the image first when the
    // file reads as one, then the file's URL.
    virtual void copyFile(const QUrl &file) = 0;
    // Replaces the clipboard's contents with plain text.
    virtual void copyText(const QString &text) = 0;
};

} // namespace appcore
