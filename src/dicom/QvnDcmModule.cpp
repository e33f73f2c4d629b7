#include "dicom/QvnDcmModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcvrobow.h>

namespace dcm {

namespace {

const DcmTagKey QvnPrivateCreator(0x0009, 0x0010);
const DcmTagKey QvnProjectData(0x0009, 0x1001);
const DcmTagKey QvnProjectDataSize(0x0009, 0x1002);
const DcmTagKey QvnArchiveText(0x0009, 0x1003);

// A private element with an explicit VR, inserted or replacing.
bool putPrivate(DcmItem* item, const DcmTagKey& key, DcmEVR vr, const QByteArray& bytes, bool replace)
{
    if (!item)
        return false;
    DcmTag tag(key, vr);
    if (vr == EVR_LO || vr == EVR_LT)
        return item->putAndInsertString(tag, bytes.constData(), static_cast<Uint32>(bytes.size()), replace).good();
    auto* element = new DcmOtherByteOtherWord(tag);
    if (element->putUint8Array(reinterpret_cast<const Uint8*>(bytes.constData()),
                               static_cast<unsigned long>(bytes.size()))
            .bad() ||
        item->insert(element, replace).bad()) {
        delete element;
        return false;
    }
    return true;
}

bool rawBytes(DcmItem* item, const DcmTagKey& key, const Uint8*& bytes, unsigned long& count)
{
    DcmElement* element = nullptr;
    Uint8* b = nullptr;
    if (!item || item->findAndGetElement(key, element, OFFalse).bad() || !element)
        return false;
    count = element->getLength();
    if (count && (element->getUint8Array(b).bad() || !b))
        return false;
    bytes = b;
    return true;
}

}  // namespace

void QvnDcmModule::setPrivateCreator(const QString& creator, bool replace)
{
    putPrivate(item(), QvnPrivateCreator, EVR_LO, encodeLongText(creator), replace);
}

void QvnDcmModule::setProjectData(const unsigned char* bytes, std::size_t count, bool replace)
{
    if (count > 0xFFFFFFFEull)
        return;
    putPrivate(item(), QvnProjectData, EVR_OB,
               QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<int>(count)), replace);
}

void QvnDcmModule::setProjectDataSize(std::uint32_t size, bool replace)
{
    const char bytes[4] = {char(size & 0xff), char(size >> 8 & 0xff), char(size >> 16 & 0xff), char(size >> 24)};
    putPrivate(item(), QvnProjectDataSize, EVR_OB, QByteArray(bytes, 4), replace);
}

void QvnDcmModule::setArchiveText(const QString& text, bool replace)
{
    putPrivate(item(), QvnArchiveText, EVR_OB, text.toLatin1(), replace);
}

bool QvnDcmModule::getProjectData(const unsigned char*& bytes, std::size_t& count) const
{
    const Uint8* b = nullptr;
    unsigned long n = 0;
    if (!rawBytes(item(), QvnProjectData, b, n))
        return false;
    bytes = b;
    count = n;
    return true;
}

bool QvnDcmModule::getProjectDataSize(std::uint32_t& size) const
{
    // DCMTK pads an odd value to even length as it loads it, so a stored
    // size of three bytes would read as four. While the value is still in
    // the file, its length field is the length as stored: a size of any
    // other length than four is refused before the value is loaded.
    DcmElement* element = nullptr;
    if (!item() || item()->findAndGetElement(QvnProjectDataSize, element, OFFalse).bad() || !element ||
        (!element->valueLoaded() && element->getLengthField() != 4))
        return false;
    const Uint8* b = nullptr;
    unsigned long n = 0;
    if (!rawBytes(item(), QvnProjectDataSize, b, n) || n != 4 || !b)
        return false;
    size = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

QString QvnDcmModule::getArchiveText() const
{
    const Uint8* b = nullptr;
    unsigned long n = 0;
    if (!rawBytes(item(), QvnArchiveText, b, n) || !b)
        return QString();
    // Odd texts carry DICOM's padding byte.
    while (n > 0 && b[n - 1] == 0)
        --n;
    return QString::fromLatin1(reinterpret_cast<const char*>(b), static_cast<int>(n));
}

}  // namespace dcm
