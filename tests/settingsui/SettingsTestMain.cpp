/*
 * Registers two global test environments before main runs; googletest sets them up in registration
 * order, so the organisation and application names follow the Qt environment's own set-up.
 */
#include "support/QtAppEnvironment.h"

#include <QCoreApplication>

namespace {

struct Names : ::testing::Environment {
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvaneTests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_settingsui"));
    }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_settingsui"));
const auto* named = ::testing::AddGlobalTestEnvironment(new Names);

}  // namespace
