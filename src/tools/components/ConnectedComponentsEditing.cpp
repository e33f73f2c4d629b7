// Filling holes, erasing components, the history of label edits and the
// result mask of ConnectedComponentsAnalyzer.
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/ParallelFor.h"
#include "dataset/PackedBits.h"
#include "datasetops/VoxelLoops.h"
#include "tasks/ThreadProgress.h"
#include "tools/components/ConnectedComponentsAnalyzer.h"

namespace {

// Voxels per piece of a label rewrite: fixed, so the runs recorded do not
// depend on the number of threads.
constexpr std::size_t rewritePiece = LabelingSnapshot::pieceVoxels;
// Labels per piece of the passes over the selection and the tables.
constexpr std::size_t listPiece = std::size_t(1) << 16;

// The labels of a selection that have records, each once, in label order.
std::vector<int> distinct(const QList<int>& selection, int count)
{
    std::vector<char> picked(static_cast<std::size_t>(count), 0);
    std::size_t n = 0;
    for (int id : selection)
        if (id >= 0 && id < count && !picked[static_cast<std::size_t>(id)]) {
            picked[static_cast<std::size_t>(id)] = 1;
            ++n;
        }
    std::vector<int> out;
    out.reserve(n);
    for (int id = 0; id < count; ++id)
        if (picked[static_cast<std::size_t>(id)])
            out.push_back(id);
    return out;
}

// Whether the selection holds labels below `count` in strictly ascending
// order, as every list made from the component list does: then it serves as
// it is, without a sorted copy.
bool ascendingWithin(const QList<int>& selection, int count)
{
    const std::size_t n = static_cast<std::size_t>(selection.size());
    std::atomic<bool> ascending{true};
    vorl::parallelPieces((n + listPiece - 1) / listPiece, 0, [&](std::size_t k) {
        const std::size_t end = std::min(n, (k + 1) * listPiece);
        int previous = k == 0 ? -1 : selection.at(static_cast<int>(k * listPiece - 1));
        for (std::size_t i = k * listPiece; i < end; ++i) {
            const int id = selection.at(static_cast<int>(i));
            if (id <= previous || id >= count) {
                ascending.store(false, std::memory_order_relaxed);
                return;
            }
            previous = id;
        }
    });
    return ascending.load();
}

}  // namespace

// The labels an edit moves: one bit per label, small enough to stay in cache
// while the volume streams past, and the new labels, written and read only
// where a bit is set (not read at all when every moved label goes to the
// same one). -1, the label of voxels erased without an outside region, never
// moves.
struct ConnectedComponentsAnalyzer::LabelMoves {
    explicit LabelMoves(std::size_t labelCount) : labels(labelCount), bits((labelCount + 63) / 64, 0)
    {
        // Voxel memory: pages of labels that do not move are never touched.
        table.resize(labelCount);
    }

    std::size_t labels;
    std::vector<std::uint64_t> bits;
    vorl::VoxelVector<std::int32_t> table;
    bool any = false;
    bool single = true;
    std::int32_t only = 0;
    // Voxels of the targeted labels: the size of the records to expect.
    std::size_t voxels = 0;
    // Labels that move, and the voxels in their boxes.
    std::size_t moved = 0;
    std::size_t boxVoxels = 0;
};

namespace {

// The first voxel in [i, end) whose label is not v.
inline std::size_t endOfRun(const std::int32_t* L, std::size_t i, std::size_t end, std::int32_t v)
{
#ifdef __SSE2__
    const __m128i same = _mm_set1_epi32(v);
    for (; i + 8 <= end; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(L + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(L + i + 4));
        const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, same))) |
                          (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, same))) << 4);
        if (equal != 0xFF)
            return i + static_cast<std::size_t>(__builtin_ctz(~equal & 0xFF));
    }
#endif
    while (i < end && L[i] == v)
        ++i;
    return i;
}

// Rewrites the voxels [begin, end) run by run and returns the runs it
// rewrote. Everything the loop reads is a local, so that its stores into the
// labels cannot make the compiler read it again.
template <bool Single, class Moves>
LabelingSnapshot::RunList rewritePieceRuns(std::int32_t* L, std::size_t begin, std::size_t end, const Moves& moves,
                                             std::size_t room)
{
    LabelingSnapshot::RunList out;
    out.reserve(room);
    const std::uint64_t* bits = moves.bits.data();
    const std::int32_t* table = moves.table.data();
    const auto labelCount = static_cast<std::uint32_t>(moves.labels);
    const std::int32_t only = moves.only;
    for (std::size_t i = begin; i < end;) {
        const std::int32_t l = L[i];
        const std::size_t next = endOfRun(L, i + 1, end, l);
        const auto u = static_cast<std::uint32_t>(l);
        if (u < labelCount && ((bits[u >> 6] >> (u & 63)) & 1) != 0) {
            const std::int32_t t = Single ? only : table[u];
            for (std::size_t j = i; j < next; ++j)
                L[j] = t;
            out.append(i, static_cast<std::uint32_t>(next - i), l, t);
        }
        i = next;
    }
    return out;
}

