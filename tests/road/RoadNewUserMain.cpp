// The new user's road's own main: a private mount namespace first, while the
// process has one thread, so that a folder can be made read-only for the
// window's save task without touching the machine's mounts.
#include "support/WriteFailures.h"

#include <gtest/gtest.h>

bool roadHasPrivateMounts = false;

int main(int argc, char** argv)
{
    roadHasPrivateMounts = vorl::test::enterPrivateMountNamespace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
