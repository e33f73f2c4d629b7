#include "io/ImporterRegistration.h"

#include <mutex>

#include "io/ImporterFactory.h"
#include "io/KretzfileImporter.h"
#include "io/VgImporter.h"
#include "io/VtiImporter.h"

namespace krv {

void registerImporters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static VgImporterFactory volumeGraphics;
        static KretzfileImporterFactory kretz;
        static VtiImporterFactory vti;
        auto& datasets = DatasetImporterFactory::factories();
        datasets.append(&volumeGraphics);
        // Image stacks come here.
        datasets.append(&kretz);
        datasets.append(&vti);
        // Meshes, in this order: VTP, OBJ, STL, PLY.
    });
}

}  // namespace krv
