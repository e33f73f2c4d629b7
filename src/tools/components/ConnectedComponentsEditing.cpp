// Filling holes, erasing components, the history of label edits and the
// result mask of ConnectedComponentsAnalyzer.
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

#include "core/ParallelFor.h"
#include "dataset/PackedBits.h"
#include "datasetops/VoxelLoops.h"
#include "resources/ThreadProgress.h"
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

}  // namespace

bool ConnectedComponentsAnalyzer::rewriteLabels(const std::vector<std::pair<int, int>>& targets,
                                                LabelingSnapshot& snapshot, ThreadSubProgress* sub)
{
    std::int32_t* L = labels->isEmpty() ? nullptr : labels->blocks.front().voxels.data();
    const std::size_t n = L ? labels->blocks.front().voxels.size() : 0;
    if (targets.empty() || n == 0)
        return true;
    // Over label + 1, so that -1 has an entry: one bit per label that moves,
    // small enough to stay in cache while the volume streams past, and the
    // new labels, written (and read) only where a bit is set.
    const std::size_t entries = regions.size() + 1;
    std::vector<std::uint64_t> moves((entries + 63) / 64, 0);
    std::unique_ptr<std::int32_t[]> table(new std::int32_t[entries]);
    // The table and the voxel count to change, over the targets on all
    // cores (each label is a target once); the bits from a byte per label,
    // packed by whole words.
    std::vector<std::uint8_t> movingByte(entries, 0);
    const std::size_t targetPieces = (targets.size() + listPiece - 1) / listPiece;
    std::vector<std::size_t> changedPerPiece(targetPieces, 0);
    vorl::parallelPieces(targetPieces, 0, [&](std::size_t k) {
        const std::size_t end = std::min(targets.size(), (k + 1) * listPiece);
        std::size_t sum = 0;
        for (std::size_t i = k * listPiece; i < end; ++i) {
            const auto& [from, to] = targets[i];
            sum += static_cast<std::size_t>(std::max(0, regions.voxelCount[static_cast<std::size_t>(from)]));
            if (from == to)
                continue;
            const std::size_t b = static_cast<std::size_t>(from) + 1;
            movingByte[b] = 1;
            table[b] = to;
        }
        changedPerPiece[k] = sum;
    });
    const std::size_t wordPieces = (moves.size() + listPiece - 1) / listPiece;
    vorl::parallelPieces(wordPieces, 0, [&](std::size_t k) {
        const std::size_t end = std::min(moves.size(), (k + 1) * listPiece);
        for (std::size_t w = k * listPiece; w < end; ++w) {
            std::uint64_t bits = 0;
            const std::size_t last = std::min<std::size_t>(64, entries - 64 * w);
            for (std::size_t j = 0; j < last; ++j)
                bits |= std::uint64_t(movingByte[64 * w + j]) << j;
            moves[w] = bits;
        }
    });
    decltype(movingByte)().swap(movingByte);
    const std::int32_t* lut = table.get() + 1;
    const std::int32_t top = static_cast<std::int32_t>(regions.size());
    const auto moving = [&](std::int32_t l) {
        if (l < -1 || l >= top)
            return false;
        const std::size_t b = static_cast<std::size_t>(std::int64_t(l) + 1);
        return ((moves[b >> 6] >> (b & 63)) & 1) != 0;
    };

    const std::size_t pieces = (n + rewritePiece - 1) / rewritePiece;
    // Room for twice the average number of changed voxels per piece: reserved
    // pages that stay untouched cost nothing, regrowing costs a copy.
    std::size_t changed = 0;
    for (std::size_t c : changedPerPiece)
        changed += c;
    const std::size_t room = std::min(rewritePiece, 2 * (changed / pieces) + 16);
    std::vector<std::vector<LabelingSnapshot::Run>> runs(pieces);
    std::atomic<bool> stop{false};
    const std::size_t done = vorl::parallelPiecesReporting(
        pieces, 0,
        [&](std::size_t k) {
            const std::size_t begin = k * rewritePiece, end = std::min(n, begin + rewritePiece);
            auto& out = runs[k];
            out.reserve(room);
            // Long stretches of one label (the outside) skip the bit test.
            std::int32_t staying = std::numeric_limits<std::int32_t>::min();
            for (std::size_t i = begin; i < end;) {
                const std::int32_t l = L[i];
                if (l == staying || !moving(l)) {
                    staying = l;
                    ++i;
                    continue;
                }
                const std::int32_t t = lut[l];
                const std::size_t start = i;
                while (i < end && L[i] == l)
                    L[i++] = t;
                out.push_back({static_cast<std::uint32_t>(start - begin), static_cast<std::uint32_t>(i - start), l, t});
            }
        },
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
    const std::vector<int>& removed = snapshot->removed;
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
void ConnectedComponentsAnalyzer::relabelComponents(const QList<int>& selection, Wanted wanted, NewLabel newLabel)
{
    auto* snapshot = new LabelingSnapshot();
    const std::vector<int> ids = distinct(selection, componentCount());
    // Targets and removed records per piece of the selection, counted first
    // and then written in place, in order: the same lists for every thread
    // count, and no second copy of them.
    const std::size_t pieces = (ids.size() + listPiece - 1) / listPiece;
    std::vector<std::size_t> targetStart(pieces + 1, 0), removedStart(pieces + 1, 0);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const std::size_t end = std::min(ids.size(), (k + 1) * listPiece);
        std::size_t t = 0, r = 0;
        for (std::size_t i = k * listPiece; i < end; ++i) {
            const int id = ids[i];
            if (!hasRecord(id) || !wanted(id))
                continue;
            ++t;
            r += flag(id, Active) ? 1 : 0;
        }
        targetStart[k + 1] = t;
        removedStart[k + 1] = r;
    });
    for (std::size_t k = 0; k < pieces; ++k) {
        targetStart[k + 1] += targetStart[k];
        removedStart[k + 1] += removedStart[k];
    }
    std::vector<std::pair<int, int>> targets(targetStart[pieces]);
    snapshot->removed.resize(removedStart[pieces]);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const std::size_t end = std::min(ids.size(), (k + 1) * listPiece);
        std::pair<int, int>* t = targets.data() + targetStart[k];
        int* r = snapshot->removed.data() + removedStart[k];
        for (std::size_t i = k * listPiece; i < end; ++i) {
            const int id = ids[i];
            if (!hasRecord(id) || !wanted(id))
                continue;
            *t++ = {id, newLabel(id)};
            if (flag(id, Active))
                *r++ = id;
        }
    });
    if (!rewriteLabels(targets, *snapshot, ThreadProgress::createSubProgressOf(progress, 0.0, 0.85))) {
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
        [this](int id) { return surroundingLabel(id); });
}

void ConnectedComponentsAnalyzer::eraseComponents(QList<int> selection)
{
    int outside = -1;
    for (int k = 0; k < componentCount() && outside < 0; ++k)
        if (isOutside(k))
            outside = k;
    relabelComponents(
        selection, [this](int id) { return !isHole(id) && !isOutside(id); }, [outside](int) { return outside; });
}

void ConnectedComponentsAnalyzer::writeRuns(const LabelingSnapshot& snapshot, bool forward)
{
    if (labels->isEmpty())
        return;
    std::int32_t* L = labels->blocks.front().voxels.data();
    vorl::parallelPieces(snapshot.runs.size(), 0, [&](std::size_t k) {
        for (const auto& r : snapshot.runs[k]) {
            std::int32_t* first = L + LabelingSnapshot::voxelIndex(k, r);
            std::fill(first, first + r.length, forward ? r.after : r.before);
        }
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
