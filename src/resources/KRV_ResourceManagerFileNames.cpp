/*
 * Chooses the names under which resource files are stored and creates the resources that carry
 * them. The create functions draw a name through uniqueFileName, which takes the lowest free
 * number and enters it in the index; the add functions then pass the resource to addResource. For
 * a file to be loaded, fileKindForFile settles the kind from name, hint and format word, and
 * createResourceForFile turns it into a resource without data. Before a save,
 * renameResourcesForSave moves registered resources to names that fit their stored format.
 */
#include "resources/KRV_ResourceManager.h"

#include "datasetops/CropPaste.h"
#include "dicom/DcmHeader.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "resources/VolumeSourceText.h"

#include <QFileInfo>

QString KRV_ResourceManager::composeFileName(const QString& prefix, int number, const QString& extension)
{
    return prefix + QString::number(number) + '.' + extension;
}

// Counts up from 1, so gaps are refilled: with mask1.mhd and mask3.mhd taken, the answer is
// mask2.mhd. The name is only found here; unless the caller enters it in the index before letting
// go of the mutex, another thread can get the same one.
QString KRV_ResourceManager::findFreeFileName(const QDir& directory, const QString& extension,
                                              const QString& prefix) const
{
    // The folder is asked as well as both sets, so a file lying on disk blocks its name even after
    // the index has released it.
    auto taken = [&](const QString& name) {
        return fileNames.contains(name) || passFileNames.contains(name) || directory.exists(name);
    };
    for (int n = 1;; ++n) {
        const QString candidate = composeFileName(prefix, n, extension);
        if (taken(candidate))
            continue;
        // A DICOM file and its TIFF twin keep a common stem.
        if (extension == "dcm" && taken(composeFileName(prefix, n, "tif")))
            continue;
        if (extension == "tif" && taken(composeFileName(prefix, n, "dcm")))
            continue;
        return candidate;
    }
}

// std::mutex is not recursive: a function that already holds it must call uniqueFileNameLocked, or
// it deadlocks here.
QString KRV_ResourceManager::uniqueFileName(const QString& extension, const QString& prefix)
{
    std::lock_guard<std::mutex> locker(mutex);
    return uniqueFileNameLocked(extension, prefix);
}

// Finding and inserting share one hold of the mutex, so two threads cannot draw the same number.
// The index keeps the bare name; the caller gets the absolute path.
QString KRV_ResourceManager::uniqueFileNameLocked(const QString& extension, const QString& prefix)
{
    const QString name = findFreeFileName(dataDirectory, extension, prefix);
    fileNames.insert(name);
    return dataDirectory.absoluteFilePath(name);
}

KRV_ResourceImage* KRV_ResourceManager::createImageResource(vorl::ImageDataset* dataset)
{
    return new KRV_ResourceImage(uniqueFileName("dcm", "img"), dataset);
}

KRV_ResourceMask* KRV_ResourceManager::createMaskResource(vorl::ImageDataset* dataset)
{
    return new KRV_ResourceMask(uniqueFileName("mhd", "mask"), dataset);
}

KRV_ResourceMesh* KRV_ResourceManager::createMeshResource(vtkPolyData* polyData)
{
    return new KRV_ResourceMesh(uniqueFileName("vtp", "mesh"), polyData);
}

KRV_ResourceThumbnail* KRV_ResourceManager::createPictureResource(const QImage& image)
{
    return new KRV_ResourceThumbnail(uniqueFileName("png", "picture"), image);
}

KRV_ResourceThumbnail* KRV_ResourceManager::createTextureResource(const QImage& image)
{
    return new KRV_ResourceThumbnail(uniqueFileName("png", "texture"), image);
}

KRV_ResourceThumbnail* KRV_ResourceManager::createThumbnailResource(const QImage& image)
{
    return new KRV_ResourceThumbnail(uniqueFileName("png", "thumb"), image);
}

KRV_ResourceMask* KRV_ResourceManager::addMaskResource(vorl::ImageDataset* dataset)
{
    // Crops the caller's dataset itself, not a copy. The KRV_ResourceMask constructor hands the
    // dataset straight to its base class, so the crop in KRV_ResourceMask::setDataset would not
    // run for it.
    if (dataset)
        ImageDatasetOps::cropToContent(dataset);
    KRV_ResourceMask* mask = createMaskResource(dataset);
    addResource(mask);
    return mask;
}

KRV_ResourceMesh* KRV_ResourceManager::addMeshResource(vtkPolyData* polyData)
{
    KRV_ResourceMesh* mesh = createMeshResource(polyData);
    addResource(mesh);
    return mesh;
}

KRV_ResourceThumbnail* KRV_ResourceManager::addPictureResource(const QImage& image)
{
    KRV_ResourceThumbnail* picture = createPictureResource(image);
    addResource(picture);
    return picture;
}

KRV_ResourceThumbnail* KRV_ResourceManager::addThumbnailResource(const QImage& image)
{
    KRV_ResourceThumbnail* thumbnail = createThumbnailResource(image);
    addResource(thumbnail);
    return thumbnail;
}

