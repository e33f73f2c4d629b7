/*
 * Gives GoogleTest its Qt environment during static initialisation, before tests run.
 */
#include "support/QtAppEnvironment.h"

namespace {

const auto* registered = ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_dicom_browser"));

}  // namespace
