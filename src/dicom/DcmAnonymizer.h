#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/ofstd/ofcond.h>

#include "dicom/DcmAnonymizationProfile.h"

class DcmDataset;
class DcmItem;
class DcmObject;

namespace dcm {
class PersonName;
}

namespace krv {

// Old UID text to its replacement, shared by every data set anonymised with
// it, so that references between them still resolve. Each new UID is also
// entered as its own replacement: a UID met again after it was replaced
// (a second pass over a deep sequence) keeps it.
using DcmUidMap = std::shared_ptr<std::unordered_map<std::string, std::string>>;
DcmUidMap makeUidMap();

// What a limited run (a SOP class without a rule set of its own) writes as
// De-identification Method, with Patient Identity Removed "NO".
extern const char* const LimitedDeidentificationMethod;

// True when the data set's SOP class has an anonymisation rule set of its
// own and its pixels carry no burned-in annotation; false without a readable
// SOP Class UID.
bool isFullAnonymizationSupported(DcmItem& dataset, int type = 0, unsigned options = 0);
// Burned In Annotation (0028,0301) is "YES" at the top level.
bool hasBurnedInAnnotation(DcmItem& dataset);

// Removes or replaces the identifying attributes of the data set in place,
// following its SOP class's profile, new UIDs from the map (under the
// organisation's root, else UUID-derived). Private attributes go at every
// depth. A full run is marked with Patient Identity Removed "YES" and the
// code 113100; a limited one (a SOP class without a rule set of its own, or
// burned-in annotation) gets "NO" and says so in De-identification Method. On failure the condition of the
// failed step is returned and the data set is as it was.
OFCondition anonymizeDataset(DcmDataset& dataset, const DcmUidMap& uidMap, int type = 0, unsigned options = 0);

// Writes Patient's Name and, when that worked, Patient ID, replacing old
// values; the illegal-call condition when a write fails.
OFCondition setAnonymizedPatient(DcmObject& dataset, const dcm::PersonName& name, const QString& patientId);

// One pass over a data set or item (no context) or over a sequence (the
// context is that sequence's tag).
OFCondition applyAnonymizationProfile(DcmObject& container, const DcmUidMap& uidMap,
                                      const DcmAnonymizationProfile& profile, const DcmTagKey* context = nullptr);
OFCondition replaceWithDummyValue(DcmItem& parent, const DcmUidMap& uidMap, const DcmTag& tag,
                                  const DcmAnonymizationProfile& profile);
OFCondition replaceWithEmptyValue(DcmItem& parent, const DcmTag& tag);
OFCondition replaceWithNewUid(DcmItem& parent, const DcmUidMap& uidMap, const DcmTag& tag,
                              const DcmAnonymizationProfile& profile);

}  // namespace krv

namespace dcm {

// The names the dialogs use for the same three operations.
inline bool hasSpecificAnonymizationProfile(DcmItem& dataset, int type = 0, unsigned options = 0)
{
    return krv::isFullAnonymizationSupported(dataset, type, options);
}
inline OFCondition anonymizeBasicProfile(DcmDataset& dataset, const krv::DcmUidMap& uidMap, int type = 0,
                                         unsigned options = 0)
{
    return krv::anonymizeDataset(dataset, uidMap, type, options);
}
inline OFCondition setPatientNameAndId(DcmObject& dataset, const PersonName& name, const QString& patientId)
{
    return krv::setAnonymizedPatient(dataset, name, patientId);
}

}  // namespace dcm
