#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

class CRDescriptionImage;
class ITListDataContainer;

// The case record's "Images": the pictures of the project's descriptions in
// "DescriptionImageList".
class CRDescriptionImageDatabase : public InformationTreeNode {
public:
    explicit CRDescriptionImageDatabase(const std::string& name = std::string());
    ~CRDescriptionImageDatabase() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;

    // First image in list order whose "Name" equals name; null when none does.
    CRDescriptionImage* findImage(const std::string& name);
    // Deletes the first image whose "Name" equals name; false when none does.
    bool removeImage(const std::string& name);

private:
    ITListDataContainer* imageEntries();
    static int findImagePosition(ITListDataContainer* entries, const std::string& name);
};

}  // namespace kernel
