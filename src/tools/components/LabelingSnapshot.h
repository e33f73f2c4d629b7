#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/VoxelMemory.h"

// One step of the label history: the edit that led here from the state
// before, as the runs of voxels it rewrote and the labels it made inactive.
// Undo writes `before` back, redo writes `after` again. The first state (the
// labelling itself) has neither.
class LabelingSnapshot {
public:
    struct Run {
        std::size_t start;     // storage index of the first voxel
        std::uint32_t length;  // consecutive voxels, all of label `before`
        std::int32_t before;
        std::int32_t after;
    };

    // Voxels per piece of the volume that a whole-volume rewrite scans.
    static constexpr std::size_t pieceVoxels = std::size_t(1) << 20;

    // Runs packed: each run as the distance from the end of the run before
    // (negative where it lies before it), its length less one and the
    // changes of `before` and `after` since that run, as variable-length
    // numbers. The runs of an edit of millions of specks take a few bytes
    // each instead of 16, so a step costs little memory and its pages are
    // few to fault in.
    class RunList {
    public:
        void reserve(std::size_t bytes) { packed.reserve(bytes); }
        bool empty() const { return packed.empty(); }
        std::size_t bytes() const { return packed.size(); }
        void append(std::uint64_t start, std::uint32_t length, std::int32_t before, std::int32_t after)
        {
            put(zigzag(std::int64_t(start - end)));
            put(length - 1);
            put(zigzag(std::int64_t(before) - lastBefore));
            put(zigzag(std::int64_t(after) - lastAfter));
            end = start + length;
            lastBefore = before;
            lastAfter = after;
        }
        // f(const Run&) for each run in the order appended.
        template <class F>
        void forEach(F&& f) const
        {
            const std::uint8_t* p = packed.data();
            const std::uint8_t* const stop = p + packed.size();
            std::uint64_t at = 0;
            std::int64_t before = 0, after = 0;
            while (p < stop) {
                const std::uint64_t start = at + std::uint64_t(unzigzag(get(p)));
                const auto length = static_cast<std::uint32_t>(get(p) + 1);
                before += unzigzag(get(p));
                after += unzigzag(get(p));
                f(Run{start, length, static_cast<std::int32_t>(before), static_cast<std::int32_t>(after)});
                at = start + length;
            }
        }

    private:
        static std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
        static std::int64_t unzigzag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }
        void put(std::uint64_t v)
        {
            while (v >= 0x80) {
                packed.push_back(static_cast<std::uint8_t>(v | 0x80));
                v >>= 7;
            }
            packed.push_back(static_cast<std::uint8_t>(v));
        }
        static std::uint64_t get(const std::uint8_t*& p)
        {
            std::uint64_t v = 0;
            for (int shift = 0;; shift += 7) {
                const std::uint8_t b = *p++;
                v |= std::uint64_t(b & 0x7f) << shift;
                if (b < 0x80)
                    return v;
            }
        }

        std::vector<std::uint8_t> packed;
        std::uint64_t end = 0;
        std::int32_t lastBefore = 0;
        std::int32_t lastAfter = 0;
    };

    // The runs in lists that touch disjoint voxels: by piece of the volume,
    // or by piece of the labels when the edit visited the regions' boxes.
    std::vector<RunList> runs;
    // f(const Run&) for every run, list after list.
    template <class F>
    void forEachRun(F&& f) const
    {
        for (const RunList& list : runs)
            list.forEach(f);
    }
    // Whether the step moved voxels into regions (a fill): their boxes no
    // longer hold them all.
    bool grewRegions = false;
    // Labels made inactive; voxel memory, so that a list of millions is not
    // zero-filled before it is written.
    vorl::VoxelVector<int> removed;
};
