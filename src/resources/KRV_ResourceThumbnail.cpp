/*
 * Loads, holds and saves one QImage as a resource, from and to files or streams. Both load paths
 * build a QImageReader and end in finishLoad, which decodes within the pixel limit and sets the
 * flags. Both save paths pass checkSavable first, then encode the whole picture in memory before a
 * byte is written. The pixel limit is one atomic shared by all instances, so a worker thread may
 * read it while another thread changes it.
 */
#include "resources/KRV_ResourceThumbnail.h"

#include "io/FolderFilePath.h"

#include "resources/PngEncoder.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <atomic>
#include <istream>
#include <iterator>
#include <ostream>

namespace {

// 256 megapixels, 1 GiB at 32 bits per pixel.
std::atomic<qint64> pixelLimit{qint64(1) << 28};

// Reads the image only when its declared size is within the limit: a small
// compressed file can declare a picture that would not fit in memory.
QImage readLimited(QImageReader& reader)
{
    // The size is asked for before any pixel is read; a format that cannot tell it gives an
    // invalid size and is refused too. The product is taken in 64 bits, since 65536 x 65536 would
    // overflow an int. At the default limit of 268435456 a 16384 x 16384 picture just passes, and
    // one column more is refused.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > pixelLimit.load())
        return QImage();
    return reader.read();
}

QByteArray encode(const QImage& image, const QByteArray& format, bool& ok)
{
    // PNG at libpng's default level, on all cores; Qt's writer for the
    // other formats and for pictures the encoder does not write.
    if (format.isEmpty() || format.compare("PNG", Qt::CaseInsensitive) == 0) {
        QByteArray png = krv::encodePng(image, 6);
        if (!png.isEmpty()) {
            ok = true;
            return png;
        }
    }
    // Reached for the other formats, and for PNG when the encoder gave nothing; ok then tells
    // whether Qt could write the picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ok = image.save(&buffer, format.isEmpty() ? "PNG" : format.constData());
    return bytes;
}

}  // namespace

bool KRV_ResourceThumbnail::checkSavable(const QString& name, QStringList& out) const
{
    if (name.isEmpty()) {
        out << noFileNameMessage();
        return false;
    }
    if (m_image.isNull()) {
        out << noDataMessage(name);
        return false;
    }
    return true;
}

bool KRV_ResourceThumbnail::finishLoad(QImageReader& reader, const QString& name, ThreadProgress* progress)
{
    // The old picture is replaced even when the read fails: a failed read leaves a null image,
    // with loaded set and hasData clear.
    m_image = readLimited(reader);
    ThreadProgress::updateOf(progress, 1.0);
    setSourceFileName(name);
    loaded = true;
    hasData = !m_image.isNull();
    incomplete = false;
    return hasData;
}

qint64 KRV_ResourceThumbnail::maxPixels()
{
    return pixelLimit.load();
}

void KRV_ResourceThumbnail::setMaxPixels(qint64 pixels)
{
    pixelLimit.store(pixels);
}

KRV_ResourceThumbnail::KRV_ResourceThumbnail(const QString& fileName, const QImage& image)
    : KRV_Resource(fileName), m_image(image)
{
    hasData = !m_image.isNull();
}

KRV_ResourceThumbnail::~KRV_ResourceThumbnail() = default;

void KRV_ResourceThumbnail::setImage(const QImage& image)
{
    m_image = image;
    hasData = !m_image.isNull();
    // The picture no longer comes from the file, so it does not count as loaded, and sizeEstimate
    // gives 0 until the next load.
    loaded = false;
    incomplete = false;
}

QString KRV_ResourceThumbnail::imageFormatForFile(const QString& fileName)
{
    // Goes by the text after the last dot, in either case: "a.b.jpeg" gives JPG, while "shot" and
    // "x.gif" fall through to PNG.
    const int dot = fileName.lastIndexOf('.');
    const QString suffix = dot >= 0 ? fileName.mid(dot + 1).toUpper() : QString();
    if (suffix == "JPG" || suffix == "JPEG")
        return QStringLiteral("JPG");
    if (suffix == "TIF" || suffix == "TIFF")
        return QStringLiteral("TIF");
    if (suffix == "BMP")
        return QStringLiteral("BMP");
    return QStringLiteral("PNG");
}

std::uint64_t KRV_ResourceThumbnail::sizeEstimate() const
{
    // A tenth of the decoded size plus one: 1000 x 1000 pixels at 4 bytes give 4000000 / 10 + 1 =
    // 400001. The one keeps a loaded but empty picture from giving 0, which is the answer for a
    // picture not loaded.
    return loaded ? std::uint64_t(m_image.sizeInBytes()) / 10 + 1 : 0;
}

KRV_Resource* KRV_ResourceThumbnail::clone() const
{
    // QImage shares its pixels until one side changes them, so this is cheap. The name and the
    // picture are handed on, not the flags of a load.
    return new KRV_ResourceThumbnail(fileName(), m_image);
}

