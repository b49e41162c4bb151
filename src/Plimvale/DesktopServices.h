#pragma once

#include "AppCore/DesktopActions.h"

class QUrl;

namespace shell {

// Opens `url` (a file, or a web page) in the desktop's default application.
// The program started has output of its own, not this process's stderr: what
// an image viewer says when its X connection goes is no line of our log.
void openWithDefaultApplication(const QUrl &url);

// The application state's desktop actions on a Linux desktop: the file
// manager's D-Bus interface, the default applications and the clipboard.
// Main thread only.
class DesktopServices : public appcore::DesktopActions {
public:
    void bringToFront() override;
    // Asks the file manager (org.freedesktop.FileManager1.ShowItems) to show
    // the file selected; without one, opens the file's folder.
    void revealFile(const QUrl &file) override;
    void openFile(const QUrl &file) override;
    void copyFile(const QUrl &file) override;
    void copyText(const QString &text) override;
};

} // namespace shell
