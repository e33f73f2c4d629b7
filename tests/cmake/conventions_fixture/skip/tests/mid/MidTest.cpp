// Without a display the test ends early and counts as skipped.
TEST(Mid, Draws)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
}
