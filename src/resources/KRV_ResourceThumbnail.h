/*
 * Declares an image resource around a single QImage, and two subclasses that differ from it just
 * in type id and type word. A picture comes in through the constructor, setImage or a load, and
 * files, streams and clones all work on that same member. The pixel limit applies to loads alone,
 * not to images handed over in memory.
 */
#pragma once

#include <QImage>

class QImageReader;

#include "resources/KRV_Resource.h"

// A 2D image kept as a resource: preview images, and (through the two
// subclasses) the pictures and textures of a project.
class KRV_ResourceThumbnail : public KRV_Resource {
    Q_OBJECT
public:
    KRV_ResourceThumbnail(const QString& fileName, const QImage& image);
    ~KRV_ResourceThumbnail() override;

    KrvResourceType typeId() const override { return KrvResourceType::Thumbnail; }
    QString typeWord() const override { return tr("thumb", "Single word describing this resource typ."); }
    // Goes by the picture itself, not by the flags of a load; a null image has a 0 x 0 rect and so
    // counts as empty.
    bool isEmpty() const override { return m_image.rect().isEmpty(); }
    std::uint64_t sizeEstimate() const override;
    KRV_Resource* clone() const override;
    bool load(const QString& fileName, const QString& format, ThreadProgress* progress) override;
    bool reload(ThreadProgress* progress) override;
    bool save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
              ThreadProgress* progress, QStringList* messages) override;
    bool companionFileNames(const QString& fileName, const QString& format, QString* headerFile,
                            QString* dataFile) override;
    bool loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                        std::istream* dataStream, ThreadProgress* progress) override;
    bool saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                      std::ostream* dataStream, ThreadProgress* progress, QStringList* messages) override;

    // Refers to the member, so it shows whatever a later load or setImage puts there; copy the
    // QImage to keep the present picture.
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    static QString imageFormatForFile(const QString& fileName);

    // Images with more pixels are refused before they are decoded.
    static qint64 maxPixels();
    // Holds for the whole process and for reads that start later; pictures already decoded stay as
    // they are.
    static void setMaxPixels(qint64 pixels);

private:
    // Adds one message to out and returns false when the name is empty or the picture null; the
    // name is looked at first.
    bool checkSavable(const QString& name, QStringList& out) const;
    // Reads the image (within the pixel limit) and sets the flags of a load.
    bool finishLoad(QImageReader& reader, const QString& name, ThreadProgress* progress);

    QImage m_image;
};

class KRV_ResourcePicture : public KRV_ResourceThumbnail {
    Q_OBJECT
public:
    using KRV_ResourceThumbnail::KRV_ResourceThumbnail;
    KrvResourceType typeId() const override { return KrvResourceType::Picture; }
    QString typeWord() const override { return tr("picture", "Single word describing this resource typ."); }
};

class KRV_ResourceTexture : public KRV_ResourceThumbnail {
    Q_OBJECT
public:
    using KRV_ResourceThumbnail::KRV_ResourceThumbnail;
    KrvResourceType typeId() const override { return KrvResourceType::Texture; }
    QString typeWord() const override { return tr("texture", "Single word describing this resource typ."); }
};
