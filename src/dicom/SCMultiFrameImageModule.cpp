/*
 * Writes two coded attributes of a multi-frame Secondary Capture and checks which ones its pixel
 * description makes necessary.
 */
#include "dicom/SCMultiFrameImageModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool SCMultiFrameImageModule::hasRequiredAttributes() const
{
    bool ok = present(DCM_BurnedInAnnotation);
    const AttributeResult<QString> photometric = getter().getValue<QString>(3, DCM_PhotometricInterpretation, {});
    const AttributeResult<unsigned short> stored = getter().getValue<unsigned short>(3, DCM_BitsStored, 0);
    // Greyscale deeper than one bit also needs its presentation and rescale attributes:
    // MONOCHROME2 with 8 bits stored needs all five, while RGB, or an item lacking either value,
    // needs just Burned In Annotation.
    if (photometric.hasValue && photometric.value == QLatin1String("MONOCHROME2") && stored.hasValue &&
        stored.value >= 2)
        ok = ok && allPresent({DCM_PresentationLUTShape, DCM_RescaleSlope, DCM_RescaleIntercept, DCM_RescaleType});
    return ok;
}
void SCMultiFrameImageModule::setBurnedInAnnotation(bool burnedIn, bool replace)
{
    putBytes(DCM_BurnedInAnnotation, burnedIn ? "YES" : "NO", replace);
}
void SCMultiFrameImageModule::setPresentationLutShape(PresentationLutShape shape, bool replace)
{
    putBytes(DCM_PresentationLUTShape, presentationLutShapeTerm(shape), replace);
}

}  // namespace dcm
