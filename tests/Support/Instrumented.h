#pragma once

#include <gtest/gtest.h>

// Sanitizer builds run several times slower. A test whose point is a time
// limit steps aside there and says so, rather than failing on the clock.
namespace testsupport {

#ifdef PLIM_SANITIZED
inline constexpr bool instrumented = true;
#else
inline constexpr bool instrumented = false;
#endif

} // namespace testsupport

#define SKIP_WHEN_INSTRUMENTED(why)                                                                              \
    do {                                                                                                         \
        if (testsupport::instrumented)                                                                           \
            GTEST_SKIP() << "sanitizer build: " << why;                                                          \
    } while (false)
