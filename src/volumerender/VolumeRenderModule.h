#pragma once

#include <cstddef>
#include <functional>

#include <QObject>
#include <QString>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "volumerender/AbstractVolumeManagerChain.h"

class VolumeRenderOptions;
class vtkCallbackCommand;
class vtkImageData;
class vtkPlanes;
class vtkRenderer;
class vtkVolume;
class vtkVolumeMapper;
class vtkVolumeProperty;

namespace krv {

// The volume of the 3D view: a vtkVolume drawn by the GPU (type 0) or CPU
// (type 1) ray caster, fed with the images the volume chain finishes. The
// module holds the dataset behind the mapper's input for as long as the
// mapper reads it. A volume larger than the card's 3D textures is drawn by
// the CPU ray caster instead, with a message.
class VolumeRenderModule : public QObject {
    Q_OBJECT
public:
    explicit VolumeRenderModule(QObject* parent = nullptr);
    ~VolumeRenderModule() override;

    void setRenderer(vtkRenderer* renderer);
    // Takes the chain as a child and shows what it finishes.
    void setChain(AbstractVolumeManagerChain* chain);
    AbstractVolumeManagerChain* volumeChain() const { return chain; }
    void setInputDataset(vorl::ImageDataset* dataset);
    void setVolumeVisible(bool visible);
    bool isVolumeVisible() const { return volumeVisible; }
    // Types other than 0 and 1 are taken as 0.
    void applyVolumeRenderOptions(const VolumeRenderOptions& options);
    void setHighQuality(bool on);
    void recreateMapper();
    void setClippingPlanes(vtkPlanes* planes);
    void removeClippingPlanes();
    double sampleDistance() const;
    // While structures (meshes) are shown, the volume is drawn see-through
    // so that what lies inside it stays visible; the material's own
    // property is kept as it came and comes back when they go.
    void setStructuresShown(bool shown);
    bool areStructuresShown() const { return structuresShown; }
    // Whether the volume is drawn see-through right now.
    bool isSeeThrough() const { return seeThrough; }
    // Opacity share kept of the material, and the volume diagonals over
    // which a fully opaque material then builds up that share.
    static constexpr double SeeThroughOpacity = 0.5;
    static constexpr double SeeThroughDepth = 1.0;

    int rendererType() const { return type; }
    // The caster in use: the GPU type falls back to 1 for oversized volumes.
    int effectiveRendererType() const { return effectiveType; }
    vtkVolume* volumeProp() const;
    vtkVolumeMapper* volumeMapper() const;
    vtkImageData* currentImage() const;
    const vorl::ImageDataset* shownDataset() const { return shown.get(); }

public slots:
    void showResult(const krv::AbstractVolumeManagerChain::Output& output);

signals:
    void requestRenderTargetUpdate();
    // A text for the user (a fallback or something left out).
    void message(const QString& text);

private:
    void createMapper(vtkImageData* image);
    int wantedType(vtkImageData* image) const;
    void recordLimits();
    void applyProperty();

    vtkSmartPointer<vtkRenderer> renderer;
    vtkSmartPointer<vtkVolume> volume;
    vtkSmartPointer<vtkVolumeMapper> mapper;
    int type = 0;
    int effectiveType = 0;
    vtkSmartPointer<vtkImageData> cachedImage;
    std::size_t cachedDimensions[3] = {0, 0, 0};
    bool volumeVisible = true;
    AbstractVolumeManagerChain* chain = nullptr;
    bool highQuality = true;
    // The dataset whose voxels the mapper's input shows.
    vorl::ImageDatasetPtr shown;
    vtkSmartPointer<vtkCallbackCommand> limitsObserver;
    unsigned long limitsTag = 0;
    bool toldOversize = false;
    // The property as the transfer function gave it.
    vtkSmartPointer<vtkVolumeProperty> materialProperty;
    bool structuresShown = false;
    // The last result's dataset colours were already made faint behind its
    // masks: only their build-up over depth is stretched.
    bool faintDataset = false;
    bool seeThrough = false;
};

}  // namespace krv