bool KRV_ResourceThumbnail::load(const QString& name, const QString& format, ThreadProgress* progress)
{
    ThreadProgress::updateOf(progress, 0.0);
    // Looked at before the reader opens it: a FIFO would block for ever.
    QString reason;
    // A name that does not exist passes this test and fails in the reader instead.
    if (QFileInfo::exists(name) && !krv::isRegularFileToRead(name, &reason)) {
        messages << QStringLiteral("Cannot open file %1: %2").arg(name, reason);
        setSourceFileName(name);
        loaded = true;
        hasData = false;
        return false;
    }
    // With an empty format, as reload passes it, Qt detects the type from the file.
    QImageReader reader(name, format.toUtf8());
    return finishLoad(reader, name, progress);
}

bool KRV_ResourceThumbnail::reload(ThreadProgress* progress)
{
    return load(fileName(), QString(), progress);
}

bool KRV_ResourceThumbnail::save(const QString& name, const QString& format, const KRV_SaveOptions&,
                                 ThreadProgress* progress, QStringList* messageList)
{
    QStringList scratch;
    QStringList& out = messageList ? *messageList : scratch;
    if (!checkSavable(name, out))
        return false;
    ThreadProgress::updateOf(progress, 0.0);
    // A name without a suffix leaves this empty, and encode then takes PNG. The suffix is passed
    // on as it stands: "x.gif" asks for gif here, while saveToStream falls back to PNG for it.
    const QByteArray fmt = format.isEmpty() ? QFileInfo(name).suffix().toUtf8() : format.toUtf8();
    // Encoded in memory, then written beside the target and renamed.
    bool ok = false;
    const QByteArray bytes = encode(m_image, fmt, ok);
    // Kept apart because ok takes in the result of the writing next, and the message further down
    // depends on which of the two failed.
    const bool encoded = ok;
    QString reason;
    ok = ok && krv::resourceServices().writeBesideAndRename({name}, [&](const QStringList& siblings) {
        QFile file(siblings[0]);
        // The flush belongs to the test, so that an error held back by QFile's buffer shows before
        // the rename. The message names the target, not the sibling file being written.
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             file.write(bytes) == bytes.size() && file.flush();
        if (!written)
            reason = tr("Cannot write %1: %2").arg(name, file.errorString());
        return written;
    }, &reason);
    // No reason is set when the encoding failed, as the writing is then skipped, or when the
    // service failed without giving one.
    if (!ok && reason.isEmpty())
        reason = encoded ? tr("Cannot write %1").arg(name) : tr("The picture cannot be encoded as %1").arg(QString::fromLatin1(fmt));
    out << saveResultMessages(ok, name, {ok ? QString() : reason});
    ThreadProgress::updateOf(progress, 1.0);
    return ok;
}

bool KRV_ResourceThumbnail::companionFileNames(const QString& name, const QString&, QString* headerFile,
                                               QString* dataFile)
{
    // One file holds everything: the name itself counts as the header, and there is no data file.
    // Either pointer may be null.
    if (headerFile)
        *headerFile = name;
    if (dataFile)
        dataFile->clear();
    return false;
}

bool KRV_ResourceThumbnail::loadFromStream(const QString& name, const QString& format, std::istream* headerStream,
                                           std::istream*, ThreadProgress* progress)
{
    ThreadProgress::updateOf(progress, 0.0);
    QByteArray bytes;
    // QImageReader needs a QIODevice, so the stream is first read to its end into memory. A null
    // stream leaves no bytes; the size is then invalid and finishLoad returns false.
    if (headerStream) {
        const std::string all((std::istreambuf_iterator<char>(*headerStream)), std::istreambuf_iterator<char>());
        bytes = QByteArray(all.data(), int(all.size()));
    }
    const QString fmt = format.isEmpty() ? imageFormatForFile(name) : format;
    // The reader works on the buffer and the buffer on the bytes, so they are declared in this
    // order and destroyed in the reverse one.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, fmt.toUtf8());
    return finishLoad(reader, name, progress);
}

bool KRV_ResourceThumbnail::saveToStream(const QString& name, const QString& format, std::ostream* headerStream,
                                         std::ostream*, ThreadProgress* progress, QStringList* messageList)
{
    QStringList scratch;
    QStringList& out = messageList ? *messageList : scratch;
    if (!checkSavable(name, out))
        return false;
    if (!headerStream) {
        out << nullStreamMessage(name);
        return false;
    }
    ThreadProgress::updateOf(progress, 0.0);
    const QString fmt = format.isEmpty() ? imageFormatForFile(name) : format;
    bool ok = false;
    const QByteArray bytes = encode(m_image, fmt.toUtf8(), ok);
    if (ok) {
        headerStream->write(bytes.constData(), bytes.size());
        // The stream's state is not cleared beforehand, so one that had already failed before the
        // call gives false as well.
        ok = !headerStream->fail() && !headerStream->bad();
    }
    out << saveResultMessages(ok, name, {});
    ThreadProgress::updateOf(progress, 1.0);
    return ok;
}

#include "moc_KRV_ResourceThumbnail.cpp"
