/*
 * Writes the attributes that describe an image's pixel matrix, checks that the conditional ones
 * are complete, and stores the samples. setPixelData takes no size: it works out the sample count
 * from the attributes already in the item. Rows, Columns, Bits Allocated and Samples per Pixel
 * must therefore be set before it, and Number of Frames too for a multi-frame image.
 */
#include "dicom/ImagePixelModule.h"

#include <cstdlib>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool ImagePixelModule::hasRequiredAttributes() const
{
    bool ok = allPresent({DCM_SamplesPerPixel, DCM_PhotometricInterpretation, DCM_Rows, DCM_Columns,
                          DCM_BitsAllocated, DCM_BitsStored, DCM_HighBit, DCM_PixelRepresentation});
    // The aspect ratio is needed only when none of the three spacings gives the pixel shape.
    if (!present(DCM_PixelSpacing) && !present(DCM_ImagerPixelSpacing) && !present(DCM_NominalScannedPixelSpacing))
        ok = ok && present(DCM_PixelAspectRatio);
    const AttributeResult<unsigned short> samples = getter().getValue<unsigned short>(3, DCM_SamplesPerPixel, 0);
    // The order of colour samples matters only with more than one per pixel. A missing count skips
    // this test, but has already made `ok` false above.
    if (samples.hasValue && samples.value > 1)
        ok = ok && present(DCM_PlanarConfiguration);
    // Pixel data may be left out when a provider URL says where to fetch it.
    if (!present(DCM_PixelDataProviderURL))
        ok = ok && present(DCM_PixelData);
    return ok;
}

void ImagePixelModule::setSamplesPerPixel(unsigned short v, bool r) { putUs(DCM_SamplesPerPixel, v, r); }
void ImagePixelModule::setPhotometricInterpretation(PhotometricInterpretation v, bool r)
{
    putBytes(DCM_PhotometricInterpretation, photometricTerm(v), r);
}
void ImagePixelModule::setRows(unsigned short v, bool r) { putUs(DCM_Rows, v, r); }
void ImagePixelModule::setColumns(unsigned short v, bool r) { putUs(DCM_Columns, v, r); }
void ImagePixelModule::setBitsAllocated(unsigned short v, bool r) { putUs(DCM_BitsAllocated, v, r); }
void ImagePixelModule::setBitsStored(unsigned short v, bool r) { putUs(DCM_BitsStored, v, r); }
void ImagePixelModule::setHighBit(unsigned short v, bool r) { putUs(DCM_HighBit, v, r); }
void ImagePixelModule::setPixelRepresentation(unsigned short v, bool r) { putUs(DCM_PixelRepresentation, v, r); }
void ImagePixelModule::setPlanarConfiguration(unsigned short v, bool r) { putUs(DCM_PlanarConfiguration, v, r); }

void ImagePixelModule::setPixelData(const void* samples, bool replace)
{
    DcmItem* d = item();
    Uint16 bits = 0, rows = 0, columns = 0;
    Sint32 spp = 0;
    // An incomplete item makes the call return without writing or reporting anything.
    if (!d || !samples || d->findAndGetUint16(DCM_BitsAllocated, bits).bad() ||
        d->findAndGetUint16(DCM_Rows, rows).bad() || d->findAndGetUint16(DCM_Columns, columns).bad() ||
        getter().getValue<int>(1, DCM_SamplesPerPixel, 0).failed || !present(DCM_SamplesPerPixel))
        return;
    spp = getter().getValue<int>(1, DCM_SamplesPerPixel, 0).value;
    long frames = 1;
    OFString text;
    // Without this attribute the image has one frame. Text that does not begin with a number
    // parses as 0 and makes the count 0.
    if (d->findAndGetOFString(DCM_NumberOfFrames, text).good())
        frames = std::strtol(text.c_str(), nullptr, 10);
    // 512 columns, 512 rows, 1 frame and 3 samples per pixel give 786432 samples, and the caller's
    // buffer must hold that many. The first cast makes the product 64 bits wide.
    const unsigned long long count = (unsigned long long)columns * rows * (frames > 0 ? frames : 0) *
                                     (spp > 0 ? spp : 0);
    // The limit is 2147483647 samples, so that 16-bit data still fits a 32-bit byte length. It
    // applies to 8-bit data as well.
    if (count > 0xFFFFFFFEull / 2)
        return;
    // Other depths, such as 12 or 32, match neither branch and write nothing.
    if (bits == 8)
        d->putAndInsertUint8Array(DCM_PixelData, static_cast<const Uint8*>(samples), static_cast<unsigned long>(count),
                                  replace);
    else if (bits == 16)
        d->putAndInsertUint16Array(DCM_PixelData, static_cast<const Uint16*>(samples),
                                   static_cast<unsigned long>(count), replace);
}

}  // namespace dcm
