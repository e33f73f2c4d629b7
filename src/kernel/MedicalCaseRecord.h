#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

class CRDescriptionImageDatabase;
class CRProjectData;
class CRTextureImageDatabase;

// The root of every project, named "ProjectRecord". It is complete when built:
// project data, the dataset, material and annotation roots, snapshots,
// description and texture images, structures, hierarchies, study data and the
// fixed "Id" "ProjectRecord", plus the transient "CaseFileURL".
class MedicalCaseRecord : public InformationTreeNode {
public:
    // The name is ignored: the record names itself.
    explicit MedicalCaseRecord(const std::string& name = std::string());
    ~MedicalCaseRecord() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;

    // Plain lookups: null for a missing child or one of another class; the
    // tree is never changed.
    CRProjectData* getProjectData();
    CRDescriptionImageDatabase* getImages();
    CRTextureImageDatabase* getTextureImages();
};

}  // namespace kernel
