#pragma once

#include <QString>

namespace platform {

// Whether the file cannot be looked at because this process may not search
// or read a folder on its way (EACCES), as opposed to its being gone.
bool deniedOnTheWay(const QString &file);

// Whether this process may add and remove names in the folder, judged by its
// effective identity and capabilities as a rename into or out of it is.
bool takesWrites(const QString &folder);

// Whether a failed call's error number says a folder refused a change for
// want of permission or because its file system is read-only: what
// takesWrites() can see being lifted. (EPERM, a sticky folder's or an
// immutable file's refusal, is not: takesWrites() would not tell its end.)
bool refusesWrites(int errorNumber);

} // namespace platform