// Rewrites the moved labels of list positions [from, to) inside their
// regions' boxes, row by row, and returns the runs it rewrote. Boxes of
// different pieces overlap, so the labels are read and written as relaxed
// atomics: a thread only ever rewrites voxels of its own labels, and what
// it reads of another's is that label or its new one, never its own.
template <class IdAt, class Moves>
LabelingSnapshot::RunList rewriteBoxes(std::int32_t* L, const std::size_t* d, const std::int32_t* boxes,
                                       const Moves& moves, const IdAt& idAt, std::size_t from, std::size_t to)
{
    LabelingSnapshot::RunList out;
    for (std::size_t i = from; i < to; ++i) {
        const int id = idAt(i);
        const auto u = static_cast<std::uint32_t>(id);
        if (((moves.bits[u >> 6] >> (u & 63)) & 1) == 0)
            continue;
        const std::int32_t t = moves.single ? moves.only : moves.table[u];
        const std::int32_t* b = boxes + 6 * std::size_t(u);
        for (std::int64_t z = b[2]; z <= b[5]; ++z)
            for (std::int64_t y = b[1]; y <= b[4]; ++y) {
                const std::size_t row = d[0] * (std::size_t(y) + d[1] * std::size_t(z));
                std::int32_t* r = L + row;
                for (std::int64_t x = b[0]; x <= b[3];) {
                    if (__atomic_load_n(r + x, __ATOMIC_RELAXED) != id) {
                        ++x;
                        continue;
                    }
                    const std::int64_t start = x;
                    while (x <= b[3] && __atomic_load_n(r + x, __ATOMIC_RELAXED) == id)
                        __atomic_store_n(r + x++, t, __ATOMIC_RELAXED);
                    out.append(row + std::size_t(start), static_cast<std::uint32_t>(x - start), id, t);
                }
            }
    }
    return out;
}

}  // namespace

bool ConnectedComponentsAnalyzer::rewriteLabels(const LabelMoves& moves, LabelingSnapshot& snapshot,
                                                ThreadSubProgress* sub)
{
    std::int32_t* L = labels->isEmpty() ? nullptr : labels->blocks.front().voxels.data();
    const std::size_t n = L ? labels->blocks.front().voxels.size() : 0;
    if (!moves.any || n == 0)
        return true;
    const std::size_t pieces = (n + rewritePiece - 1) / rewritePiece;
    // Room for twice the average number of changed voxels per piece, a few
    // bytes each: reserved pages that stay untouched cost nothing, regrowing
    // costs a copy.
    const std::size_t room = 8 * std::min(rewritePiece, 2 * (moves.voxels / pieces) + 16);
    return rewriteInPieces(
        pieces,
        [&](std::size_t k) {
            const std::size_t begin = k * rewritePiece, end = std::min(n, begin + rewritePiece);
            return moves.single ? rewritePieceRuns<true>(L, begin, end, moves, room)
                                : rewritePieceRuns<false>(L, begin, end, moves, room);
        },
        snapshot, sub);
}

template <class Piece>
bool ConnectedComponentsAnalyzer::rewriteInPieces(std::size_t pieces, const Piece& piece, LabelingSnapshot& snapshot,
                                                  ThreadSubProgress* sub)
{
    std::vector<LabelingSnapshot::RunList> runs(pieces);
    std::atomic<bool> stop{false};
    const std::size_t done = vorl::parallelPiecesReporting(
        pieces, 0, [&](std::size_t k) { runs[k] = piece(k); },
        [&](std::size_t finished) {
            if (sub && sub->canceled()) {
                stop = true;
                return false;
            }
            if (sub)
                sub->update(double(finished) / double(pieces));
            return true;
        });
    snapshot.runs = std::move(runs);
    if (stop || done < pieces || isCanceled()) {
        // A cancelled edit leaves the labels as they were.
        writeRuns(snapshot, false);
        snapshot.runs.clear();
        return false;
    }
    return true;
}

