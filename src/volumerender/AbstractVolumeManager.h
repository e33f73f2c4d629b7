#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <QFutureInterface>
#include <QMetaType>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVector>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "volumerender/VolumeMaskSource.h"


namespace krv {

// One stage of the volume chain: it may replace the image to render by one
// of its own (clipped to masks, coloured by masks). Stages run on the chain's
// thread or on a pool thread with private copies of Input and Throughput;
// the datasets inside are shared by reference count. The chain's thread sets
// `cancelled`; the stage's kernels poll it and end early.
class AbstractVolumeManager : public QObject {
    Q_OBJECT
public:
    // What a computation hands to every stage.
    struct Input {
        vorl::ImageDatasetPtr dataset;
        vtkSmartPointer<VolumeTransferFunction> transferFunction;
        QVector<MaskEntry> masks;
        bool maskVolumeEnabled = false;
        bool includeDataset = false;
        bool blendDatasetWithMasks = false;
        // Masks painted with the dataset keep the dataset as faint context
        // around them, so that masks inside it stay visible.
        bool datasetAsContext = false;
        bool clipWithMasks = true;
        int generation = 0;
        // Parallel parts of one kernel, at least 1.
        int threads = 1;
        bool blocking = true;
        std::shared_ptr<QFutureInterface<void>> future;
    };

    // What one stage hands to the next.
    struct Throughput {
        vorl::ImageDatasetPtr source;
        vorl::ImageDatasetPtr current;
        std::array<std::array<double, 2>, 4> componentRanges{};
        bool rangesValid = false;
        double backgroundValue = 0;
        int nextManager = 0;
        vtkSmartPointer<VolumeTransferFunction> transferFunction;
        bool aborted = false;
        bool faintDataset = false;
        // Why a stage left its work undone (no memory, for instance); shown
        // to the user once the result is on screen.
        QString message;
    };

    explicit AbstractVolumeManager(QObject* parent = nullptr);
    ~AbstractVolumeManager() override;

    // Sets the background value below the source's range, computes, and
    // marks the throughput aborted when the stage was cancelled.
    void run(const Input& input, Throughput& throughput);
    void setCancelled(bool on) { cancelled.store(on, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }

public slots:
    virtual void reset() {}
    // True when the stage dropped something it had built from the mask.
    virtual bool maskChanged(const vorl::ImageDataset*) { return false; }

protected:
    virtual void compute(const Input& input, Throughput& throughput) = 0;

    std::atomic<bool> cancelled{false};
    QReadWriteLock lock;
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::AbstractVolumeManager::Input)
Q_DECLARE_METATYPE(krv::AbstractVolumeManager::Throughput)
