/*
 * Keeps the pictures of a project in two separate ways. The static functions work on one store for
 * the whole process, which looks up description images by name, first in a cache of encoded bytes
 * and then in the project. An instance manages textures for its own case record, found by pixel
 * hash and counted by use. In both, the pixels go to a resource manager, while the project tree
 * holds a node with name, source path and resource id. Adding pictures needs the resource manager
 * and the case record to be set first.
 */
#include "pictures/TextureImageDatabase.h"

#include "caselayer/CaseEntries.h"
#include "pictures/ContentDigests.h"

#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>

#include <algorithm>
#include <memory>

namespace {

// State behind the static functions. The cache maps a name or URL to encoded bytes; the two
// pointers are borrowed and not deleted here, so their objects must outlive their use by the
// store.
struct PictureStore {
    QMap<QString, QByteArray> cache;
    KRV_ResourceManager* resources = nullptr;
    kernel::MedicalCaseRecord* caseRecord = nullptr;
    int remoteConsent = TextureImageDatabase::ConsentUnasked;
};

// Hands out the smart pointer itself, so that madeStore() can fill it and cleanUp() can reset it.
std::unique_ptr<PictureStore>& pictureStore()
{
    static std::unique_ptr<PictureStore> store;
    return store;
}

// Creates the store on first need. Plain queries test storeExists() instead, so asking for a
// picture does not bring a store into being.
PictureStore& madeStore()
{
    std::unique_ptr<PictureStore>& store = pictureStore();
    if (!store)
        store = std::make_unique<PictureStore>();
    return *store;
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

kernel::CRDescriptionImage* findDescriptionImage(kernel::MedicalCaseRecord* caseRecord, const QString& name)
{
    kernel::CRDescriptionImageDatabase* images = caseRecord ? caseRecord->getImages() : nullptr;
    return images ? images->findImage(utf8(name)) : nullptr;
}

long dbIdOf(kernel::InformationTreeNode* node)
{
    return krv::CaseEntries::resourceId(node);
}

// The picture of a resource, when the resource is one (a mask or a mesh
// behind the same id counts as no picture).
const QImage* thumbnailImage(KRV_ResourceManager* resources, long id, KRV_ResourceManager::ResourcePtr& holder)
{
    // The caller supplies the holder because the returned pointer leads into the resource; it is
    // valid only while the holder keeps that resource alive.
    holder = krv::CaseEntries::resourceOfId(resources, id);
    const auto* thumbnail = dynamic_cast<const KRV_ResourceThumbnail*>(holder.get());
    return thumbnail ? &thumbnail->image() : nullptr;
}

void fillSourceFields(kernel::InformationTreeNode* node, const QString& filePath, long resourceId)
{
    // "/data/pics/a.png" is split into "a.png" and "/data/pics". A relative path gives an absolute
    // directory.
    const QFileInfo info(filePath);
    krv::CaseEntries::setResourceId(node, resourceId);
    if (auto* file = kernel::getFilename(node))
        file->setValue(utf8(info.fileName()));
    if (auto* dir = kernel::getBaseDir(node))
        dir->setValue(utf8(info.absolutePath()));
}

// Decodes cached bytes after checking their header: a size beyond the pixel
// cap, or bytes that do not decode, give a null picture.
QImage decodeChecked(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // The size is checked before read(), since decoding is what allocates memory for the pixels.
    const QSize size = TextureImageDatabase::decodedSizeBound(reader);
    if (TextureImageDatabase::overPixelCap(size))
        return QImage();
    // Without a header size the pixel cap cannot be applied, so the encoded length is limited
    // instead.
    if (!size.isValid() && bytes.size() > 0) {
        // Formats without a header size are decoded only when small.
        if (bytes.size() > 4 * 1024 * 1024)
            return QImage();
    }
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

bool keyTaken(kernel::ITListDataContainer* entries, const std::string& key)
{
    const int count = static_cast<int>(entries->getChildCount());
    for (int i = 0; i < count; ++i) {
        // Compares keys of entries of whatever type, since a clash does not depend on the node
        // being a texture.
        const kernel::InformationTreeAttribute* entry = entries->childAt(i);
        if (entry && entry->getKey() == key)
            return true;
    }
    return false;
}

}  // namespace

TextureImageDatabase::TextureImageDatabase(KRV_ResourceManager* resources, QObject* parent)
    : QObject(parent), m_resources(resources)
{
}

TextureImageDatabase::~TextureImageDatabase() = default;

// An invalid size counts as within the cap, so callers that care about unknown sizes must test for
// them. The cast comes before the multiplication because 65536 x 65536 would overflow an int.
bool TextureImageDatabase::overPixelCap(const QSize& headerSize)
{
    return headerSize.isValid() &&
           static_cast<qint64>(headerSize.width()) * headerSize.height() > maxCachedPixels();
}

QSize TextureImageDatabase::decodedSizeBound(QImageReader& reader)
{
    QSize size = reader.size();
    QIODevice* device = reader.device();
    // Only GIF gets the extra look at the header; other formats rely on the size the reader
    // reports.
    if (!size.isValid() || !device || reader.format() != "gif")
        return size;
    // "GIF87a" or "GIF89a", then the logical screen's width and height.
    const QByteArray head = device->peek(10);
    if (head.size() < 10)
        return size;
    // Joins two bytes, low byte first: 0x40 and 0x01 give 64 + 256 = 320. The unsigned cast keeps
    // bytes from 0x80 upwards from turning negative.
    const auto word = [&](int at) {
        return int(static_cast<unsigned char>(head[at])) | int(static_cast<unsigned char>(head[at + 1])) << 8;
    };
    // Takes the larger value for each side separately: a reported 10 x 10 with a logical screen of
    // 5000 x 4 gives 5000 x 10.
    return QSize(std::max(size.width(), word(6)), std::max(size.height(), word(8)));
}

QImage TextureImageDatabase::readWithinPixelCap(QImageReader& reader)
{
    if (overPixelCap(decodedSizeBound(reader)))
        return QImage();
    QImage picture;
    return reader.read(&picture) ? picture : QImage();
}

// Cached bytes and the consent answer last until null is passed, so closing a project has to go
// through here. The resource manager stays set either way.
void TextureImageDatabase::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    PictureStore& store = madeStore();
    store.caseRecord = caseRecord;
    // Pictures fetched for one project are not shown in another.
    if (!caseRecord) {
        store.cache.clear();
        store.remoteConsent = ConsentUnasked;
    }
}

int TextureImageDatabase::remoteConsent()
{
    return storeExists() ? pictureStore()->remoteConsent : ConsentUnasked;
}

void TextureImageDatabase::setRemoteConsent(int consent)
{
    madeStore().remoteConsent = consent;
}

void TextureImageDatabase::setResourceManager(KRV_ResourceManager* resources)
{
    madeStore().resources = resources;
}

void TextureImageDatabase::cleanUp()
{
    // The next call of madeStore() starts with an empty store, so resource manager and case record
    // must then be set again.
    pictureStore().reset();
}

bool TextureImageDatabase::storeExists()
{
    return pictureStore() != nullptr;
}

kernel::MedicalCaseRecord* TextureImageDatabase::storeCaseRecord()
{
    return storeExists() ? pictureStore()->caseRecord : nullptr;
}

KRV_ResourceManager* TextureImageDatabase::storeResourceManager()
{
    return storeExists() ? pictureStore()->resources : nullptr;
}

void TextureImageDatabase::clearMemoryCache()
{
    if (storeExists())
        pictureStore()->cache.clear();
}

kernel::InformationTreeNode* TextureImageDatabase::addImage(const QString& filePath, const QImage& image,
                                                            const QString& namePrefix)
{
    PictureStore& store = madeStore();
    kernel::CRDescriptionImageDatabase* images = store.caseRecord ? store.caseRecord->getImages() : nullptr;
    auto* list = images ? kernel::getDescriptionImageList(images) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    // Tested before a node or resource is made, so a null result at this point leaves the project
    // as it was.
    if (!entries || !store.resources || image.isNull())
        return nullptr;
    const QString name =
        kernel::makeUniqueDescriptionImageName(store.caseRecord, QFileInfo(filePath).baseName());
    // Prefix and file name form the node's key, while the name field gets the unique name alone.
    // With prefix "Femur" and "scan.v2.png", whose base name ends at the first dot, a free name
    // gives the key "Femur_scan" and the name "scan".
    const QString nodeName = namePrefix.isEmpty() ? name : namePrefix + QLatin1Char('_') + name;
    auto* node = new kernel::CRDescriptionImage(utf8(nodeName));
    if (auto* imageName = kernel::getName(node))
        imageName->setValue(utf8(name));
    // Inserted before the picture is registered, so a refused node leaves no resource behind. It
    // still belongs to this function then and is deleted here.
    if (!entries->insertAt(node, static_cast<int>(entries->getChildCount()))) {
        delete node;
        return nullptr;
    }
    const long id = store.resources->addPictureResource(image)->id();
    fillSourceFields(node, filePath, id);
    return node;
}

void TextureImageDatabase::removeImage(const QString& name)
{
    PictureStore& store = madeStore();
    if (!store.caseRecord || !store.resources)
        return;
    kernel::CRDescriptionImage* image = findDescriptionImage(store.caseRecord, name);
    if (!image)
        return;
    // The resource is found through the node, so it must be released before the node is removed.
    krv::CaseEntries::releaseResource(store.resources, image);
    store.caseRecord->getImages()->removeImage(utf8(name));
}

bool TextureImageDatabase::setImageData(const QString& name, const QByteArray& bytes)
{
    PictureStore& store = madeStore();
    // The limit applies to one entry, not to the cache as a whole. A known name has its bytes
    // replaced.
    if (bytes.size() > maxCachedBytes())
        return false;
    store.cache.insert(name, bytes);
    return true;
}

QByteArray TextureImageDatabase::imageData(const QString& name)
{
    if (!storeExists())
        return QByteArray();
    PictureStore& store = *pictureStore();
    // The cache comes first, so cached bytes hide a project picture of the same name.
    const auto cached = store.cache.constFind(name);
    if (cached != store.cache.constEnd())
        return *cached;
    if (!store.caseRecord || !store.resources)
        return QByteArray();
    kernel::CRDescriptionImage* image = findDescriptionImage(store.caseRecord, name);
    if (!image)
        return QByteArray();
    KRV_ResourceManager::ResourcePtr holder;
    const QImage* picture = thumbnailImage(store.resources, dbIdOf(image), holder);
    if (!picture || picture->isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Project pictures are held decoded and are encoded as PNG for each call, whereas cached ones
    // come back in the bytes they were stored with.
    if (!buffer.open(QIODevice::WriteOnly) || !picture->save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

// Gives -1 x -1 when no picture is found, and 0 x 0 for cached bytes that do not decode. A cached
// picture is decoded in full on each call to learn its size.
QSize TextureImageDatabase::imageSize(const QString& name)
{
    if (!storeExists())
        return QSize(-1, -1);
    PictureStore& store = *pictureStore();
    const auto cached = store.cache.constFind(name);
    if (cached != store.cache.constEnd()) {
        const QImage image = decodeChecked(*cached);
        return image.isNull() ? QSize(0, 0) : image.size();
    }
    if (!store.caseRecord || !store.resources)
        return QSize(-1, -1);
    kernel::CRDescriptionImage* image = findDescriptionImage(store.caseRecord, name);
    KRV_ResourceManager::ResourcePtr holder;
    const QImage* picture = image ? thumbnailImage(store.resources, dbIdOf(image), holder) : nullptr;
    return picture ? picture->size() : QSize(-1, -1);
}

// Returns 1 for the cache, 2 for the project and 0 for an unknown name. A 2 only says that the
// project has an entry, not that its picture can be loaded.
int TextureImageDatabase::imageLocation(const QString& name)
{
    if (!storeExists())
        return 0;
    PictureStore& store = *pictureStore();
    if (store.cache.contains(name))
        return 1;
    if (store.caseRecord && store.resources && findDescriptionImage(store.caseRecord, name))
        return 2;
    return 0;
}

QImage TextureImageDatabase::resourceImage(int resourceId)
{
    if (!storeExists())
        return QImage();
    KRV_ResourceManager::ResourcePtr holder;
    const QImage* picture = thumbnailImage(pictureStore()->resources, resourceId, holder);
    // A deep copy, because the holder lets go of the resource when this function returns.
    return picture ? picture->copy() : QImage();
}

void TextureImageDatabase::setCaseRecordModule(kernel::MedicalCaseRecordModule* module)
{
    m_module = module;
    // The record is fetched once, so this must be called again when the module gets another one.
    m_caseRecord = module ? module->caseRecord() : nullptr;
}

std::string TextureImageDatabase::pixelHash(const QImage& image)
{
    // Covers the pixel buffer as it lies in memory, so file name and path play no part, but the
    // same picture in another pixel format can give another hash.
    return md5Hex(image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
}

kernel::InformationTreeNode* TextureImageDatabase::addTexture(const QString& filePath, const QImage& image)
{
    kernel::CRTextureImageDatabase* textures = m_caseRecord ? m_caseRecord->getTextureImages() : nullptr;
    auto* list = textures ? kernel::getTextureImageList(textures) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (!entries || !m_resources || image.isNull())
        return nullptr;
    const std::string hash = pixelHash(image);
    // Known pixels add one use to the existing texture, which keeps its first name and path; no
    // second resource is made.
    if (kernel::CRTexture* known = textures->findTextureByHash(hash)) {
        if (auto* uses = kernel::getTimesOfUsage(known))
            uses->setValue(uses->getValue() + 1);
        return known;
    }
    // The description-image rule alone would let two textures share a node
    // key, and the second insert would delete the first.
    const QString base = QFileInfo(filePath).baseName();
    QString name = kernel::makeUniqueDescriptionImageName(m_caseRecord, base);
    // If "skin" is taken, the next attempts start from "skin 2" and "skin 3". Each one is built
    // from the base name, so the numbers do not pile up.
    for (qulonglong n = 1; keyTaken(entries, utf8(name)); ++n)
        name = kernel::makeUniqueDescriptionImageName(m_caseRecord, base + QLatin1Char(' ') + QString::number(n + 1));
    auto* node = new kernel::CRTexture(utf8(name));
    // As in addImage, the insert comes first, so a failure leaves no resource without a node.
    if (!entries->insertAt(node, static_cast<int>(entries->getChildCount()))) {
        delete node;
        return nullptr;
    }
    kernel::getName(node)->setValue(utf8(name));
    kernel::getTimesOfUsage(node)->setValue(1);
    kernel::getMD5Hash(node)->setValue(hash);
    fillSourceFields(node, filePath, m_resources->addPictureResource(image)->id());
    return node;
}

kernel::InformationTreeNode* TextureImageDatabase::findTexture(const std::string& hash) const
{
    kernel::CRTextureImageDatabase* textures = m_caseRecord ? m_caseRecord->getTextureImages() : nullptr;
    // An empty hash means no texture and is not looked up.
    return textures && !hash.empty() ? textures->findTextureByHash(hash) : nullptr;
}

QImage TextureImageDatabase::textureImage(const std::string& hash) const
{
    kernel::InformationTreeNode* texture = findTexture(hash);
    KRV_ResourceManager::ResourcePtr holder;
    const QImage* picture = texture ? thumbnailImage(m_resources, dbIdOf(texture), holder) : nullptr;
    return picture ? picture->copy() : QImage();
}

// Adds a use that a later releaseImage() must give back; addTexture has already counted the first
// one.
void TextureImageDatabase::retainImage(const std::string& hash)
{
    if (auto* uses = kernel::getTimesOfUsage(findTexture(hash)))
        uses->setValue(uses->getValue() + 1);
}

// Gives back one use and returns false only for a hash that is not empty and not known. From 2 the
// count drops to 1 and the texture stays; from 1 it drops to 0, and both resource and entry go.
bool TextureImageDatabase::releaseImage(const std::string& hash)
{
    if (hash.empty())
        return true;
    kernel::InformationTreeNode* texture = findTexture(hash);
    if (!texture)
        return false;
    auto* uses = kernel::getTimesOfUsage(texture);
    // A count already at 0 (from a damaged file) stays; it never wraps.
    if (uses && uses->getValue() == 0)
        return true;
    if (uses)
        uses->setValue(uses->getValue() - 1);
    // A texture without a usage field also gets past this test and is removed at its first
    // release.
    if (uses && uses->getValue() > 0)
        return true;
    // Released while the node still exists, since the node carries the resource id; the next line
    // removes it.
    krv::CaseEntries::releaseResource(m_resources, texture);
    m_caseRecord->getTextureImages()->removeTextureByHash(hash);
    return true;
}

#include "moc_TextureImageDatabase.cpp"
