/*
 * Adapts the record module to the case layer's store interface. Calls pass through to the module
 * and no record pointer is kept here, so a record replaced in the module shows at the next call.
 * Starting a record does a little more, as it can also name the new dataset.
 */
#pragma once

#include "caselayer/CaseRecordStore.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/InformationTreeNode.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"

// The case layer's record store over the program's record module.
class CaseRecordModuleStore final : public krv::CaseRecordStore {
public:
    explicit CaseRecordModuleStore(kernel::MedicalCaseRecordModule* module) : m_module(module) {}

    kernel::MedicalCaseRecord* caseRecord() const override { return m_module->caseRecord(); }
    void resetCaseRecord() override { m_module->resetCaseRecord(); }
    void startCaseRecord(const QString& datasetFileName, const QString& datasetName) override
    {
        // Must come first, because the leaf to be named is looked up in the record the module
        // holds after this call.
        m_module->setNewDataset(datasetFileName);
        if (datasetName.isEmpty())
            return;
        if (kernel::CRDatasetLeaf* leaf = kernel::firstDatasetLeaf(m_module->caseRecord()))
            if (kernel::InformationTreeAttribute* attribute = leaf->findByPath("Name"))
                attribute->fromText(datasetName.toStdString());
    }
    void assignResourceId(int id, const QString& resourceFileName) override
    {
        m_module->assignResourceIdToCaseRecord(id, resourceFileName);
    }
    void deleteCaseRecord() override { m_module->deleteCaseRecord(); }
    std::unique_ptr<kernel::MedicalCaseRecord> replaceCaseRecord(
        std::unique_ptr<kernel::MedicalCaseRecord> record) override
    {
        return m_module->replaceCaseRecord(std::move(record));
    }

private:
    // Not owned: the module must be non-null and outlive this store.
    kernel::MedicalCaseRecordModule* m_module;
};
