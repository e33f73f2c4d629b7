#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/components/ComponentPreview.h"
#include "tools/components/ConnectedComponent.h"
#include "tools/components/LabelingSnapshot.h"
#include "tools/components/ProgressTrackable.h"
#include "tools/components/RegionLabelling.h"

class ThreadSubProgress;

// Labels the 6-connected regions of equal value of a dataset and edits the
// labelling: every region, value 0 included, gets a dense label (0 for the
// region of voxel (0, 0, 0), then in storage order of first voxels) and a
// record. Value and border contact give each region a kind:
//   outside:   value 0, touching a face of the volume;
//   hole:      value 0, not touching one;
//   component: any other value (NaN included).
// Two histograms of the active holes and components count sizes on a
// logarithmic axis: s voxels fall in bin ceil(256 * log2 s).
//
// Edits (filling holes, erasing components) rewrite the label volume and
// keep, per step of the history, only the runs of voxels they rewrote, so
// undo and redo cost memory in proportion to what changed.
//
// Not thread-safe: one operation at a time; analyze, fillHoles and
// eraseComponents may run on a worker thread while nothing else touches the
// analyzer. Failures (too many voxels, no memory) leave no records and a
// text in errorText(); nothing throws.
class ConnectedComponentsAnalyzer : public ProgressTrackable {
public:
    ConnectedComponentsAnalyzer();
    virtual ~ConnectedComponentsAnalyzer();
    ConnectedComponentsAnalyzer(const ConnectedComponentsAnalyzer&) = delete;
    ConnectedComponentsAnalyzer& operator=(const ConnectedComponentsAnalyzer&) = delete;

    // Stores the input (not owned) and resets.
    void setInputDataset(vorl::ImageDataset* dataset);
    // Only the 6-neighbourhood (0) exists; another index labels nothing.
    void setNeighborhood(int index);
    virtual void analyze() = 0;
    // Drops records and history; labels and histograms stay.
    void reset();

    // Why the last analyze made no records; empty after a success.
    QString errorText() const { return lastError; }

    vorl::TImageDataset<int, 3>* labelDataset() const { return labels.get(); }
    QList<int> componentList() const;
    int componentCount() const { return static_cast<int>(regions.size()); }
    int componentSize(int label) const;
    double componentValue(int label) const;
    bool touchesBorder(int label) const;
    bool isOutside(int label) const { return hasRecord(label) ? flag(label, Border) && zeroValue(label) : true; }
    bool isHole(int label) const { return hasRecord(label) && !flag(label, Border) && zeroValue(label); }
    bool isActive(int label) const;
    bool hasRecord(int label) const { return label >= 0 && label < componentCount(); }
    // The record of a label; id -1 and voxelCount -1 when there is none.
    ConnectedComponent component(int label) const;
    // The region's voxels as the labelling found them, within its box and
    // placed there in the world; owned by the record. Null without a record.
    vorl::TImageDataset<bool, 3>* componentMask(int label);
    // Largest active hole (holes true) or component; 0 when none.
    int largestComponentSize(bool holes) const;
    // Label at the nearest voxel of a world position; -1 outside the volume.
    // On an outside region the diagonal neighbours are tried for a region
    // that is not outside.
    int componentAt(const double* worldPosition) const;
    const std::vector<double>& componentHistogram() const { return componentHist; }
    const std::vector<double>& holeHistogram() const { return holeHist; }
    double histogramMin() const { return histMin; }
    double histogramMax() const { return histMax; }

