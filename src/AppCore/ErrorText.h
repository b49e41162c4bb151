#pragma once

#include <QString>

#include <exception>

namespace appcore {

// The text a failure shows the user: a standard exception's own description,
// the inner error of one Qt wrapped on its way through a future, and for any
// other thrown value the name of its type, never a text made up here.
QString errorText(const std::exception_ptr &error);

// The same for the exception being handled; call it inside a catch block.
QString currentErrorText();

// What the system said, without the operation and the path around it, where
// the error knows it (a failed file-system call); else its whole description.
QString reasonText(const std::exception &error);

} // namespace appcore
