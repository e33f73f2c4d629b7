#pragma once

// Tests that draw or start the program need an X display. Without one they
// skip on a developer's machine; on CI (CI=true) a missing display means a
// broken set-up, and the test fails instead of passing unseen.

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
#define VORL_NEEDS_DISPLAY(available, reason)                                  \
    do {                                                                       \
        if (!(available)) {                                                    \
            if (vorl::test::onCi())                                            \
                FAIL() << (reason) << " (CI=true: a display is required)";    \
            else                                                               \
                GTEST_SKIP() << (reason);                                      \
        }                                                                      \
    } while (0)
