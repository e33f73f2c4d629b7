#pragma once

#include <memory>

#include <QColor>
#include <QMap>

#include <vtkProp3D.h>
#include <vtkSmartPointer.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "vtkAddons/DrawnParts.h"

class vtkImageData;
class vtkTexture;
class vtkPolyData;

namespace krv {

// One axis-aligned slice of a 3D image drawn as a textured quad in world
// space. Grey mode maps voxel values linearly through a value range to an
// 8-bit texture; colour mode looks each value up in a value-to-colour table
// with one opacity (the mask overlays). Geometry and texture are rebuilt on
// the first render after any change.
class VORLImageActor : public vtkProp3D, public DrawnParts {
public:
    static VORLImageActor* New();
    vtkTypeMacro(VORLImageActor, vtkProp3D);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    VORLImageActor(const VORLImageActor&) = delete;
    void operator=(const VORLImageActor&) = delete;

    // The image is taken only when all three dimensions are positive.
    void setInput(vtkSmartPointer<vtkImageData> image, const vorl::DatasetWorldEmbedding& embedding);
    vtkSmartPointer<vtkImageData> getInput() const { return input; }
    void setSlice(int axis, int index);
    void setWindowLevel(double window, double level);
    void setScalarRange(double low, double high);
    void setInterpolate(bool on);
    void setColorMode(bool on);
    void setColorTable(const QMap<int, QColor>& colors, double opacity);

    const int* getExtent() const { return extent; }
    int getSliceAxis() const { return sliceAxis; }
    int getSliceIndex() const { return sliceIndex; }
    bool isColorMode() const { return colorMode; }
    double getOpacity() const { return opacity; }
    double getWindow() const { return window; }
    double getLevel() const { return level; }
    void getScalarRange(double range[2]) const;
    bool getInterpolate() const;

    // Largest texture side; 0 (the default) asks the graphics card at the
    // first render. Slices wider than this are drawn thinned by a whole
    // factor rather than left blank.
    void setTextureSizeLimit(int texels);
    // Builds geometry and texture now (the render does it lazily); for
    // inspection without a graphics context.
    void updateTexture();
    vtkImageData* textureImage() const;
    vtkPolyData* quad() const;

    void Modified() override;
    // Its quad; every setter moves its own time, and the texture is made
    // from the input only when that time moved.
    void drawnParts(std::vector<vtkProp*>& parts) override;
    double* GetBounds() override;
    using vtkProp3D::GetBounds;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    VORLImageActor();
    ~VORLImageActor() override;

private:
    struct Details;
    void applyRange(double low, double high);
    void queryTextureLimit(vtkViewport* viewport);
    void loadTexture(vtkViewport* viewport);

    vtkSmartPointer<vtkImageData> input;
    int extent[6] = {-1, -1, -1, -1, -1, -1};
    int sliceIndex = 0;
    int sliceAxis = 2;
    double opacity = 1.0;
    bool colorMode = false;
    double sliceWorldBounds[6] = {-1, -1, -1, -1, -1, -1};
    double window = 0;
    double level = 0;
    std::unique_ptr<Details> details;
    QMap<int, QColor> colorTable;
};

}  // namespace krv
