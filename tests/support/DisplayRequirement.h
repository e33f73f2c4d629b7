#pragma once

// Tests that draw or start the program need an X display, others a tool or
// a Python module that scripts/install-deps.sh installs, a locale, or a
// machine that lets them make a real write failure. Without one they skip on
// a developer's machine; on CI (CI=true) a missing prerequisite means a
// broken set-up, and the test fails instead of passing unseen. These two
// macros are the only skips the tests have (cmake/VorlConventionScan.cmake).

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace vorl::test {

inline bool onCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace vorl::test

// Use in a test body: returns from it unless `available` holds.
#define VORL_NEEDS_WITH(available, reason, onCiText)                           \
    do {                                                                       \
        if (!(available)) {                                                    \
            if (vorl::test::onCi())                                            \
                FAIL() << (reason) << " (CI=true: " onCiText ")";              \
            else                                                               \
                GTEST_SKIP() << (reason);                                      \
        }                                                                      \
    } while (0)

#define VORL_NEEDS(available, reason) VORL_NEEDS_WITH(available, reason, "this is required")
#define VORL_NEEDS_DISPLAY(available, reason) VORL_NEEDS_WITH(available, reason, "a display is required")
