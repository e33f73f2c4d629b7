#pragma once

#include <memory>

#include <QString>

#include "kernel/MedicalCaseRecord.h"

namespace krv {

// Where the case layer keeps the open case's record. The record's owner
// sits above the layer (it also reads and writes project files), so the
// layer reaches it through this; tests hand in the owner the program uses.
class CaseRecordStore {
public:
    virtual ~CaseRecordStore() = default;

    // Null while no case is open.
    virtual kernel::MedicalCaseRecord* caseRecord() const = 0;
    // An empty record, before a volume is read into the case.
    virtual void resetCaseRecord() = 0;
    // A fresh record whose first dataset names the resource file; a
    // non-empty name becomes the dataset's shown name.
    virtual void startCaseRecord(const QString& datasetFileName, const QString& datasetName) = 0;
    // Every entry that names the resource file takes the resource's id.
    virtual void assignResourceId(int id, const QString& resourceFileName) = 0;
    virtual void deleteCaseRecord() = 0;
    // record takes the open record's place; the previous one comes back.
    virtual std::unique_ptr<kernel::MedicalCaseRecord> replaceCaseRecord(
        std::unique_ptr<kernel::MedicalCaseRecord> record) = 0;
};

}  // namespace krv
