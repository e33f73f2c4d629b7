#pragma once

// How a test that failed inside a modal window ends at once. A step run
// from the event loop (a modal window's answer, work it left to the
// window's own loop) cannot return from the test: its ASSERT ends only
// that step. The modal window is then closed (ModalAnswer) and the test
// abandoned: from then on every wait of the event loop in that test
// (EventLoopWait.h, mainwindowtest::waitFor) ends at once unless what it
// waits for holds already, so that the test runs through to its end in
// moments instead of waiting out each limit.

#include <gtest/gtest.h>

namespace vorl::test {

// The fatal failures (failed ASSERTs) the running test has recorded so far.
inline int fatalFailures()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return 0;
    const ::testing::TestResult* result = test->result();
    int n = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        n += result->GetTestPartResult(i).fatally_failed();
    return n;
}

namespace detail {
inline const ::testing::TestInfo*& abandonedTest()
{
    static const ::testing::TestInfo* test = nullptr;
    return test;
}
}  // namespace detail

inline void abandonTest()
{
    detail::abandonedTest() = ::testing::UnitTest::GetInstance()->current_test_info();
}

inline bool testAbandoned()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && detail::abandonedTest() == test;
}

}  // namespace vorl::test
