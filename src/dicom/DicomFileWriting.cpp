#include "dicom/DicomFileWriting.h"

#include "dicom/DcmOutputStreamStream.h"
#include "dicom/DicomModule.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcwcache.h>

namespace dcm {

namespace {

// The meta information made now, with the identity put back after DCMTK
// filled it; the file is then written with the meta information as it is.
OFCondition prepareMetaInfo(DcmFileFormat& file, bool identity, E_FileWriteMode& mode)
{
    DcmMetaInfo* meta = file.getMetaInfo();
    if (!meta)
        return EC_IllegalCall;
    meta->findAndDeleteElement(DCM_MediaStorageSOPInstanceUID);
    meta->findAndDeleteElement(DCM_MediaStorageSOPClassUID);
    mode = EWM_fileformat;
    if (!identity)
        return EC_Normal;
    OFCondition status = file.validateMetaInfo(EXS_LittleEndianExplicit, EWM_fileformat);
    if (status.good())
        status = meta->putAndInsertString(DCM_ImplementationClassUID, implementationClassUid().constData());
    if (status.good())
        status = meta->putAndInsertString(DCM_ImplementationVersionName, implementationVersionName().constData());
    if (status.good())
        status = meta->computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, EXS_LittleEndianExplicit,
                                                    EET_ExplicitLength);
    mode = EWM_dontUpdateMeta;
    return status;
}

}  // namespace

OFCondition saveFileFormat(DcmFileFormat& file, const std::string& path, bool identity)
{
    E_FileWriteMode mode = EWM_fileformat;
    const OFCondition prepared = prepareMetaInfo(file, identity, mode);
    if (prepared.bad())
        return prepared;
    return file.saveFile(OFFilename(path.c_str()), EXS_LittleEndianExplicit, EET_UndefinedLength, EGL_recalcGL,
                         EPD_noChange, 0, 0, mode);
}

OFCondition writeFileFormat(DcmFileFormat& file, std::ostream& stream, bool identity)
{
    E_FileWriteMode mode = EWM_fileformat;
    const OFCondition prepared = prepareMetaInfo(file, identity, mode);
    if (prepared.bad())
        return prepared;
    krv::DcmOutputStreamStream out(stream);
    DcmWriteCache cache;
    file.transferInit();
    const OFCondition status =
        file.write(out, EXS_LittleEndianExplicit, EET_UndefinedLength, &cache, EGL_recalcGL, EPD_noChange, 0, 0, 0, mode);
    file.transferEnd();
    return status;
}

}  // namespace dcm
