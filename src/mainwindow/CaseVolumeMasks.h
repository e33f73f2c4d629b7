#pragma once

#include "volumerender/VolumeMaskSource.h"

class KRV_ResourceManager;
namespace kernel {
class MedicalCaseRecordModule;
}

// The masks of the current case for the 3D view's volume stages, read from
// the case record's structures and the resources their masks name. Stands
// in for the structure tree wrapper's answer until the tree views arrive.
class CaseVolumeMasks : public krv::VolumeMaskSource {
public:
    CaseVolumeMasks(kernel::MedicalCaseRecordModule* caseRecords, KRV_ResourceManager* resources);

    QVector<krv::MaskEntry> volumeMasks() const override;

private:
    kernel::MedicalCaseRecordModule* caseRecords;
    KRV_ResourceManager* resources;
};
