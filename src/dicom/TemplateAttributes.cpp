#include "dicom/TemplateAttributes.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcvr.h>

namespace dcm {

namespace {

// Characters of a text: UTF-8 lead bytes, which for single-byte character
// sets is every byte of the ASCII range and over-counts nothing else that
// matters here (a longer count only drops a value).
std::size_t characters(const OFString& text, bool inCharacters)
{
    if (!inCharacters)
        return text.size();
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Every value no longer than its VR allows; DCMTK's check of the value's
// form leaves the length to the writer. Texts without multiple values (LT,
// ST, UT) are one value; a person name is limited per component group.
bool withinMaximumLength(DcmElement& element)
{
    const DcmVR vr(element.ident());
    const Uint32 maximum = vr.getMaxValueLength();
    if (!element.isaString() || maximum >= 0xFFFF)
        return true;
    OFString value;
    if (element.getOFStringArray(value).bad())
        return false;
    const DcmEVR e = vr.getEVR();
    const char separator = e == EVR_LT || e == EVR_ST ? '\0' : e == EVR_PN ? '=' : '\\';
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = separator ? value.find(separator, start) : OFString_npos;
        const OFString part = value.substr(start, end == OFString_npos ? OFString_npos : end - start);
        if (characters(part, vr.isLengthInChar()) > maximum)
            return false;
        if (end == OFString_npos)
            return true;
        start = end + 1;
    }
}

// The element's value read as its VR demands; the character set is the one
// of the data set it sits in.
bool fitsItsVr(DcmElement& element)
{
    return element.checkValue("1-n", OFFalse).good() && withinMaximumLength(element);
}

// Removes, through every nesting level, the elements whose value does not
// fit their VR.
void dropUnfitting(DcmItem& item)
{
    for (unsigned long i = item.card(); i-- > 0;) {
        DcmElement* element = item.getElement(i);
        if (!element)
            continue;
        if (element->ident() == EVR_SQ) {
            auto* sequence = static_cast<DcmSequenceOfItems*>(element);
            for (unsigned long k = 0; k < sequence->card(); ++k)
                if (DcmItem* inner = sequence->getItem(k))
                    dropUnfitting(*inner);
        } else if (!fitsItsVr(*element)) {
            delete item.remove(i);
        }
    }
}

}  // namespace

void copyTemplateAttributes(const DcmItem& source, DcmItem* target,
                            const std::function<bool(const DcmTagKey&)>& keep)
{
    if (!target)
        return;
    DcmItem& from = const_cast<DcmItem&>(source);  // DCMTK's getters are not const
    for (unsigned long i = 0; i < from.card(); ++i) {
        DcmElement* element = from.getElement(i);
        if (!element || element->getTag() == DCM_PixelData)
            continue;
        if (keep && !keep(element->getTag()))
            continue;
        if (element->ident() == EVR_SQ) {
            auto* copy = static_cast<DcmSequenceOfItems*>(element->clone());
            // Checked in place, where the copied character set applies.
            if (target->insert(copy, OFTrue).good()) {
                for (unsigned long k = 0; k < copy->card(); ++k)
                    if (DcmItem* inner = copy->getItem(k))
                        dropUnfitting(*inner);
            } else {
                delete copy;
            }
            continue;
        }
        if (!fitsItsVr(*element))
            continue;
        auto* copy = static_cast<DcmElement*>(element->clone());
        if (target->insert(copy, OFTrue).bad())
            delete copy;
    }
}

}  // namespace dcm
