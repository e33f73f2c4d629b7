#pragma once

#include <vtkImageProcessingPass.h>
#include <vtkSmartPointer.h>

class vtkOpenGLFramebufferObject;
class vtkOpenGLHelper;
class vtkTextureObject;

namespace krv {

// Last pass of a 2D view's overlay renderer: the masks are rendered into an
// offscreen RGBA texture of the renderer's size, which is then composited
// over the renderer with a shader that keeps the inside as rendered and
// paints an opaque rim wherever the overlay colour changes.
class MaskOutlinePass : public vtkImageProcessingPass {
public:
    static MaskOutlinePass* New();
    vtkTypeMacro(MaskOutlinePass, vtkImageProcessingPass);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    MaskOutlinePass(const MaskOutlinePass&) = delete;
    void operator=(const MaskOutlinePass&) = delete;

    void Render(const vtkRenderState* s) override;
    void ReleaseGraphicsResources(vtkWindow* w) override;

    bool isSupported() const { return Supported; }
    bool isSupportProbed() const { return SupportProbed; }
    // Size of the offscreen texture, (0, 0) before the first frame.
    void textureSize(int size[2]) const;

protected:
    MaskOutlinePass();
    ~MaskOutlinePass() override;

private:
    void setUp(vtkRenderer* renderer, int width, int height);

    vtkSmartPointer<vtkOpenGLFramebufferObject> FrameBufferObject;
    vtkSmartPointer<vtkTextureObject> Pass1;
    vtkOpenGLHelper* QuadProgram = nullptr;
    bool Supported = false;
    bool SupportProbed = false;
    float LineWidth = 1.0f;
    // Size of the depth buffer attached to the frame buffer object.
    int DepthSize[2] = {0, 0};
};

}  // namespace krv
