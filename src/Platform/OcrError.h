#pragma once

#include <stdexcept>

namespace platform {

// The text recognition engine could not start (no language data) or failed
// on an image.
class OcrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
