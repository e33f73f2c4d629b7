/*
 * Registers the Qt application environment with GoogleTest during static initialisation.
 */
#include "support/QtAppEnvironment.h"

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_export_cad"));

}  // namespace
