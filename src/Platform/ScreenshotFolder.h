#pragma once

#include <QString>

namespace platform {

// The folder the desktop's screenshot tool saves into, as far as it can be
// found: Pictures/Screenshots, else Pictures, else the home folder. Only an
// existing folder is returned.
QString screenshotFolder();

} // namespace platform
