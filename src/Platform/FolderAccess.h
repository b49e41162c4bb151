#pragma once

#include <QString>

namespace platform {

// Whether the file cannot be looked at because this process may not search
// or read a folder on its way (EACCES), as opposed to its being gone.
bool deniedOnTheWay(const QString &file);

} // namespace platform
