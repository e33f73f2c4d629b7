#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <string>

class KRV_ResourceManager;
class QImageReader;
namespace kernel {
class InformationTreeNode;
class MedicalCaseRecord;
class MedicalCaseRecordModule;
}

// The project's pictures that are no datasets.
//
// An instance keeps the mesh textures and normal maps: case-record nodes
// under "TextureImages", keyed by the MD5 of their pixel buffer and counted,
// so a picture used by several meshes is stored once. A texture whose count
// falls to 0 leaves with its picture resource.
//
// The static functions keep the description images on one process-wide
// store: case-record nodes under "Images" keyed by "Name", and a memory
// cache of encoded bytes keyed by name (downloaded pictures, by URL text).
// The cache is emptied whenever the case record is set to null, so pictures
// one project fetched never show in the next. Cached bytes larger than
// maxCachedBytes() are refused, and their size is read from the header
// before any decoding, so a picture of more than maxCachedPixels() pixels
// never decodes.
//
// Pixels live as picture resources of the resource manager; nodes refer to
// them by id (krv::CaseEntries). GUI thread only; nothing throws.
class TextureImageDatabase : public QObject {
    Q_OBJECT
public:
    TextureImageDatabase(KRV_ResourceManager* resources, QObject* parent = nullptr);
    ~TextureImageDatabase() override;

    // Description images: the process-wide store.
    static void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    static void setResourceManager(KRV_ResourceManager* resources);
    static void cleanUp();
    static void release() { cleanUp(); }
    static bool storeExists();
    static kernel::MedicalCaseRecord* storeCaseRecord();
    static KRV_ResourceManager* storeResourceManager();

    // Stores the picture as a new description image named after the file's
    // base name (made unique); the node name carries prefix + "_". Null
    // without a case record, a resource manager or with a null picture.
    static kernel::InformationTreeNode* addImage(const QString& filePath, const QImage& image,
                                                 const QString& namePrefix);
    static void removeImage(const QString& name);
    // Refused (false) for bytes above maxCachedBytes().
    static bool setImageData(const QString& name, const QByteArray& bytes);
    static QByteArray imageData(const QString& name);
    static QSize imageSize(const QString& name);
    // 0 not held, 1 memory cache, 2 case record.
    static int imageLocation(const QString& name);
    static QImage resourceImage(int resourceId);
    static void clearMemoryCache();
    static qint64 maxCachedBytes() { return 32ll * 1024 * 1024; }
    static qint64 maxCachedPixels() { return 64ll * 1024 * 1024; }
    // Whether a header size claims more than maxCachedPixels(): such a
    // picture is refused before decoding.
    static bool overPixelCap(const QSize& headerSize);
    // The size the reader's picture decodes to at most, as far as its header
    // tells: a GIF decodes to its logical screen where that is larger than
    // the first frame's extent, which is all QImageReader::size() reports.
    static QSize decodedSizeBound(QImageReader& reader);
    // The reader's picture; null when its header size is over the cap or
    // it does not decode.
    static QImage readWithinPixelCap(QImageReader& reader);
    // The user's answer to loading pictures from the network for the open
    // project; back to unasked when the project closes.
    enum RemoteConsent { ConsentUnasked = 0, ConsentGiven = 1, ConsentRefused = 2 };
    static int remoteConsent();
    static void setRemoteConsent(int consent);

    // Textures: this instance.
    void setTextureCaseRecord(kernel::MedicalCaseRecord* caseRecord) { m_caseRecord = caseRecord; }
    kernel::MedicalCaseRecord* textureCaseRecord() const { return m_caseRecord; }
    // The window hands the module; its case record is the texture record.
    void setCaseRecordModule(kernel::MedicalCaseRecordModule* module);
    kernel::MedicalCaseRecordModule* caseRecordModule() const { return m_module; }
    KRV_ResourceManager* resourceManager() const { return m_resources; }

    kernel::InformationTreeNode* addTexture(const QString& filePath, const QImage& image);
    kernel::InformationTreeNode* findTexture(const std::string& hash) const;
    QImage textureImage(const std::string& hash) const;
    void retainImage(const std::string& hash);
    bool releaseImage(const std::string& hash);

    // The key of a picture: MD5 over its pixel buffer as QImage holds it.
    static std::string pixelHash(const QImage& image);

private:
    KRV_ResourceManager* m_resources;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    kernel::MedicalCaseRecordModule* m_module = nullptr;
};
