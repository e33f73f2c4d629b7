#pragma once

#include <functional>

#include <QObject>

class Material;
namespace vorl {
class ImageDataset;
}

// What a material tool needs of the program's transfer-function controller:
// it is bound to the tool's material, follows the input dataset and scales
// the material's opacity curve while the user drags. The materials module
// implements it and fills factory(); without a factory a material tool
// works without one.
class ToolTransferFunctionController : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<ToolTransferFunctionController*(Material* material)>;
    static Factory& factory();

    virtual void updateDataset(const vorl::ImageDataset* dataset) = 0;
    // Remembers the highest opacity and a reference copy of the material.
    virtual void beginOpacityAdjustment() = 0;
    // Scales the opacity points against the remembered peak.
    virtual void adjustOpacity(double delta) = 0;

signals:
    void transferFunctionChanged();
};
