// Hands the display check and its reason to one macro.
TEST(Mid, Draws)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
}
