// Which wave labels changed since a copy of the wave dataset was taken, so
// that an animated growth hands over each wave's new voxels rather than the
// whole volume.

#include "tools/RegionGrowing.h"

#include <algorithm>

#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"

void IRGA::markWaveLabels()
{
    waveLabelMark.valid = waveState.waveDataset != nullptr;
    waveLabelMark.position = position;
    waveLabelMark.lowest = position;
    waveLabelMark.startVoxels.clear();
}

void IRGA::noteStartVoxel(std::uint64_t padded)
{
    // Only a mark at position 0 outlives a new start; restarts without a
    // mark in between need not be remembered one by one.
    if (waveLabelMark.startVoxels.size() >= 16) {
        waveLabelMark.valid = false;
        waveLabelMark.startVoxels.clear();
        return;
    }
    waveLabelMark.startVoxels.push_back(std::uint32_t(padded));
}

bool IRGA::copyWaveLabelChanges(std::uint16_t* copy, std::uint64_t popLimit, vorl::PieceWorkers* workers)
{
    // Labels are written only where a pop reaches a voxel, where its undo
    // clears one, and at start voxels. Pops before the mark were never
    // undone while the lowest position stays at the mark, so the labels
    // that can differ are those the pops after it reached; a reached voxel
    // undone again reads 0 as it did at the mark.
    WaveLabelMark& m = waveLabelMark;
    if (!m.valid || !waveState.waveDataset || m.lowest < m.position || position < m.position ||
        position != history.size() || position - m.position > popLimit)
        return false;
    const auto run = [&](std::size_t pieces, auto&& work) {
        if (workers)
            workers->run(pieces, work);
        else
            for (std::size_t k = 0; k < pieces; ++k)
                work(k);
    };
    std::vector<std::uint64_t>& bits = m.changed;
    bits.resize((cells.size() + 63) / 64, 0);
    std::uint64_t* words = bits.data();
    const auto note = [words](std::uint64_t p) {
        __atomic_fetch_or(words + (p >> 6), std::uint64_t(1) << (p & 63), __ATOMIC_RELAXED);
    };
    for (const std::uint32_t p : m.startVoxels)
        note(p);
    // Each pop's records end with their count; a record is one header byte
    // (kind << 5 | neighbour), preceded by the old predecessor unless the
    // neighbour was reached. One pass from the top down finds where each
    // piece of pops ends; the pieces then mark their reached voxels at once
    // (scattered over the volume, each mark a cache miss).
    constexpr std::uint64_t piece = std::uint64_t(1) << 14;
    const std::uint64_t pops = position - m.position;
    const std::size_t pieces = std::size_t((pops + piece - 1) / piece);
    std::vector<std::size_t> ends(pieces);
    std::size_t at = changes.size();
    for (std::uint64_t k = position; k-- > m.position;) {
        if ((k - m.position + 1) % piece == 0 || k + 1 == position)
            ends[std::size_t((k - m.position) / piece)] = at;
        const unsigned n = changes.at(--at);
        for (unsigned i = 0; i < n; ++i)
            at -= (changes.at(at - 1) >> 5) == Reached ? 1 : 2;
    }
    run(pieces, [&](std::size_t j) {
        std::size_t b = ends[j];
        const std::uint64_t first = m.position + j * piece;
        for (std::uint64_t k = std::min(position, first + piece); k-- > first;) {
            const std::int64_t v = std::int64_t(history[k]);
            const unsigned n = changes.at(--b);
            for (unsigned i = 0; i < n; ++i) {
                const std::uint8_t h = changes.at(--b);
                if ((h >> 5) == Reached)
                    note(std::uint64_t(v + neighbours[h & predMask].paddedOffset));
                else
                    --b;
            }
        }
    });
    // Then the marked labels in the order of the volume, each piece of
    // words its own, cleared for the next call (the border is never reached).
    const std::uint16_t* from = waveState.waveDataset->blocks.front().voxels.data();
    constexpr std::size_t wordsPerPiece = 1024;
    run((bits.size() + wordsPerPiece - 1) / wordsPerPiece, [&](std::size_t j) {
        const std::size_t end = std::min(bits.size(), (j + 1) * wordsPerPiece);
        for (std::size_t w = j * wordsPerPiece; w < end; ++w) {
            std::uint64_t word = words[w];
            if (!word)
                continue;
            words[w] = 0;
            for (; word; word &= word - 1) {
                const std::uint64_t i = inputIndexOfPadded((w << 6) + std::uint64_t(__builtin_ctzll(word)));
                copy[i] = from[i];
            }
        }
    });
    return true;
}
