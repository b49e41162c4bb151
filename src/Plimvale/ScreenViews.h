#pragma once

#include "Plimvale/ShellViews.h"

#include "AppCore/AppState.h"

#include <functional>

namespace screens {
class ShellStatus;
}

namespace shell {

class AppDelegate;

// The real screens for the shell's windows and panels: the main window's
// root (guide, then library with its settings), the tray popover, the search
// panel and the naming capsule. `status` carries what only the shell knows
// to the settings pages and must outlive every view; `chooseFolder` is the
// shell's folder chooser, shared with the welcome guide.
ShellViews screenViews(screens::ShellStatus *status, appcore::FolderChooser chooseFolder);

// Keeps `status` telling the settings pages whether the search shortcut was
// taken, from now on; both must outlive the connection.
void followHotKeyStatus(AppDelegate &delegate, screens::ShellStatus &status);

} // namespace shell