void ConnectedComponentsAnalyzer::finishEdit(LabelingSnapshot* snapshot)
{
    const auto& removed = snapshot->removed;
    vorl::parallelPieces((removed.size() + listPiece - 1) / listPiece, 0, [&](std::size_t k) {
        const std::size_t end = std::min(removed.size(), (k + 1) * listPiece);
        for (std::size_t i = k * listPiece; i < end; ++i)
            flags[static_cast<std::size_t>(removed[i])] &= std::uint8_t(~Active);
    });
    activeCount -= static_cast<int>(removed.size());
    saveState(snapshot);
    computeHistograms(ThreadProgress::createSubProgressOf(progress, 0.85, 1.0));
    ThreadProgress::updateOf(progress, 1.0);
}

template <class Wanted, class NewLabel>
void ConnectedComponentsAnalyzer::relabelComponents(const QList<int>& selection, Wanted wanted, NewLabel newLabel,
                                                    bool grows)
{
    const int count = componentCount();
    const bool direct = ascendingWithin(selection, count);
    const std::vector<int> sorted = direct ? std::vector<int>() : distinct(selection, count);
    const std::size_t n = direct ? static_cast<std::size_t>(selection.size()) : sorted.size();
    const auto idAt = [&](std::size_t i) { return direct ? selection.at(static_cast<int>(i)) : sorted[i]; };
    // The first list position holding a label of at least `label`.
    const auto firstFrom = [&](std::size_t label) {
        std::size_t lo = 0, hi = n;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (static_cast<std::size_t>(idAt(mid)) < label)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // Pieces by label range, whole 64-label words each, so that every piece
    // writes its own bit words. The removed records are counted per piece
    // first and then written in place, in label order: the same list for
    // every thread count.
    const std::size_t pieces = (static_cast<std::size_t>(count) + listPiece - 1) / listPiece;
    std::vector<std::size_t> first(pieces + 1, n), removedStart(pieces + 1, 0);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const std::size_t begin = firstFrom(k * listPiece), end = firstFrom((k + 1) * listPiece);
        first[k] = begin;
        std::size_t r = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const int id = idAt(i);
            r += wanted(id) && flag(id, Active) ? 1 : 0;
        }
        removedStart[k + 1] = r;
    });
    for (std::size_t k = 0; k < pieces; ++k)
        removedStart[k + 1] += removedStart[k];
    auto* snapshot = new LabelingSnapshot();
    snapshot->removed.resize(removedStart[pieces]);
    LabelMoves moves(regions.size());
    struct PieceTargets {
        std::size_t voxels = 0;
        std::size_t moved = 0;
        std::size_t boxVoxels = 0;
        bool any = false;
        bool single = true;
        std::int32_t first = 0;
    };
    std::vector<PieceTargets> perPiece(pieces);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        int* r = snapshot->removed.data() + removedStart[k];
        PieceTargets& p = perPiece[k];
        std::size_t wordAt = k * listPiece / 64;
        std::uint64_t word = 0;
        for (std::size_t i = first[k]; i < first[k + 1]; ++i) {
            const int id = idAt(i);
            if (!wanted(id))
                continue;
            if (flag(id, Active))
                *r++ = id;
            p.voxels += static_cast<std::size_t>(std::max(0, regions.voxelCount[static_cast<std::size_t>(id)]));
            const std::int32_t to = newLabel(id);
            if (to == id)
                continue;
            const std::size_t w = static_cast<std::size_t>(id) / 64;
            if (w != wordAt) {
                moves.bits[wordAt] |= word;
                wordAt = w;
                word = 0;
            }
            word |= std::uint64_t(1) << (id & 63);
            moves.table[static_cast<std::size_t>(id)] = to;
            const std::int32_t* b = &regions.box[6 * static_cast<std::size_t>(id)];
            ++p.moved;
            p.boxVoxels += std::size_t(b[3] - b[0] + 1) * std::size_t(b[4] - b[1] + 1) * std::size_t(b[5] - b[2] + 1);
            if (!p.any)
                p.first = to;
            p.single = p.single && to == p.first;
            p.any = true;
        }
        moves.bits[wordAt] |= word;
    });
    for (const PieceTargets& p : perPiece) {
        moves.voxels += p.voxels;
        moves.moved += p.moved;
        moves.boxVoxels += p.boxVoxels;
        if (!p.any)
            continue;
        moves.single = moves.single && p.single && (!moves.any || p.first == moves.only);
        moves.only = moves.any ? moves.only : p.first;
        moves.any = true;
    }
    snapshot->grewRegions = grows;
    // When the boxes of what moves (holes, a few regions) take far less
    // memory traffic than the volume (a box record and about a cache line
    // per row of a speck, against 4 bytes a voxel), only they are visited,
    // by label piece. Otherwise, or when an earlier fill may have grown a
    // region past its box, the whole volume is scanned.
    bool grown = false;
    for (int h = 1; h <= historyIndex; ++h)
        grown = grown || history[static_cast<std::size_t>(h)]->grewRegions;
    const std::size_t volume = labels->isEmpty() ? 0 : labels->blocks.front().voxels.size();
    ThreadSubProgress* sub = ThreadProgress::createSubProgressOf(progress, 0.0, 0.85);
    const bool boxes = !(grown && !grows) && 24 * moves.moved + 16 * moves.boxVoxels <= 2 * volume;
    const bool done = moves.any && volume > 0 && boxes
                          ? rewriteInPieces(
                                first.size() - 1,
                                [&](std::size_t k) {
                                    return rewriteBoxes(labels->blocks.front().voxels.data(), labels->dimensions(),
                                                        regions.box.data(), moves, idAt, first[k], first[k + 1]);
                                },
                                *snapshot, sub)
                          : rewriteLabels(moves, *snapshot, sub);
    if (!done) {
        delete snapshot;
        return;
    }
    finishEdit(snapshot);
}

