#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dataset/VoxelMemory.h"

namespace IRGAH {

// Priority queue of (cost, voxel) entries ordered by cost, then voxel, for
// keys that never fall below the last key taken: a path search pops costs in
// rising order and pushes only costs above the one it pops. Each entry sits
// in the bucket of the highest bit in which its key differs from the last
// key taken; taking the smallest empties only the lowest bucket into lower
// ones. Pushes and pops are appends and removals at the end of a few arrays,
// where a heap of the same entries would miss the cache at every level.
//
// An entry is accepted only when its cost is not negative (nor NaN) and its
// key is not below the last key taken; the caller keeps any other elsewhere.
//
// The next few smallest entries can be looked at ahead of time (so that the
// caller fetches their neighbourhoods before it needs them): they move, in
// order, into a short sorted run in front of the buckets; a later push below
// the run's end is placed into the run, so the order stays exact.
class RadixQueue {
public:
    struct Entry {
        double cost;
        std::uint32_t voxel;
    };

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }

    bool accepts(const Entry& e) const { return e.cost >= 0.0 && !(keyOf(e) < taken); }

    // e must be accepted.
    void push(const Entry& e)
    {
        ++count;
        const Key k = keyOf(e);
        if (head < ahead.size() && k < keyOf(ahead.back())) {
            // Into the run: it keeps the smallest entries, sorted.
            std::size_t i = ahead.size();
            ahead.push_back(e);
            for (; i > head && k < keyOf(ahead[i - 1]); --i)
                ahead[i] = ahead[i - 1];
            ahead[i] = e;
            return;
        }
        pushToBucket(e, k);
    }

    // The smallest entry (of equal ones, any); the queue must not be empty.
    const Entry& top()
    {
        if (head == ahead.size())
            takeIntoRun();
        return ahead[head];
    }

    // Removes top().
    void pop()
    {
        taken = keyOf(ahead[head]);
        if (++head == ahead.size()) {
            ahead.clear();
            head = 0;
        }
        --count;
    }

    // The n-th smallest entry (0 = top()), or null when fewer are queued.
    const Entry* peek(std::size_t n)
    {
        while (ahead.size() - head <= n) {
            if (ahead.size() - head == count)
                return nullptr;
            takeIntoRun();
        }
        return &ahead[head + n];
    }

    // Empties the queue; the next key taken may be any.
    void clear()
    {
        for (auto& b : buckets)
            b.clear();
        ahead.clear();
        head = 0;
        used[0] = used[1] = 0;
        count = 0;
        last = 0;
        taken = 0;
    }

    // Moves every entry out to `out`, leaving the queue as clear() does.
    template <typename Out>
    void drainTo(Out& out)
    {
        out.insert(out.end(), ahead.begin() + std::ptrdiff_t(head), ahead.end());
        for (auto& b : buckets)
            out.insert(out.end(), b.begin(), b.end());
        clear();
    }

    // Empties the queue and lets it take keys from `floor` on (the smallest
    // of the entries about to be pushed).
    void restartAt(const Entry& floor)
    {
        clear();
        last = taken = keyOf(floor);
    }

private:
    // 64 bits of cost above 32 of voxel: for costs not below 0 the order of
    // the keys is that of (cost, voxel).
    using Key = unsigned __int128;
    static constexpr unsigned bucketCount = 97;

    static Key keyOf(const Entry& e)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &e.cost, sizeof bits);
        return (Key(bits) << 32) | e.voxel;
    }

    // 0 for the last key itself, else 1 + the highest differing bit.
    unsigned bucketOf(Key k) const
    {
        const Key d = k ^ last;
        const std::uint64_t hi = std::uint64_t(d >> 64), lo = std::uint64_t(d);
        if (hi)
            return 128u - unsigned(__builtin_clzll(hi));
        return lo ? 64u - unsigned(__builtin_clzll(lo)) : 0u;
    }

    void pushToBucket(const Entry& e, Key k)
    {
        const unsigned b = bucketOf(k);
        if (buckets[b].empty())
            used[b / 64] |= std::uint64_t(1) << (b % 64);
        buckets[b].push_back(e);
    }

    // Moves the buckets' smallest entry to the end of the run; the buckets
    // must hold one.
    void takeIntoRun()
    {
        if (buckets[0].empty())
            refill();
        ahead.push_back(buckets[0].back());
        buckets[0].pop_back();
        if (buckets[0].empty())
            used[0] &= ~std::uint64_t(1);
    }

    // Takes the lowest non-empty bucket's smallest key as the last key and
    // spreads that bucket over the lower ones (all of it lands below).
    void refill()
    {
        unsigned b = used[0] & ~std::uint64_t(1) ? unsigned(__builtin_ctzll(used[0] & ~std::uint64_t(1)))
                                                 : 64u + unsigned(__builtin_ctzll(used[1]));
        std::vector<Entry, vorl::VoxelAllocator<Entry>>& from = buckets[b];
        Key smallest = keyOf(from.front());
        for (const Entry& e : from) {
            const Key k = keyOf(e);
            smallest = k < smallest ? k : smallest;
        }
        last = smallest;
        used[b / 64] &= ~(std::uint64_t(1) << (b % 64));
        for (const Entry& e : from) {
            const unsigned to = bucketOf(keyOf(e));
            if (buckets[to].empty())
                used[to / 64] |= std::uint64_t(1) << (to % 64);
            buckets[to].push_back(e);
        }
        from.clear();
    }

    std::vector<Entry, vorl::VoxelAllocator<Entry>> buckets[bucketCount];
    std::uint64_t used[2] = {0, 0};  // bit b: bucket b holds entries
    std::vector<Entry> ahead;  // from `head` on: the smallest entries, sorted
    std::size_t head = 0;
    std::size_t count = 0;    // in the run and the buckets
    Key last = 0;             // bucket reference: the largest key taken into the run
    Key taken = 0;            // the last key popped
};

}  // namespace IRGAH
