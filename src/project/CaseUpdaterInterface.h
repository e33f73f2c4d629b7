#pragma once

#include "kernel/FileFormatVersion.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kernel {

class MedicalCaseRecord;
class ProjectResourceManager;

// One step of lifting a case record from an older file format.
class CaseUpdaterInterface {
public:
    using Factory = std::function<std::unique_ptr<CaseUpdaterInterface>()>;
    using Registry = std::map<FileFormatVersion, Factory>;

    virtual ~CaseUpdaterInterface() = default;
    virtual bool update(MedicalCaseRecord* caseRecord, ProjectResourceManager* resources) = 0;
    virtual std::vector<FileFormatVersion> sourceVersions() const = 0;
    virtual FileFormatVersion targetVersion() const = 0;

    static Registry& registry();
    // Stores the factory under every source version of its updater.
    static void registerUpdater(const Factory& factory);
    // Runs updaters from version on until none is registered for the version
    // reached; false when a step fails (version keeps the last target).
    static bool runUpdaters(FileFormatVersion& version, MedicalCaseRecord* caseRecord,
                            ProjectResourceManager* resources);
};

// Registers the three updaters (to 3.4.0, 3.5.0 and 4.0.0), in that order.
void registerCaseUpdaters();

}  // namespace kernel
