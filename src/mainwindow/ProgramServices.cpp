#include "mainwindow/ProgramServices.h"

#include "io/ImporterFactory.h"
#include "io/FolderFilePath.h"
#include "io/ImporterRegistration.h"
#include "io/KretzfileImporter.h"
#include "io/MetaHeaderImport.h"
#include "io/RawImportOptions.h"
#include "io/RawVolumeReader.h"
#include "io/VgImporter.h"
#include "io/VtiImporter.h"
#include "project/StartupRegistrations.h"
#include "resources/ResourceServices.h"

#include "dataset/DecodedSizeLimits.h"

#include <vtkmetaio/metaImage.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

#include <mutex>

namespace {

class ImporterService : public krv::DatasetImporterService {
public:
    explicit ImporterService(std::shared_ptr<krv::DatasetImporter> importer) : importer(std::move(importer)) {}
    vorl::ImageDataset* import(const QString& fileName, const QString& options, unsigned& errorCode,
                               vorl::Progress* progress) override
    {
        return importer->import(fileName, options, errorCode, progress);
    }
    QString errorText(unsigned code) const override { return importer->errorText(code); }
    QStringList warnings() const override { return importer->warnings(); }

private:
    std::shared_ptr<krv::DatasetImporter> importer;
};

QStringList allExtensions(const QList<krv::ImporterFactory<krv::DatasetImporter>*>& factories)
{
    QStringList suffixes;
    for (auto* factory : factories)
        for (const QString& s : factory->extensions())
            suffixes << s.toLower();
    return suffixes;
}

// A header that claims more voxels than the machine has memory for is
// refused before anything is allocated (a compressed file gives no other
// bound on what it claims).
bool metaImageFitsInMemory(const QString& headerFile, QString* errorText)
{
    vtkmetaio::MetaImage header;
    if (!header.Read(QFile::encodeName(headerFile).constData(), false))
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

kernel::ImporterLists registerImporterLists()
{
    krv::registerImporters();
    kernel::ImporterLists lists;
    for (auto* factory : krv::DatasetImporterFactory::factories()) {
        if (dynamic_cast<krv::VgImporterFactory*>(factory))
            lists.datasetFactories << QStringLiteral("krv::VgImporterFactory");
        else if (dynamic_cast<krv::KretzfileImporterFactory*>(factory))
            lists.datasetFactories << QStringLiteral("krv::KretzfileImporterFactory");
        else if (dynamic_cast<krv::VtiImporterFactory*>(factory))
            lists.datasetFactories << QStringLiteral("krv::VtiImporterFactory");
    }
    return lists;
}

}  // namespace

void wireProgramServices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        kernel::setImporterRegistration(&registerImporterLists);
        krv::registerImporters();
        krv::ResourceServices& services = krv::resourceServices();
        services.readMetaImageFile = [](const QString& headerFile, QString* errorText, vorl::Progress* progress) {
            if (!metaImageFitsInMemory(headerFile, errorText))
                return static_cast<vorl::ImageDataset*>(nullptr);
            return importMetaImage(headerFile, errorText, progress);
        };
        services.readMetaImageStreams = [](std::istream* header, std::istream* data, const QString& name,
                                           QString* errorText, vorl::Progress* progress) {
            return MetaHeaderImport(name).readStreams(header, data, errorText, progress);
        };
        services.readRawFile = [](const QString& fileName, const QString& optionsText, unsigned& errorCode,
                                  vorl::Progress* progress) -> vorl::ImageDataset* {
            krv::RawImportOptions options;
            if (!options.deserialize(optionsText.toStdString())) {
                errorCode = krv::RawReadNoReader;
                return nullptr;
            }
            int result = krv::RawReadNoReader;
            vorl::ImageDataset* read = krv::readRawDataset(fileName, options, result, progress);
            errorCode = read ? 0u : unsigned(result == 0 ? int(krv::RawReadNoReader) : result);
            return read;
        };
        services.createDatasetImporter = [](const QString& word) -> std::unique_ptr<krv::DatasetImporterService> {
            std::shared_ptr<krv::DatasetImporter> importer = krv::DatasetImporterFactory::createForSuffix(word);
            if (!importer)
                return nullptr;
            return std::make_unique<ImporterService>(std::move(importer));
        };
        services.datasetImporterSuffixes = [] { return allExtensions(krv::DatasetImporterFactory::factories()); };
        services.isDataFileInFolder = [](const QDir& folder, const QString& name) {
            if (!krv::isSafeRelativeName(name))
                return false;
            const QFileInfo info(folder.filePath(name));
            return !info.exists() || info.isFile();
        };
    });
}
