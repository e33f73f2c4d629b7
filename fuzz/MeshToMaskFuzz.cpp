// Meshes built from bytes, voxelised on a small grid: points from raw float
// bits (NaN and infinities included), cells of any size with any ids, some
// as strips, or none at all. Besides the sanitizers: a result never reaches
// beyond the reference grid and holds only 0 and the label.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "FuzzSupport.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "meshgen/MeshToMaskConversion.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    float real()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = (bits << 8) | byte();
        // Half of the values as small coordinates on the grid, half as raw bits.
        if ((bits & 1u) == 0)
            return static_cast<float>(bits % 2400u) / 100.0f - 4.0f;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorl::ImageDatasetPtr reference = [] {
        auto* r = new vorl::TImageDataset<short, 3>();
        const std::size_t dims[3] = {16, 16, 16};
        r->setDimensions(dims);
        return vorl::ImageDatasetPtr(r);
    }();
    Reader in{data, size};
    vtkNew<vtkPoints> points;
    const int pointCount = in.byte() % 40;
    for (int i = 0; i < pointCount; ++i) {
        const float x = in.real(), y = in.real(), z = in.real();
        points->InsertNextPoint(x, y, z);
    }
    vtkNew<vtkCellArray> polys;
    vtkNew<vtkCellArray> strips;
    const int cellCount = in.byte() % 24;
    for (int c = 0; c < cellCount; ++c) {
        const std::uint8_t head = in.byte();
        const int n = head % 7;
        vtkIdType ids[8];
        for (int k = 0; k < n; ++k)
            ids[k] = static_cast<vtkIdType>(static_cast<std::int8_t>(in.byte()));
        ((head & 0x80) ? strips : polys)->InsertNextCell(n, ids);
    }
    vtkNew<vtkPolyData> mesh;
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    mesh->SetStrips(strips);

    MeshToMaskConversion conversion(1, reference.get(), mesh);
    vorl::ImageDatasetPtr result(conversion.run(nullptr));
    if (!result)
        return 0;
    const auto* m = static_cast<const vorl::TImageDataset<unsigned char, 3>*>(result.get());
    for (int i = 0; i < 3; ++i)
        if (m->extent[i] == 0 || m->extent[i] > 16)
            std::abort();
    for (unsigned char v : m->blocks.front().voxels)
        if (v > 1)
            std::abort();
    return 0;
}