    // Holes of the list take the label of the region met from their first
    // voxel in +x; components of the list take the label of the first
    // outside region (-1 when there is none). Other labels are passed over.
    // Each call adds a history step; a cancelled call changes nothing.
    void fillHoles(QList<int> selection);
    void eraseComponents(QList<int> selection);
    bool undo();
    bool redo();
    bool canUndo() const { return historyIndex > 0; }
    bool canRedo() const { return historyIndex + 1 < static_cast<int>(history.size()); }
    int historySize() const { return static_cast<int>(history.size()); }
    int currentHistoryIndex() const { return historyIndex; }
    // Sizes `mask` as the labels and sets 1 where the label is an active
    // region of non-zero value (filled holes included), 0 elsewhere.
    void writeResultMask(vorl::ImageDataset* mask) const;
    // The preview of the labelling: every record gets a colour and opacity
    // 1 when it is active, not outside, of the kind asked for (holes or
    // components) and of a size in [lower, upper], else 0. With `separated`
    // each record takes the next indexed colour (picked ones the annotation
    // colour), else the annotation colour (picked ones its lighter form).
    // A closing point follows the last label. False, with `out` empty, when
    // the progress reports a cancel.
    bool buildPreview(double lower, double upper, bool holes, bool separated, const QList<int>& selected,
                      const ComponentPreview::Colours& colours, ComponentPreview::Points& out,
                      ThreadProgress* progress) const;

    // "Keep Largest": the active components whose size is not the largest
    // component size, to erase; every component of that size stays.
    QList<int> keepLargestSelection() const;
    // The region's voxels as they are labelled now (holes filled into it
    // included, nothing for an erased region), within the box that holds
    // them and placed there in the world: one mask of "Separate
    // Components". Null without a record or without memory.
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> currentMask(int label) const;

    // The label that fills a hole; -1 for anything else.
    int surroundingLabel(int label) const;

    // Bin of a region of s voxels, and the voxel count of an axis position.
    static int histogramBin(double voxels);
    static double voxelsAt(double position);

protected:
    enum Flag : std::uint8_t { Border = 1, Active = 2 };
    bool flag(int label, Flag f) const { return flags[static_cast<std::size_t>(label)] & f; }
    bool zeroValue(int label) const { return values[static_cast<std::size_t>(label)] == 0.0; }

    void saveState(LabelingSnapshot* snapshot);
    void computeHistograms(ThreadSubProgress* progress);
    bool isInside(const vorl::DatasetCoordinates& c) const;
    // The labels an edit moves and where to (ConnectedComponentsEditing.cpp).
    struct LabelMoves;
    // Rewrites labels as `moves` says, records the runs into `snapshot`;
    // false, with nothing changed, when cancelled.
    bool rewriteLabels(const LabelMoves& moves, LabelingSnapshot& snapshot, ThreadSubProgress* progress);
    void writeRuns(const LabelingSnapshot& snapshot, bool forward);
    // A mask of the box [lo, lo + size) placed in the world of the labels.
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> boxMask(const vorl::DatasetCoordinates& lo,
                                                           const vorl::DatasetCoordinates& size) const;
    void finishEdit(LabelingSnapshot* snapshot);
    // Runs piece(k), which rewrites labels and returns their runs, for every
    // piece on all cores with progress; the runs go into `snapshot`. False,
    // with the labels as they were, when cancelled.
    template <class Piece>
    bool rewriteInPieces(std::size_t pieces, const Piece& piece, LabelingSnapshot& snapshot,
                         ThreadSubProgress* progress);
    // Moves every selected component with a record that is `wanted` to
    // `newLabel(id)` as one undoable edit; `grows` when that adds voxels to
    // regions (a fill).
    template <class Wanted, class NewLabel>
    void relabelComponents(const QList<int>& selection, Wanted wanted, NewLabel newLabel, bool grows);

    vorl::ImageDataset* input = nullptr;
    int neighborhood = 0;
    vorl::DatasetPtr<vorl::TImageDataset<int, 3>> labels;
    // The records by label (labels are dense from 0), as arrays: millions of
    // specks in a noisy mask are millions of records.
    RegionLabelling::Regions regions;
    vorl::VoxelVector<double> values;
    std::vector<std::uint8_t> flags;
    int activeCount = 0;
    // Region masks made so far, by label.
    std::unordered_map<int, vorl::DatasetPtr<vorl::TImageDataset<bool, 3>>> masks;
    std::vector<double> componentHist;
    std::vector<double> holeHist;
    double histMin = 0.0;
    double histMax = 0.0;
    int historyIndex = 0;
    std::vector<LabelingSnapshot*> history;
    QString lastError;
};
