// Polls position() until it is 3, failing after 1000 ms.
TEST(Mid, Moves)
{
    QTRY_COMPARE_WITH_TIMEOUT(position(), 3, 1000);
}
