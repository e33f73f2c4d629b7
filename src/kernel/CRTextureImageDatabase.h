#pragma once

#include "kernel/InformationTreeNode.h"

#include <string>

namespace kernel {

class CRTexture;

// The case record's "TextureImages": the texture image entries of the
// project in "TextureImageList", found by their "MD5Hash".
class CRTextureImageDatabase : public InformationTreeNode {
public:
    explicit CRTextureImageDatabase(const std::string& name = std::string());
    ~CRTextureImageDatabase() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;

    // First texture in list order whose "MD5Hash" equals hash; null when none.
    CRTexture* findTextureByHash(const std::string& hash);
    // Deletes the first texture whose "MD5Hash" equals hash; false when none
    // does.
    bool removeTextureByHash(const std::string& hash);

private:
    ITListDataContainer* textureEntries();
    static int findTexturePosition(ITListDataContainer* entries, const std::string& hash);
};

}  // namespace kernel
