#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace shell {

// Asks for one folder in a window-modal dialog over `parent` (the active
// window when null): a short title, `message` written above the file view,
// `prompt` on the accept button, starting in `startIn` or else the home
// folder. None when the user cancels.
std::optional<QUrl> chooseFolderInDialog(QWidget *parent, const QString &prompt, const QString &message,
                                         bool canCreateFolders, const std::optional<QUrl> &startIn);

} // namespace shell
