/*
 * Registers the Qt application environment with GoogleTest during static initialisation.
 */
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

namespace {
[[maybe_unused]] const auto* environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_snapshots"));
}
