/*
 * Tests the splitting of long voxel loops into pieces and the table lookup for 8-bit and 16-bit
 * values. The first test records the pieces handed out and checks coverage, number and alignment
 * under different thread limits. The second builds a table from a mapping, runs the lookup on
 * short and long inputs, and compares each output with the entry its input selects.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/ParallelFor.h"
#include "datasetops/VoxelLoops.h"

using ImageDatasetOps::detail::forEachPiece;
using ImageDatasetOps::detail::lookUpEach;
using ImageDatasetOps::detail::minVoxelsPerPiece;

// The pieces are the same whether threads start or not (-1: no limit on
// starts); those without a thread run on the calling one.
TEST(VoxelLoops, PiecesCoverEveryElementOnce)
{
    const std::size_t m = minVoxelsPerPiece;
    // Splitting is expected only where more than one hardware thread is reported; an unknown count
    // is reported as 0 and so expects one piece at most.
    const bool threads = std::thread::hardware_concurrency() > 1;
    // The sizes sit on both sides of the first split, at 2 * m, and go well past four times the
    // minimum, where the number of pieces must still stop at four.
    for (int limit : {-1, 0, 1})
        for (std::size_t n : {std::size_t(0), std::size_t(1), 2 * m - 1, 2 * m, 4 * m + 4097, 9 * m + 1}) {
            SCOPED_TRACE(limit);
            std::unique_ptr<vorl::ThreadStartLimit> held;
            if (limit >= 0)
                held = std::make_unique<vorl::ThreadStartLimit>(limit);
            // Bytes rather than vector<bool>, whose packed bits would make neighbouring elements
            // share memory between threads.
            std::vector<std::uint8_t> hits(n, 0);
            std::vector<std::pair<std::size_t, std::size_t>> pieces;
            std::mutex guard;
            forEachPiece(n, [&](std::size_t begin, std::size_t end) {
                {
                    // The list is shared by the pieces and needs the lock; the hit counters do
                    // not, since no two pieces should hold the same element.
                    std::lock_guard<std::mutex> lock(guard);
                    pieces.emplace_back(begin, end);
                }
                for (std::size_t i = begin; i < end; ++i)
                    ++hits[i];
            });
            std::size_t once = 0;
            for (std::uint8_t h : hits)
                once += h == 1 ? 1 : 0;
            EXPECT_EQ(once, n) << n;
            EXPECT_LE(pieces.size(), 4u) << n;
            EXPECT_EQ(pieces.size() > 1, threads && n >= 2 * m) << n;
            // Starts are multiples of 4096 even when n is not: 4 * m + 4097 is odd, so cutting it
            // into equal parts would fail here.
            for (const auto& p : pieces)
                EXPECT_EQ(p.first % 4096, 0u) << n;
        }
}

namespace {

// lookUpEach over every value of S once (one piece) and over a volume of
// several pieces; each output must be the table's entry.
template <typename S, typename T>
void expectTableResults(const std::function<T(S)>& map, const char* what)
{
    using U = std::make_unsigned_t<S>;
    constexpr std::size_t span = std::size_t(1) << (8 * sizeof(S));
    // Entries are ordered by the unsigned bit pattern of the input, so for int8 the value -1 is
    // found at index 255.
    std::vector<T> table(span);
    for (std::size_t u = 0; u < span; ++u)
        table[u] = map(static_cast<S>(static_cast<U>(u)));
    for (std::size_t n : {span, 3 * minVoxelsPerPiece + 77}) {
        std::vector<S> in(n);
        // 40503 is odd, so the products modulo the span run through each value once before
        // repeating.
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<S>(static_cast<U>(i * 40503u));
        // The filler makes an element that was never written show up as wrong, unless its entry
        // happens to be 99.
        std::vector<T> out(n, T(99));
        lookUpEach(in.data(), out.data(), n, table);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i)
            wrong += out[i] == table[static_cast<U>(in[i])] ? 0 : 1;
        EXPECT_EQ(wrong, 0u) << what << ", " << n << " values";
        // In place, where the types allow it.
        if constexpr (std::is_same<S, T>::value) {
            // Each input is overwritten by its own result, so nothing may be read again after its
            // output is stored.
            std::vector<S> same = in;
            lookUpEach(same.data(), same.data(), n, table);
            EXPECT_TRUE(same == out) << what << " in place";
        }
    }
}

}  // namespace

// Tables that amount to an addition take the vector path, the others the
// lookup; a table that is an addition but for one entry must be looked up.
TEST(VoxelLoops, LookupGivesTheTableEntryForEveryKindOfTable)
{
    using I16 = std::int16_t;
    using U16 = std::uint16_t;
    const auto sat16 = [](int v) { return I16(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    expectTableResults<I16, I16>([](I16 v) { return I16(v + 5); }, "wrapping int16 + 5");
    // From 31743 upward the sum is held at 32767, unlike the wrapping case above, where 32767
    // becomes -32764.
    expectTableResults<I16, I16>([&](I16 v) { return sat16(v + 1024); }, "saturating int16 + 1024");
    expectTableResults<I16, I16>([&](I16 v) { return sat16(v - 1024); }, "saturating int16 - 1024");
    expectTableResults<I16, I16>([](I16 v) { return v; }, "identity");
    expectTableResults<I16, I16>([](I16 v) { return I16(-v); }, "negation");
    // Only the entry for 77 differs, 0 instead of 1101, so checking a few entries or the ends of
    // the table would not reveal it.
    expectTableResults<I16, I16>([&](I16 v) { return v == 77 ? I16(0) : sat16(v + 1024); }, "one entry off");
    expectTableResults<I16, I16>([](I16 v) { return v == -32768 ? I16(0) : I16(v + 5); }, "first entry off");
    // Inputs above 33791 wrap in the narrower signed result: 65535 - 1024 = 64511 is stored as
    // -1025.
    expectTableResults<U16, I16>([](U16 v) { return I16(int(v) - 1024); }, "uint16 to int16 - 1024");
    expectTableResults<U16, U16>([](U16 v) { return U16(v > 65000 ? 65535 : v + 535); }, "saturating uint16");
    expectTableResults<std::uint8_t, I16>([](std::uint8_t v) { return I16(1000 - v); }, "uint8 to int16, down");
    expectTableResults<std::int8_t, std::uint8_t>([](std::int8_t v) { return std::uint8_t(v < 0 ? 0 : v); },
                                                  "int8 to uint8 clamped");
    expectTableResults<std::int8_t, std::int8_t>([](std::int8_t v) { return std::int8_t(v + 100); }, "int8 wrap");
    expectTableResults<I16, std::int32_t>([](I16 v) { return std::int32_t(v) * 3; }, "int16 to int32");
    expectTableResults<I16, float>([](I16 v) { return float(v) * 0.5f; }, "int16 to float");
}
