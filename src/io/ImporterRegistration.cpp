/*
 * Creates one factory for each supported format and appends its address to the dataset or the mesh
 * registry, all inside a single call_once, so that concurrent first callers wait until both lists
 * are complete.
 */
#include "io/ImporterRegistration.h"

#include <mutex>

#include "io/ImageStackImporter.h"
#include "io/ImporterFactory.h"
#include "io/KretzfileImporter.h"
#include "io/MeshFileImporters.h"
#include "io/VgImporter.h"
#include "io/VtiImporter.h"

namespace krv {

void registerImporters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Static because the registries keep bare pointers: an automatic object would leave them
        // dangling when the lambda returns.
        static VgImporterFactory volumeGraphics;
        static ImageStackImporterFactory imageStacks;
        static KretzfileImporterFactory kretz;
        static VtiImporterFactory vti;
        auto& datasets = DatasetImporterFactory::factories();
        datasets.append(&volumeGraphics);
        datasets.append(&imageStacks);
        datasets.append(&kretz);
        datasets.append(&vti);
        static VtpImporterFactory vtp;
        static ObjImporterFactory obj;
        static StlImporterFactory stl;
        static PlyImporterFactory ply;
        auto& meshes = MeshImporterFactory::factories();
        meshes.append(&vtp);
        meshes.append(&obj);
        meshes.append(&stl);
        meshes.append(&ply);
    });
}

}  // namespace krv
