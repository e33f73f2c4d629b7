#pragma once

#include <cstdint>
#include <cstring>

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>

namespace vorl::test {

// A captured RGBA frame of a render window, addressed in VTK display
// coordinates (x to the right, y up from the bottom row).
struct RenderedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
    int r(int x, int y) const { return at(x, y)[0]; }
    int g(int x, int y) const { return at(x, y)[1]; }
    int b(int x, int y) const { return at(x, y)[2]; }
};

// Mesa unloads its driver at exit, before the leak check runs: its own
// process-lifetime allocations then show up from an unknown module that no
// suppression can name. Pinning the loaded driver keeps it named.
inline void pinGlDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

inline RenderedFrame renderAndCapture(vtkRenderWindow* window, const std::string& savePng = std::string())
{
    window->Render();
    pinGlDriver();
    vtkNew<vtkWindowToImageFilter> filter;
    filter->SetInput(window);
    filter->SetInputBufferTypeToRGBA();
    filter->ReadFrontBufferOff();
    filter->ShouldRerenderOff();
    filter->Update();
    RenderedFrame frame;
    int dims[3];
    filter->GetOutput()->GetDimensions(dims);
    frame.width = dims[0];
    frame.height = dims[1];
    const auto* p = static_cast<const std::uint8_t*>(filter->GetOutput()->GetScalarPointer());
    frame.rgba.assign(p, p + std::size_t(dims[0]) * dims[1] * 4);
    if (!savePng.empty()) {
        vtkNew<vtkPNGWriter> writer;
        writer->SetFileName(savePng.c_str());
        writer->SetInputConnection(filter->GetOutputPort());
        writer->Write();
    }
    return frame;
}

}  // namespace vorl::test
