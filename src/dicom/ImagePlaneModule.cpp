/*
 * Writes the spacing, position and orientation of an image plane as decimal strings and checks
 * that the required ones are there.
 */
#include "dicom/ImagePlaneModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool ImagePlaneModule::hasRequiredAttributes() const
{
    return allPresent({DCM_PixelSpacing, DCM_ImageOrientationPatient, DCM_ImagePositionPatient});
}
// Slice Thickness is not among the required attributes above. The 0 stands for an unknown
// thickness; takeSpacing skips a 0 without a warning.
void ImagePlaneModule::insertDefaults() { putBytes(DCM_SliceThickness, formatDecimalString(0.0), false); }
QString ImagePlaneModule::getImageOrientation() const
{
    return getter().getStringArray(3, DCM_ImageOrientationPatient).value;
}
void ImagePlaneModule::setPixelSpacing(double rowSpacing, double columnSpacing, bool replace)
{
    // Row spacing comes first in the stored pair, the order in which readVoxelSpacing takes it
    // apart.
    const double v[2] = {rowSpacing, columnSpacing};
    putDecimal(DCM_PixelSpacing, v, 2, replace);
}
void ImagePlaneModule::setSliceThickness(double t, bool replace) { putDecimal(DCM_SliceThickness, &t, 1, replace); }
void ImagePlaneModule::setImagePosition(double x, double y, double z, bool replace)
{
    const double v[3] = {x, y, z};
    putDecimal(DCM_ImagePositionPatient, v, 3, replace);
}
void ImagePlaneModule::setImageOrientation(const double directions[6], bool replace)
{
    // The parameter is a plain pointer, so the caller must provide six values: the row direction,
    // then the column direction.
    putDecimal(DCM_ImageOrientationPatient, directions, 6, replace);
}

}  // namespace dcm
