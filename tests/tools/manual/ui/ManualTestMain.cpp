#include "support/QtAppEnvironment.h"

namespace {
// The tool's pool tasks hand their results back through queued signals.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_tools_manual_ui"));
}  // namespace
