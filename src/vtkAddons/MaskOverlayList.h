#pragma once

#include <vector>

#include <QColor>
#include <QList>
#include <QMap>

#include <vtkProp.h>
#include <vtkSmartPointer.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ImageDatasetPtr.h"
#include "vtkAddons/DrawnParts.h"

class vtkRenderPass;

namespace vorl {
class ImageDataset;
}

namespace krv {

class VORLImageActor;

// The prop of a 2D view's overlay renderer that draws every mask shown in
// the view as a coloured, semi-transparent slice, in list order (later ones
// on top). Each overlay holds a reference on its mask, so a mask released
// elsewhere before its overlay is removed is never read after it is freed.
class MaskOverlayList : public vtkProp, public DrawnParts {
public:
    static MaskOverlayList* New();
    vtkTypeMacro(MaskOverlayList, vtkProp);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    MaskOverlayList(const MaskOverlayList&) = delete;
    void operator=(const MaskOverlayList&) = delete;

    struct Overlay {
        Overlay(const vorl::ImageDataset* d);
        ~Overlay();
        Overlay(const Overlay&) = delete;
        Overlay& operator=(const Overlay&) = delete;
        bool visible = true;
        // False for a tool's preview: the switch that hides all masks at once
        // is the user's choice about the structures' masks, not about what
        // the active tool shows.
        bool followsMaskSwitch = true;
        vorl::ConstImageDatasetPtr dataset;
        vtkSmartPointer<VORLImageActor> actor;
    };

    // A new overlay takes followsMaskSwitch; an existing one keeps its own.
    void addOverlay(const vorl::ImageDataset* dataset, int axis, int sliceIndex,
                    const vorl::DatasetWorldEmbedding& viewEmbedding, bool followsMaskSwitch = true);
    void setOverlayColors(const vorl::ImageDataset* dataset, const QMap<int, QColor>& colors, double opacity);
    bool containsOverlay(const vorl::ImageDataset* dataset) const;
    Overlay* findOverlay(const vorl::ImageDataset* dataset) const;
    void removeOverlay(const vorl::ImageDataset* dataset);
    void clear();
    void setOverlayOrder(const std::vector<const vorl::ImageDataset*>& datasets);
    void setOverlayVisible(const vorl::ImageDataset* dataset, bool visible);
    void setOverlaysShown(bool shown);
    bool overlaysAreShown() const { return overlaysShown; }
    void setAlignedPlane(bool aligned);
    void updateVisibility();
    void setSlice(int axis, int sliceIndex, const vorl::DatasetWorldEmbedding& viewEmbedding);
    void updateOverlay(const vorl::ImageDataset* dataset);
    const vorl::ImageDataset* pickMaskAtWorldPos(const double world[3], bool allowInvisible) const;
    // Opaque pass, then the outline pass as head of the chain; the caller
    // holds the returned reference.
    static vtkSmartPointer<vtkRenderPass> createRenderPass();

    const QList<Overlay*>& getOverlays() const { return overlays; }

    // The shown overlays' slices, in drawing order.
    void drawnParts(std::vector<vtkProp*>& parts) override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    MaskOverlayList();
    ~MaskOverlayList() override;

private:
    void loadOverlayInput(Overlay* overlay);
    void syncSlice(Overlay* overlay, int axis, int sliceIndex, const vorl::DatasetWorldEmbedding& viewEmbedding);
    bool shownFlag(const Overlay* overlay) const
    {
        return overlay->visible && (overlaysShown || !overlay->followsMaskSwitch) && alignedPlane;
    }

    QList<Overlay*> overlays;
    bool overlaysShown = true;
    bool alignedPlane = true;
    // The view's slice the overlays were last placed on (axis -1: none yet).
    int viewAxis = -1;
    int viewSlice = 0;
    vorl::DatasetWorldEmbedding viewEmbedding;
};

}  // namespace krv
