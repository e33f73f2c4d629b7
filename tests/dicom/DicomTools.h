#pragma once

// DCMTK's command-line tools and Debian's Python, run by the tests that
// make files with them or compare against them. Without a tool a test
// skips on a developer's machine and fails on CI (CI=true).

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/DisplayRequirement.h"

namespace vorl::test::dicom {

inline std::string shellQuoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool haveProgram(const std::string& name)
{
    return std::system(("command -v " + shellQuoted(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Empty when the command ran and exited with 0, else what failed.
inline std::string run(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status == 0 ? std::string() : "failed (" + std::to_string(status) + "): " + command;
}

}  // namespace vorl::test::dicom

#define VORL_NEEDS_PROGRAM(name)                                                          \
    do {                                                                                  \
        if (!vorl::test::dicom::haveProgram(name)) {                                      \
            if (vorl::test::onCi())                                                       \
                FAIL() << (name) << " is missing (CI=true: the test needs it)";           \
            else                                                                          \
                GTEST_SKIP() << (name) << " is missing";                                  \
        }                                                                                 \
    } while (0)