void ConnectedComponentsAnalyzer::fillHoles(QList<int> selection)
{
    // The active flag is not looked at: a filled hole has no voxels left.
    relabelComponents(
        selection, [this](int id) { return !flag(id, Border) && zeroValue(id); },
        [this](int id) { return surroundingLabel(id); }, true);
}

void ConnectedComponentsAnalyzer::eraseComponents(QList<int> selection)
{
    int outside = -1;
    for (int k = 0; k < componentCount() && outside < 0; ++k)
        if (isOutside(k))
            outside = k;
    relabelComponents(
        selection, [this](int id) { return !isHole(id) && !isOutside(id); }, [outside](int) { return outside; },
        false);
}

void ConnectedComponentsAnalyzer::writeRuns(const LabelingSnapshot& snapshot, bool forward)
{
    if (labels->isEmpty())
        return;
    std::int32_t* L = labels->blocks.front().voxels.data();
    vorl::parallelPieces(snapshot.runs.size(), 0, [&](std::size_t k) {
        snapshot.runs[k].forEach([&](const LabelingSnapshot::Run& r) {
            std::fill(L + r.start, L + r.start + r.length, forward ? r.after : r.before);
        });
    });
}

bool ConnectedComponentsAnalyzer::undo()
{
    if (!canUndo())
        return false;
    const LabelingSnapshot& step = *history[static_cast<std::size_t>(historyIndex)];
    writeRuns(step, false);
    for (int id : step.removed)
        flags[static_cast<std::size_t>(id)] |= Active;
    activeCount += static_cast<int>(step.removed.size());
    --historyIndex;
    computeHistograms(nullptr);
    return true;
}

bool ConnectedComponentsAnalyzer::redo()
{
    if (!canRedo())
        return false;
    ++historyIndex;
    const LabelingSnapshot& step = *history[static_cast<std::size_t>(historyIndex)];
    writeRuns(step, true);
    for (int id : step.removed)
        flags[static_cast<std::size_t>(id)] &= std::uint8_t(~Active);
    activeCount -= static_cast<int>(step.removed.size());
    computeHistograms(nullptr);
    return true;
}

void ConnectedComponentsAnalyzer::writeResultMask(vorl::ImageDataset* target) const
{
    auto* mask = dynamic_cast<vorl::TImageDataset<bool, 3>*>(target);
    if (!mask)
        return;
    mask->setDimensions(labels->dimensions());
    mask->worldEmbedding = labels->worldEmbedding;
    if (labels->isEmpty() || mask->isEmpty())
        return;
    std::vector<std::uint8_t> keep(regions.size() + 1, 0);
    for (int k = 0; k < componentCount(); ++k)
        keep[static_cast<std::size_t>(k) + 1] = flag(k, Active) && !zeroValue(k);
    const std::uint8_t* on = keep.data() + 1;
    const std::int32_t top = static_cast<std::int32_t>(regions.size());
    const std::int32_t* L = labels->blocks.front().voxels.data();
    vorl::detail::BitWord* words = vorl::detail::bitWords(mask->blocks.front().voxels);
    const std::size_t n = mask->blocks.front().voxels.size();
    constexpr std::size_t W = vorl::detail::bitsPerWord;
    // Pieces start at multiples of 4096 voxels, so no two share a word.
    ImageDatasetOps::detail::forEachPiece(n, [&](std::size_t begin, std::size_t end) {
        for (std::size_t w = begin / W; w * W < end; ++w) {
            vorl::detail::BitWord word = 0;
            const std::size_t last = std::min(end, (w + 1) * W);
            for (std::size_t i = w * W; i < last; ++i) {
                const std::int32_t l = L[i];
                word |= vorl::detail::BitWord(l >= 0 && l < top && on[l]) << (i - w * W);
            }
            words[w] = word;
        }
    });
    mask->setMinMaxValue(1.0, 0.0);
}
