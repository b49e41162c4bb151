#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Whether the Qt platform this process would load can reach its display, so
// a start without one ends with a sentence instead of Qt's abort. `arguments`
// are the program's own (a `-platform` among them wins over
// QT_QPA_PLATFORM, as it does for Qt). Platforms that need no display
// (offscreen, minimal, vnc …) always can. Returns why not, or none.
std::optional<QString> desktopSessionProblem(const QStringList &arguments);

} // namespace platform
