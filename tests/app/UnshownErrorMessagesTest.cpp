/*
 * Collects error texts from one or many threads in a shared queue, then has a single call turn
 * them into the details of one message box. The fixture replaces the message box presenter with a
 * lambda that records the request and answers at once, so the tests inspect recorded requests and
 * no window opens. The queue outlives a single test, so a test that leaves texts behind would
 * disturb the next one.
 */
#include "app/services/MessageBoxPresenter.h"
#include "app/services/UnshownErrorMessages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class UnshownErrorMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setPresenter hands back the presenter it replaces, and TearDown reinstalls it. The
        // lambda captures this, so it must not stay installed once the fixture is gone.
        m_previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& request) {
            m_boxes.push_back(request);
            // Sampled while the box is up, which tells a queue emptied before showing from one
            // emptied afterwards.
            m_queueEmptyWhileShown = !hasUnshownErrorMessages();
            return 0x400;
        });
    }
    void TearDown() override { krv::MessageBoxPresenter::setPresenter(m_previous); }

    std::vector<krv::MessageBoxRequest> m_boxes;
    bool m_queueEmptyWhileShown = false;
    krv::MessageBoxPresenter::Presenter m_previous;
};

TEST_F(UnshownErrorMessagesTest, QueuedTextsBecomeDetailsOfOneBox)
{
    EXPECT_FALSE(hasUnshownErrorMessages());
    // An empty list must not make the queue count as filled.
    addUnshownErrorMessages({});
    EXPECT_FALSE(hasUnshownErrorMessages());
    addUnshownErrorMessages({QStringLiteral("first")});
    addUnshownErrorMessages({QStringLiteral("second"), QStringLiteral("third")});
    EXPECT_TRUE(hasUnshownErrorMessages());

    const int answer = showUnshownErrorMessages(QStringLiteral("Some files could not be loaded."),
                                                QStringLiteral("Resource Load Error"), QStringLiteral("Critical"),
                                                0x400, nullptr);
    EXPECT_EQ(answer, 0x400);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].details, QStringLiteral("first\nsecond\nthird"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Some files could not be loaded."));
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Resource Load Error"));
    EXPECT_EQ(m_boxes[0].iconType, QStringLiteral("Critical"));
    EXPECT_TRUE(m_queueEmptyWhileShown);
    EXPECT_FALSE(hasUnshownErrorMessages());

    // An empty queue shows the box without details; an empty icon type stays empty.
    showUnshownErrorMessages(QStringLiteral("t"), QStringLiteral("T"), QString(), 0x400, nullptr);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_TRUE(m_boxes[1].details.isEmpty());
    EXPECT_TRUE(m_boxes[1].iconType.isEmpty());
}

TEST_F(UnshownErrorMessagesTest, ProducersOnManyThreadsLoseNoText)
{
    constexpr int threadCount = 4;
    constexpr int perThread = 250;
    std::vector<std::thread> producers;
    for (int t = 0; t < threadCount; ++t) {
        producers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                addUnshownErrorMessages({QStringLiteral("%1/%2").arg(t).arg(i)});
        });
    }
    // All producers must have ended before the box is shown, or texts added late would be missing
    // from its details.
    for (std::thread& producer : producers)
        producer.join();
    showUnshownErrorMessages(QString(), QString(), QString(), 0x400, nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    // The texts hold no line break, so splitting gives one piece per text: 4 * 250 = 1000.
    EXPECT_EQ(m_boxes[0].details.split(QLatin1Char('\n')).size(), threadCount * perThread);
}

}  // namespace
