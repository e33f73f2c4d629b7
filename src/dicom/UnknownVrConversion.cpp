/*
 * Turns UN elements into typed ones by putting each value behind a fresh Implicit VR header and
 * letting DCMTK parse those bytes as a one-element data set. Both public functions walk the item
 * recursively and share dictionaryVr as the gate for tags. The check stops at the tag, while the
 * conversion also needs a non-empty value that parses, so a true answer does not promise a count
 * above zero. Elements are replaced in the item itself, so pointers to its old UN elements must
 * not be kept across a conversion.
 */
#include "dicom/UnknownVrConversion.h"

#include <cstdint>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcvr.h>

namespace dcm {

namespace {

// The dictionary's VR for a public tag when it is one plain VR.
bool dictionaryVr(const DcmTagKey& key, DcmEVR& vr)
{
    // Odd groups are private: their meaning depends on the creator, so the tag alone cannot settle
    // a VR.
    if (key.getGroup() % 2 == 1 || key == DCM_PixelData)
        return false;
    const DcmTag tag(key);
    vr = tag.getEVR();
    // The VRs listed here are unknown, ambiguous (EVR_ox may be OB or OW), nested or internal to
    // DCMTK, so no single value type follows from them.
    switch (vr) {
    case EVR_UN:
    case EVR_UNKNOWN:
    case EVR_UNKNOWN2B:
    case EVR_SQ:
    case EVR_ox:
    case EVR_xs:
    case EVR_lt:
    case EVR_px:
    case EVR_up:
    case EVR_na:
    case EVR_item:
    case EVR_metainfo:
    case EVR_dataset:
    case EVR_fileFormat:
    case EVR_dicomDir:
    case EVR_dirRecord:
    case EVR_pixelSQ:
    case EVR_pixelItem:
    case EVR_OverlayData:
    case EVR_PixelData:
        return false;
    default: return DcmVR(vr).isStandard();
    }
}

void putLittleEndian(std::vector<Uint8>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<Uint8>(v >> (8 * i)));
}

// Re-reads one UN value as an Implicit VR Little Endian element, which takes
// its VR from the dictionary.
DcmElement* reread(const DcmTagKey& key, const Uint8* value, Uint32 length)
{
    std::vector<Uint8> bytes;
    bytes.reserve(8 + length);
    // For (0028,0010) with the value bytes 00 02 the buffer becomes 28 00 10 00 02 00 00 00 00 02,
    // which reads back as US 512.
    putLittleEndian(bytes, key.getGroup(), 2);
    putLittleEndian(bytes, key.getElement(), 2);
    putLittleEndian(bytes, length, 4);
    bytes.insert(bytes.end(), value, value + length);
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.data(), static_cast<offile_off_t>(bytes.size()));
    stream.setEos();
    DcmDataset parsed;
    parsed.transferInit();
    const OFCondition status = parsed.read(stream, EXS_LittleEndianImplicit, EGL_noChange);
    parsed.transferEnd();
    if (status.bad() || parsed.card() != 1)
        return nullptr;
    // Detached from the local data set, which would otherwise delete it on return; the caller owns
    // it from here.
    DcmElement* element = parsed.remove(0UL);
    if (element && (element->getTag() != key || element->ident() == EVR_UN)) {
        delete element;
        return nullptr;
    }
    return element;
}

}  // namespace

bool hasConvertibleUnknownVr(DcmItem* item)
{
    if (!item)
        return false;
    for (unsigned long i = 0; i < item->card(); ++i) {
        DcmElement* element = item->getElement(i);
        if (!element)
            continue;
        DcmEVR vr = EVR_UNKNOWN;
        if (element->ident() == EVR_SQ) {
            auto* sequence = static_cast<DcmSequenceOfItems*>(element);
            for (unsigned long k = 0; k < sequence->card(); ++k)
                if (hasConvertibleUnknownVr(sequence->getItem(k)))
                    return true;
        } else if (element->ident() == EVR_UN && dictionaryVr(element->getTag(), vr)) {
            return true;
        }
    }
    return false;
}

int convertUnknownVrElements(DcmItem* item)
{
    if (!item)
        return 0;
    int converted = 0;
    // Tags are gathered first and replaced afterwards, so the walk by index never runs over an
    // item that is being changed.
    std::vector<DcmTagKey> unknown;
    for (unsigned long i = 0; i < item->card(); ++i) {
        DcmElement* element = item->getElement(i);
        if (!element)
            continue;
        if (element->ident() == EVR_SQ) {
            auto* sequence = static_cast<DcmSequenceOfItems*>(element);
            for (unsigned long k = 0; k < sequence->card(); ++k)
                converted += convertUnknownVrElements(sequence->getItem(k));
        } else if (element->ident() == EVR_UN) {
            unknown.push_back(element->getTag());
        }
    }
    for (const DcmTagKey& key : unknown) {
        DcmEVR vr = EVR_UNKNOWN;
        DcmElement* element = nullptr;
        if (!dictionaryVr(key, vr) || item->findAndGetElement(key, element, OFFalse).bad() || !element)
            continue;
        const Uint32 length = element->getLength();
        Uint8* value = nullptr;
        // Empty values stay UN, as do those of undefined length, which gives no byte count to
        // copy.
        if (length == 0 || length == DCM_UndefinedLength || element->getUint8Array(value).bad() || !value)
            continue;
        if (DcmElement* typed = reread(key, value, length)) {
            // Once inserted, the typed element belongs to the item and the UN one is gone.
            if (item->insert(typed, OFTrue).good())
                ++converted;
            else
                delete typed;
        }
    }
    return converted;
}

}  // namespace dcm