bool KRV_ResourceManager::isFileList(const QString& fileName)
{
    return krv::isJoinedFileList(fileName);
}

KRV_ResourceManager::FileKind KRV_ResourceManager::fileKindForFile(const QString& fileName, KrvResourceType hint,
                                                                    const QString& fileType)
{
    if (isFileList(fileName))
        return FileImageList;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool mask = hint == KrvResourceType::Mask;
    if (suffix == "tif" || suffix == "tiff")
        return mask ? FileMask : hint == KrvResourceType::Thumbnail ? FileThumbnail : FileImage;
    static const QStringList volumes{"dcm", "vorl", "vti", "raw", "mhd"};
    if (volumes.contains(suffix))
        return mask ? FileMask : FileImage;
    if (suffix == "vol" || suffix == "vgi")
        return FileImage;
    if (suffix == "vtp" || suffix == "stl" || suffix == "obj")
        return FileMesh;
    // Has to come before the general picture list, which also holds png: picture3.png is a
    // FilePicture even with a mask hint, while scan.png becomes a mask or an image.
    if (suffix == "png" && fileName.startsWith("picture"))
        return FilePicture;
    if (suffix == "png" && fileName.startsWith("texture"))
        return FileTexture;
    static const QStringList pictures{"png", "jpg", "jpeg", "bmp", "ppm", "webp", "xbm", "xpm", "pbm", "pgm", "gif"};
    if (pictures.contains(suffix))
        return mask ? FileMask : FileImage;
    // The format word counts only when no suffix test has answered: slice.001 with the word dcm
    // becomes an image, or a mask if the hint says so.
    if (fileType == "dcm" || fileType.startsWith("raw"))
        return mask ? FileMask : FileImage;
    return FileUnsupported;
}

// The resource gets a fresh name, not that of the source: scan.tif with an image hint yields an
// image named img1.dcm if that is free. An unsupported file yields null and uses up no name.
KRV_Resource* KRV_ResourceManager::createResourceForFile(const QString& fileName, KrvResourceType hint,
                                                         const QString& fileType)
{
    switch (fileKindForFile(fileName, hint, fileType)) {
    case FileImage:
    case FileImageList: return createImageResource();
    case FileMask: return createMaskResource();
    case FileMesh: return createMeshResource();
    case FileThumbnail: return createThumbnailResource(QImage());
    case FilePicture: return createPictureResource(QImage());
    case FileTexture: return createTextureResource(QImage());
    default: return nullptr;
    }
}

KRV_Resource* KRV_ResourceManager::createResourceForSource(const krv::VolumeSource& source, KrvResourceType hint)
{
    if (!krv::isVolumeKind(source.kind))
        return nullptr;
    return createResourceForFile(krv::VolumeSourceText::fileName(source), hint,
                                 krv::VolumeSourceText::formatWord(source));
}

// Images and masks draw a name in every pass; meshes, pictures and textures only while theirs does
// not fit; other types keep theirs. The mutex is held throughout, hence the Locked forms.
void KRV_ResourceManager::renameResourcesForSave()
{
    std::lock_guard<std::mutex> locker(mutex);
    const QList<ResourcePtr> all = resources.values();
    for (const ResourcePtr& r : all) {
        QString extension, prefix;
        switch (r->typeId()) {
        case KrvResourceType::Image: {
            auto* image = static_cast<KRV_ResourceImage*>(r.get());
            extension = image->dicomHeader && image->dicomHeader->dataset() ? "dcm" : "mhd";
            prefix = "img";
            break;
        }
        case KrvResourceType::Mask:
            extension = "mhd";
            prefix = "mask";
            break;
        case KrvResourceType::Mesh:
            // A project stores its meshes as VTK PolyData; one imported from
            // another format keeps the source's name until its first save.
            if (QFileInfo(r->fileName()).suffix().compare(QLatin1String("vtp"), Qt::CaseInsensitive) != 0) {
                extension = "vtp";
                prefix = "mesh";
            }
            break;
        case KrvResourceType::Picture:
            if (!r->fileName().startsWith("picture")) {
                extension = "png";
                prefix = "picture";
            }
            break;
        case KrvResourceType::Texture:
            if (!r->fileName().startsWith("texture")) {
                extension = "png";
                prefix = "texture";
            }
            break;
        default:
            break;
        }
        if (prefix.isEmpty())
            continue;
        // Released first, so that a resource with no file in the folder yet can draw its old name
        // again. If the file is there, the name still counts as taken and the resource moves to
        // another number.
        releaseFileNameLocked(bareName(r->fileName()));
        const QString path = uniqueFileNameLocked(extension, prefix);
        passFileNames.insert(bareName(path));
        r->setFileName(path);
    }
    // The index has to hold these names before the set is emptied, or findFreeFileName could give
    // one of them out again.
    for (const QString& name : passFileNames)
        fileNames.insert(name);
    passFileNames.clear();
}
