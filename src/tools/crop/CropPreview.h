#pragma once

#include <memory>

#include <QList>
#include <QObject>

#include "core/DatasetBoundingBox.h"
#include "dataset/ImageDatasetPtr.h"
#include "tools/crop/CropKernels.h"

class BackgroundRun;
class ThreadProgress;

namespace krv::crop {

// A new empty bool mask (dimensions 0).
vorl::ImageDatasetPtr createMaskDataset();

// The crop previews of the manual crop tools: the crop region restricted to
// an intensity range, and the box of the image with a background value in
// every removed voxel. Computed on a background run; a burst of requests
// costs at most one running and one pending computation, the newest pending
// request replacing an older one. Lives on the GUI thread.
class Preview : public QObject {
    Q_OBJECT
public:
    struct Input {
        vorl::ImageDatasetPtr mask;  // bool, the dataset's dimensions
        vorl::DatasetBoundingBox boundingBox;
        vorl::ImageDatasetPtr dataset;
        Threshold threshold;
        bool useThreshold = false;
        double backgroundValue = 0.0;
    };
    struct Output {
        vorl::ImageDatasetPtr previewMask;
        vorl::ImageDatasetPtr previewVolume;
    };

    // progress: not owned; every computation reports to it and stops when
    // it is cancelled.
    explicit Preview(ThreadProgress* progress, QObject* parent = nullptr);
    // Cancels the progress and waits for the running computation.
    ~Preview() override;

    void update(const Input& input);
    const Output& output() const { return last; }
    void setOutput(const Output& output) { last = output; }
    // Inputs queued: the running one first, then the pending one.
    int queued() const { return queue.size(); }

    // The computation itself, on any thread; reads only the input. Without a
    // progress it neither reports nor can be cancelled. A cancelled run
    // returns what it wrote so far; a dataset that could not be made leaves
    // both pointers null.
    static Output compute(const Input& input, vorl::Progress* progress);

signals:
    void finished();

private:
    void start();
    void onComputationFinished();

    ThreadProgress* progress;
    QList<Input> queue;
    Output last;
    // Written by the running computation, read once its run has finished.
    Output computed;
    std::unique_ptr<BackgroundRun> run;
};

}  // namespace krv::crop
