#include "project/CaseUpdaterInterface.h"

namespace kernel {

CaseUpdaterInterface::Registry& CaseUpdaterInterface::registry()
{
    static Registry instance;
    return instance;
}

void CaseUpdaterInterface::registerUpdater(const Factory& factory)
{
    const std::vector<FileFormatVersion> versions = factory()->sourceVersions();
    for (const FileFormatVersion& version : versions)
        registry()[version] = factory;
}

bool CaseUpdaterInterface::runUpdaters(FileFormatVersion& version, MedicalCaseRecord* caseRecord,
                                       ProjectResourceManager* resources)
{
    for (;;) {
        const auto found = registry().find(version);
        // The map orders by number alone; the entry must match exactly.
        if (found == registry().end() || !(found->first == version))
            return true;
        std::unique_ptr<CaseUpdaterInterface> updater = found->second();
        if (!updater->update(caseRecord, resources))
            return false;
        // A step that does not move forward would run for ever.
        if (!(version < updater->targetVersion()))
            return false;
        version = updater->targetVersion();
    }
}

}  // namespace kernel
