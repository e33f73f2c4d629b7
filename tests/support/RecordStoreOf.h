#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "caselayer/CaseRecordStore.h"

// A case layer's record store over a record the test holds, for a layer
// that makes and removes structures only; the whole-case operations find
// nothing to do.
class RecordStoreOf final : public krv::CaseRecordStore {
public:
    explicit RecordStoreOf(std::function<kernel::MedicalCaseRecord*()> record) : m_record(std::move(record)) {}

    kernel::MedicalCaseRecord* caseRecord() const override { return m_record(); }
    void resetCaseRecord() override {}
    void startCaseRecord(const QString&, const QString&) override {}
    void assignResourceId(int, const QString&) override {}
    void deleteCaseRecord() override {}
    std::unique_ptr<kernel::MedicalCaseRecord> replaceCaseRecord(std::unique_ptr<kernel::MedicalCaseRecord>) override
    {
        return nullptr;
    }

private:
    std::function<kernel::MedicalCaseRecord*()> m_record;
};
