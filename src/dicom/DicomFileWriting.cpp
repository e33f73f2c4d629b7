#include "dicom/DicomFileWriting.h"

#include "dicom/DcmOutputStreamStream.h"
#include "dicom/DicomModule.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmf.h>
#include <dcmtk/dcmdata/dcwcache.h>

namespace dcm {

namespace {

// DCMTK fills the meta information when it writes a file format, and puts
// its own implementation identity there each time. So the meta information
// is filled here, the identity put back, and the meta information and the
// data set are written one after the other, as the file format would.
OFCondition writeParts(DcmFileFormat& file, DcmOutputStream& out)
{
    DcmMetaInfo* meta = file.getMetaInfo();
    DcmDataset* data = file.getDataset();
    if (!meta || !data)
        return EC_IllegalCall;
    OFCondition status = file.validateMetaInfo(EXS_LittleEndianExplicit, EWM_fileformat);
    if (status.good())
        status = meta->putAndInsertString(DCM_ImplementationClassUID, implementationClassUid().constData());
    if (status.good())
        status = meta->putAndInsertString(DCM_ImplementationVersionName, implementationVersionName().constData());
    if (status.good())
        status = meta->computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, EXS_LittleEndianExplicit,
                                                    EET_ExplicitLength);
    if (status.bad())
        return status;
    DcmWriteCache cache;
    meta->transferInit();
    status = meta->write(out, EXS_LittleEndianExplicit, EET_ExplicitLength, &cache);
    meta->transferEnd();
    if (status.good()) {
        data->transferInit();
        status = data->write(out, EXS_LittleEndianExplicit, EET_UndefinedLength, &cache, EGL_recalcGL, EPD_noChange);
        data->transferEnd();
    }
    if (status.good())
        out.flush();
    return status.good() ? out.status() : status;
}

// The instance of the data set, also when one file format is written again
// with a new one.
void dropInstanceOfMeta(DcmFileFormat& file)
{
    if (DcmMetaInfo* meta = file.getMetaInfo()) {
        meta->findAndDeleteElement(DCM_MediaStorageSOPInstanceUID);
        meta->findAndDeleteElement(DCM_MediaStorageSOPClassUID);
    }
}

}  // namespace

OFCondition saveFileFormat(DcmFileFormat& file, const std::string& path, bool identity)
{
    dropInstanceOfMeta(file);
    if (!identity)
        return file.saveFile(OFFilename(path.c_str()), EXS_LittleEndianExplicit, EET_UndefinedLength, EGL_recalcGL,
                             EPD_noChange, 0, 0, EWM_fileformat);
    DcmOutputFileStream out(OFFilename(path.c_str()));
    if (out.status().bad())
        return out.status();
    return writeParts(file, out);
}

OFCondition writeFileFormat(DcmFileFormat& file, std::ostream& stream, bool identity)
{
    dropInstanceOfMeta(file);
    krv::DcmOutputStreamStream out(stream);
    if (identity)
        return writeParts(file, out);
    DcmWriteCache cache;
    file.transferInit();
    const OFCondition status = file.write(out, EXS_LittleEndianExplicit, EET_UndefinedLength, &cache, EGL_recalcGL,
                                          EPD_noChange, 0, 0, 0, EWM_fileformat);
    file.transferEnd();
    return status;
}

}  // namespace dcm
