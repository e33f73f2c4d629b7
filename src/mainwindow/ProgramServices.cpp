#include "mainwindow/ProgramServices.h"

#include "io/ImporterRegistration.h"
#include "io/MetaImageHeaderCheck.h"
#include "export/MeshFileFormats.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"
#include "vtkAddons/TextGlyphCache.h"

#include "dataset/DecodedSizeLimits.h"

#include <vtkmetaio/metaImage.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

#include <mutex>

namespace {

// A header that claims more voxels than the machine has memory for is
// refused before anything is allocated (a compressed file gives no other
// bound on what it claims).
bool metaImageFitsInMemory(const QString& headerFile, QString* errorText)
{
    vtkmetaio::MetaImage header;
    std::string reason;
    if (!krv::readCheckedMetaImageHeaderFile(header, headerFile, reason))
        return true;  // the reader reports what is wrong with the header
    std::uint64_t bytes = std::uint64_t(header.ElementNumberOfChannels() > 0 ? header.ElementNumberOfChannels() : 1);
    int elementBytes = 0;
    vtkmetaio::MET_SizeOfType(header.ElementType(), &elementBytes);
    bytes *= std::uint64_t(elementBytes > 0 ? elementBytes : 1);
    for (int i = 0; i < header.NDims(); ++i) {
        const int n = header.DimSize(i);
        if (n <= 0)
            return true;
        if (bytes > UINT64_MAX / std::uint64_t(n)) {
            bytes = UINT64_MAX;
            break;
        }
        bytes *= std::uint64_t(n);
    }
    if (bytes <= vorl::detail::physicalMemoryBytes())
        return true;
    if (errorText)
        *errorText = QCoreApplication::translate("MainWindow",
                                                 "The volume in \"%1\" needs %2 GiB, more memory than this computer has.")
                         .arg(QFileInfo(headerFile).fileName())
                         .arg(double(bytes) / double(1ull << 30), 0, 'f', 1);
    return false;
}

}  // namespace

void wireProgramServices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Before any view measures or draws a text.
        krv::keepTextGlyphsCached();
        krv::registerImporters();
        // The resources read MetaImage files through the importers' reader;
        // the window refuses first what this computer cannot hold.
        krv::ResourceServices& services = krv::resourceServices();
        services.readMetaImageFile = [read = services.readMetaImageFile](const QString& headerFile,
                                                                         vorl::Progress* progress) {
            QString error;
            if (!metaImageFitsInMemory(headerFile, &error))
                return vorl::ReadResult::failure(error.toStdString());
            return read(headerFile, progress);
        };
        services.exportMesh = [](const QString& format, vtkPolyData* mesh, const QString& fileName,
                                 const QMap<QString, QString>& options, ThreadProgress* progress, QString* detail) {
            return krv::exportMeshFile(format, mesh, fileName, options, progress, detail);
        };
    });
}
