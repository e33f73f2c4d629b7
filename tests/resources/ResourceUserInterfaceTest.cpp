#include "ResourceTestSupport.h"

#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/ResourceUserInterface.h"

#include <QDialogButtonBox>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using vorl::test::HeldDataset;

namespace {

// Restores the process-wide asker and sink after each test.
class ResourceUserInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_asker = krv::ResourceUserInterface::setAsker({});
        m_sink = krv::ResourceUserInterface::setMessageSink({});
    }
    void TearDown() override
    {
        krv::ResourceUserInterface::setAsker(m_asker);
        krv::ResourceUserInterface::setMessageSink(m_sink);
    }

private:
    krv::ResourceUserInterface::Asker m_asker;
    krv::ResourceUserInterface::MessageSink m_sink;
};

}  // namespace

// With nothing installed a question is answered No, so a damaged volume is
// dropped rather than taken without the user's consent.
TEST_F(ResourceUserInterfaceTest, WithoutTheProgramDamagedDataIsRefused)
{
    EXPECT_EQ(krv::ResourceUserInterface::ask({"Warning", "t", "use it?", "", QDialogButtonBox::Yes | QDialogButtonBox::No}),
              QDialogButtonBox::No);
    krv::ResourceUserInterface::deferMessages({"logged, not lost"});

    KRV_ResourceManager manager(nullptr, nullptr);
    HeldDataset volume(restest::rampVolume(2, 2, 2));
    auto* incomplete = new KRV_ResourceMask(manager.uniqueFileName("mhd", "mask"), volume.get());
    incomplete->loaded = true;
    incomplete->incomplete = true;
    QPointer<KRV_Resource> guard(incomplete);
    EXPECT_FALSE(manager.resourceLoaded(incomplete));
    EXPECT_TRUE(guard.isNull());
}

// What the program installs answers the questions of every resource manager
// without an asker of its own, and receives the deferred texts.
TEST_F(ResourceUserInterfaceTest, InstalledAskerAndSinkAreUsed)
{
    std::vector<krv::ResourceQuestion> asked;
    krv::ResourceUserInterface::setAsker([&asked](const krv::ResourceQuestion& q) {
        asked.push_back(q);
        return int(QDialogButtonBox::Yes);
    });
    QStringList deferred;
    krv::ResourceUserInterface::setMessageSink([&deferred](const QStringList& m) { deferred << m; });

    KRV_ResourceManager manager(nullptr, nullptr);
    HeldDataset volume(restest::rampVolume(2, 2, 2));
    auto* incomplete = new KRV_ResourceMask(manager.uniqueFileName("mhd", "mask"), volume.get());
    incomplete->loaded = true;
    incomplete->incomplete = true;
    incomplete->setSourceFileName("a.mhd");
    EXPECT_TRUE(manager.resourceLoaded(incomplete));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].iconType, "Warning");
    EXPECT_TRUE(asked[0].text.contains("Do you want to use it anyway?")) << qPrintable(asked[0].text);

    krv::ResourceUserInterface::deferMessages({"a.mhd is damaged"});
    EXPECT_EQ(deferred, QStringList{"a.mhd is damaged"});

    // An empty asker restores the default.
    krv::ResourceUserInterface::setAsker({});
    EXPECT_EQ(krv::ResourceUserInterface::ask({}), QDialogButtonBox::No);
}

// Loader threads defer their texts while the program replaces the sink: each
// text reaches exactly one of the sinks, and the swap is ordered with the
// threads' reads of it.
TEST_F(ResourceUserInterfaceTest, SinkReplacedWhileLoadersDeferTheirTexts)
{
    struct Collected {
        std::mutex mutex;
        int count = 0;
        krv::ResourceUserInterface::MessageSink sink()
        {
            return [this](const QStringList& m) {
                std::lock_guard<std::mutex> lock(mutex);
                count += m.size();
            };
        }
    } first, second;
    krv::ResourceUserInterface::setMessageSink(first.sink());
    constexpr int threads = 4, texts = 200;
    std::atomic<int> started{0};
    std::vector<std::thread> loaders;
    for (int t = 0; t < threads; ++t)
        loaders.emplace_back([&] {
            ++started;
            for (int i = 0; i < texts; ++i)
                krv::ResourceUserInterface::deferMessages({"damaged"});
        });
    while (started.load() < threads)
        std::this_thread::yield();
    krv::ResourceUserInterface::setMessageSink(second.sink());
    for (std::thread& t : loaders)
        t.join();
    EXPECT_EQ(first.count + second.count, threads * texts);
}
