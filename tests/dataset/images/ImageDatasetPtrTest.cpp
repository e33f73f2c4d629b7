#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <utility>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/ReadResult.h"
#include "dataset/TImageDataset.h"

namespace {

using vorl::ImageDataset;
using vorl::ImageDatasetPtr;
using Shorts = vorl::TImageDataset<short, 3>;

// Counts destructions so that a release too many or too few shows.
struct Counted : Shorts {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(ImageDatasetPtr, AdoptShareCopyMoveResetRelease)
{
    int deaths = 0;
    auto* raw = new Counted(&deaths);
    {
        ImageDatasetPtr a(raw);  // adopts the creator's reference
        EXPECT_EQ(raw->GetRefCount(), 1);
        {
            ImageDatasetPtr b = a;  // copy registers
            EXPECT_EQ(raw->GetRefCount(), 2);
            ImageDatasetPtr c = std::move(b);  // move hands over
            EXPECT_FALSE(b);
            EXPECT_EQ(c, a);
            EXPECT_EQ(raw->GetRefCount(), 2);
            ImageDatasetPtr d = ImageDatasetPtr::share(raw);
            EXPECT_EQ(raw->GetRefCount(), 3);
            d = c;  // same dataset: no change
            EXPECT_EQ(raw->GetRefCount(), 3);
            d.reset();
            EXPECT_FALSE(d);
            EXPECT_EQ(raw->GetRefCount(), 2);
        }
        EXPECT_EQ(raw->GetRefCount(), 1);

        // release() hands the reference back; a new holder adopts it again.
        ImageDatasetPtr back(a.release());
        EXPECT_FALSE(a);
        EXPECT_EQ(back.get(), raw);
        EXPECT_EQ(raw->GetRefCount(), 1);

        // reset() to another dataset drops the old one.
        int otherDeaths = 0;
        ImageDatasetPtr other(new Counted(&otherDeaths));
        other.reset(back.release());
        EXPECT_EQ(otherDeaths, 1);
        EXPECT_EQ(deaths, 0);
        a = std::move(other);
        EXPECT_EQ(raw->GetRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ImageDatasetPtr, TypedHoldersConvertAndKeepTheCount)
{
    int deaths = 0;
    {
        vorl::DatasetPtr<Counted> typed(new Counted(&deaths));
        ImageDatasetPtr base = typed;  // copy across types registers
        EXPECT_EQ(typed->GetRefCount(), 2);
        vorl::ConstImageDatasetPtr constant = std::move(typed);
        EXPECT_FALSE(typed);
        EXPECT_EQ(constant->GetRefCount(), 2);
        EXPECT_EQ(constant.get(), base.get());
        auto made = vorl::makeDataset<Shorts>();
        EXPECT_EQ(made->GetRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ReadResult, SuccessFailureAndExceptionsStopAtTheEntryPoint)
{
    int deaths = 0;
    vorl::ReadResult ok = vorl::ReadResult::success(ImageDatasetPtr(new Counted(&deaths)), "note");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ok.message, "note");
    EXPECT_FALSE(vorl::ReadResult::success(nullptr));

    // A dataset made before the throw is released; the text says why.
    const vorl::ReadResult thrown = vorl::guardedRead([&]() -> vorl::ReadResult {
        ImageDatasetPtr partial(new Counted(&deaths));
        throw std::runtime_error("bad header");
    });
    EXPECT_FALSE(thrown);
    EXPECT_FALSE(thrown.dataset);
    EXPECT_EQ(thrown.message, "bad header");
    EXPECT_EQ(deaths, 1);

    const vorl::ReadResult memory = vorl::guardedRead([]() -> vorl::ReadResult { throw std::bad_alloc(); });
    EXPECT_FALSE(memory);
    EXPECT_EQ(memory.message, vorl::outOfMemoryText());
}

}  // namespace
