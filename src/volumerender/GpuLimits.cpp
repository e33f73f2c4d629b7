/*
 * Keeps two texture size limits in process-wide atomics: a render fills them through recordFrom,
 * and the getters read them from any thread without a lock.
 */
#include "volumerender/GpuLimits.h"

#include <atomic>

#include <vtkOpenGLRenderWindow.h>
#include <vtkTextureObject.h>
#include <vtk_glew.h>

namespace krv {

namespace {
std::atomic<int> textureLimit{0};
std::atomic<int> texture3DLimit{0};
}  // namespace

int GpuLimits::maxTextureSize()
{
    return textureLimit.load();
}

int GpuLimits::max3DTextureSize()
{
    return texture3DLimit.load();
}

void GpuLimits::recordFrom(vtkRenderWindow* window)
{
    auto* gl = vtkOpenGLRenderWindow::SafeDownCast(window);
    // Stops once both limits are known; while either is still 0, both are queried again.
    if (!gl || (textureLimit.load() > 0 && texture3DLimit.load() > 0))
        return;
    const int size = vtkTextureObject::GetMaximumTextureSize(gl);
    GLint size3D = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &size3D);
    // A query that yields nothing positive leaves the stored value alone, so a later render can
    // try again.
    if (size > 0)
        textureLimit.store(size);
    if (size3D > 0)
        texture3DLimit.store(size3D);
}

void GpuLimits::setForTest(int textureSize, int texture3DSize)
{
    textureLimit.store(textureSize);
    texture3DLimit.store(texture3DSize);
}

}  // namespace krv
