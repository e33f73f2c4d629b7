#pragma once

#include <array>
#include <memory>

#include <QFuture>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "vtkAddons/VolumeTransferFunction.h"


namespace krv {

// A future of the computation a request started; one created started,
// finished and canceled means nothing was started.
using UpdateHandle = QFuture<void>;

// The chain of volume stages as the 3D view, its viewport and the main
// window see it. All calls belong to the chain's (the GUI) thread.
class AbstractVolumeManagerChain : public QObject {
    Q_OBJECT
public:
    // A finished computation: the image to render with its transfer
    // function, and the value range per component when rangesValid.
    struct Output {
        vorl::ImageDatasetPtr dataset;
        vtkSmartPointer<VolumeTransferFunction> transferFunction;
        std::array<std::array<double, 2>, 4> componentRanges{};
        bool rangesValid = false;
        // The dataset's colours were made faint behind the masks painted
        // into the volume.
        bool faintDataset = false;
        QString message;
    };

    explicit AbstractVolumeManagerChain(QObject* parent = nullptr) : QObject(parent) {}
    ~AbstractVolumeManagerChain() override;

    virtual void setDataset(vorl::ImageDataset* dataset) = 0;
    virtual vorl::ImageDataset* dataset() const = 0;
    virtual void setVolumeTransferFunction(VolumeTransferFunction* tf) = 0;
    virtual void setClipWithMasks(bool on) = 0;
    virtual void setDeferUpdates(bool on) = 0;
    virtual void invalidateResult() = 0;
    virtual void resetManagers() = 0;
    virtual void markDirty() = 0;
    virtual void setIncludeDataset(bool on) = 0;
    virtual void setMaskVolumeEnabled(bool on) = 0;
    virtual void maskDataChanged(const vorl::ImageDataset* mask) = 0;
    virtual void waitForFinished() = 0;
    virtual void setBlendDatasetWithMasks(bool on) = 0;
    // While any copy of the token lives, no computation starts.
    virtual std::shared_ptr<int> acquireUpdateBlocker() = 0;

public slots:
    virtual UpdateHandle updateComputation(bool blocking) = 0;

signals:
    void finished(const krv::AbstractVolumeManagerChain::Output& output);
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::AbstractVolumeManagerChain::Output)
