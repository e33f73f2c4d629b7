#pragma once

class vtkRenderWindow;

namespace krv {

// Limits of the graphics card, read once while a render has its GL context
// current (outside painting no context is current, and a bare query answers
// nothing). 0 means not known yet; readers then use their own fallback.
class GpuLimits {
public:
    static int maxTextureSize();
    static int max3DTextureSize();
    // Reads both limits from the window's current context, once.
    static void recordFrom(vtkRenderWindow* window);
    // Tests set the figures a card would report (0 forgets them).
    static void setForTest(int textureSize, int texture3DSize);
};

}  // namespace krv
