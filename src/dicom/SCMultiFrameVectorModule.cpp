/*
 * Writes the page numbers of a multi-frame image and checks that the vectors its Frame Increment
 * Pointer names are really there.
 */
#include "dicom/SCMultiFrameVectorModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool SCMultiFrameVectorModule::hasRequiredAttributes() const
{
    DcmElement* pointer = nullptr;
    // Without a pointer no vector is promised, so nothing can be missing.
    if (!item() || item()->findAndGetElement(DCM_FrameIncrementPointer, pointer, OFFalse).bad() || !pointer)
        return true;
    static const DcmTagKey vectors[] = {DCM_FrameTimeVector,          DCM_PageNumberVector,
                                        DCM_FrameLabelVector,         DCM_FramePrimaryAngleVector,
                                        DCM_FrameSecondaryAngleVector, DCM_SliceLocationVector,
                                        DCM_DisplayWindowLabelVector};
    bool ok = true;
    // The pointer may name several tags, and one absent vector fails the check. Tags outside the
    // table, and entries that cannot be read, are passed over.
    for (unsigned long i = 0; i < pointer->getVM(); ++i) {
        DcmTagKey listed;
        if (pointer->getTagVal(listed, i).bad())
            continue;
        for (const DcmTagKey& v : vectors) {
            if (listed == v)
                ok = ok && present(v);
        }
    }
    return ok;
}
void SCMultiFrameVectorModule::setPageNumberVector(const std::vector<int>& pages, bool replace)
{
    QByteArray text;
    // The backslash is DICOM's value separator and goes before every number but the first: pages
    // 0, 1, 2 become 0\1\2.
    for (std::size_t i = 0; i < pages.size(); ++i)
        text += (i ? "\\" : "") + formatIntegerString(pages[i]);
    putBytes(DCM_PageNumberVector, text, replace);
}

}  // namespace dcm
