#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include <QString>

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
class DatasetCoordinates;
class ImageDataset;
class Progress;
}  // namespace vorl

namespace separation {

// Result codes of separateByMaxTree.
enum SeparationResult : int {
    Separated = 0,
    Cancelled = 1,
    SameMaximum = 2,      // both seeds climb to one local maximum
    SeedOutside = 3,      // a seed lies outside the image and its border
    NothingToSeparate = 5,
    OneLabelOnly = 6,
    AHoldsB = 7,          // A's max-tree node holds B's maximum too
    BHoldsA = 8,
    OutOfMemory = 9,      // the working images could not be had
};

struct SeparationOptions {
    // Slabs of the max tree; 0: one per core.
    unsigned partitions = 0;
    // The 16-bit distance map as a MetaImage, for debugging only (the
    // program passes its log-debug switch): into a fresh private folder
    // below `debugFolder` (empty: the user's application data folder),
    // never the working directory. A failure only prints a line.
    bool debugImage = false;
    QString debugFolder;
    // Where the stage timer writes; null: the standard output.
    std::ostream* timerOut = nullptr;
    // Test seam: called at every stage mark with its label.
    std::function<void(const std::string& stage)> stageHook;
};

// Wall and CPU seconds since the start and since the last mark, one line
// per mark: "[name][label] wall: 1.23 (+ 0.12) cpu: ...".
class StageTimer {
public:
    explicit StageTimer(std::string name, std::ostream* out = nullptr);
    ~StageTimer();
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

    void start();
    void mark(const std::string& label);

private:
    std::string name;
    std::ostream* out;
    bool running = false;
    double cpuStart = 0, cpuLast = 0, wallStart = 0, wallLast = 0;
};

// Splits the segment (voxels of value 1, the rest 0) of `image` into part A
// around seedA, labelled labelA, and part B around seedB, labelled
// maxLabel + 1: the squared distance map in the image's voxel spacing, each
// seed climbed to a local maximum, the max tree of the map rescaled to 16
// bits, the largest node holding one maximum and not the other for each
// part, the rest by steepest ascent and region adjacency. On code 0 the
// image holds the result (cached range up to maxLabel + 1); on every other
// code it is unchanged. Runs on the calling thread (the max tree on several).
// Peak memory is about 40 bytes per voxel of the padded image.
int separateByMaxTree(vorl::TImageDataset<int, 3>& image, int labelA, int maxLabel, vorl::DatasetCoordinates seedA,
                      vorl::DatasetCoordinates seedB, vorl::Progress* progress,
                      const SeparationOptions& options = SeparationOptions());

// Climbs from seed through face neighbours whose value is not below the
// highest seen so far; the last voxel that raised or equalled it. False
// when the seed lies outside the image.
bool findLocalMaximum(const vorl::TImageDataset<float, 3>& distance, const vorl::DatasetCoordinates& seed,
                      vorl::DatasetCoordinates& result);

// Writes the 16-bit map as "distanceImage_uint16.mhd" into a new folder of
// its own (mode 0700, a unique name) below `folder`, which must be a real
// directory of this user and not a link. The file name written, or empty
// after a failure, which goes to the standard output.
QString writeDistanceImage(vorl::ImageDataset* image, const QString& folder);

}  // namespace separation
