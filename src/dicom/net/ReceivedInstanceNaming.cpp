/*
 * Turns the UIDs of a received instance into a folder and a file name. The UIDs come from the
 * network, so nameReceivedInstance first fills gaps from the data set, then has isWellFormedUid
 * check the values, and only then joins them into paths. Digits and full stops alone cannot form a
 * path separator.
 */
#include "dicom/net/ReceivedInstanceNaming.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/ofstd/ofstd.h>

namespace krv {

bool isWellFormedUid(const OFString& uid)
{
    if (uid.empty() || uid.size() > 64)
        return false;
    // True once the current group holds a digit. A full stop needs it and resets it, so ".1",
    // "1..2" and "1." fail while "1.2" passes.
    bool groupHasDigit = false;
    for (size_t i = 0; i < uid.size(); ++i) {
        const char c = uid[i];
        if (c >= '0' && c <= '9') {
            groupHasDigit = true;
        } else if (c == '.') {
            if (!groupHasDigit)
                return false;
            groupHasDigit = false;
        } else {
            return false;
        }
    }
    return groupHasDigit;
}

OFCondition nameReceivedInstance(const OFString& outputDir, DcmDataset* dataset, OFString& sopClassUid,
                                 OFString& sopInstanceUid, OFString& seriesUid, OFString& dirName,
                                 OFString& fileName)
{
    // Cleared first, so a value left by the caller never names the folder.
    seriesUid.clear();
    // UIDs passed in win over those of the data set; what is filled in here also goes back to the
    // caller.
    if (dataset) {
        if (sopClassUid.empty())
            dataset->findAndGetOFString(DCM_SOPClassUID, sopClassUid);
        if (sopInstanceUid.empty())
            dataset->findAndGetOFString(DCM_SOPInstanceUID, sopInstanceUid);
        dataset->findAndGetOFString(DCM_SeriesInstanceUID, seriesUid);
    }
    if (!seriesUid.empty() && !isWellFormedUid(seriesUid))
        return NET_EC_InvalidSOPInstanceUID;
    if (!sopInstanceUid.empty() && !isWellFormedUid(sopInstanceUid))
        return NET_EC_InvalidSOPInstanceUID;
    // The class only picks the modality prefix, but a name built from a
    // separator-holding class must not arise either.
    if (!sopClassUid.empty() && !isWellFormedUid(sopClassUid))
        return NET_EC_InvalidSOPClassUID;
    OFStandard::combineDirAndFilename(dirName, outputDir, seriesUid, OFTrue);
    if (sopClassUid.empty())
        return NET_EC_InvalidSOPClassUID;
    if (sopInstanceUid.empty())
        return NET_EC_InvalidSOPInstanceUID;
    // A class without a known modality gets the prefix "UNKNOWN"; a CT image with UID 1.2.3
    // becomes "CT.1.2.3.dcm".
    OFString modality = dcmSOPClassUIDToModality(sopClassUid.c_str(), "UNKNOWN");
    OFStandard::combineDirAndFilename(fileName, dirName, modality + "." + sopInstanceUid + ".dcm", OFTrue);
    return EC_Normal;
}

}  // namespace krv
