/*
 * Holds the texture list and looks entries up by hash. Both public operations fetch the list's
 * entries, let one shared search turn the hash into a position, and then return or delete the
 * texture found there. The search is linear, so its cost grows with the number of textures.
 */
#include "kernel/CRTextureImageDatabase.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRTexture.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

namespace kernel {

CRTextureImageDatabase::CRTextureImageDatabase(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRTextureImageDatabase::createDefaultChildren(true);
}

CRTextureImageDatabase::~CRTextureImageDatabase() = default;

std::string CRTextureImageDatabase::getTypeName() const
{
    return "PRTextureImageDatabase";
}

void CRTextureImageDatabase::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITList<CRTexture>>(*this, "TextureImageList");
}

ITListDataContainer* CRTextureImageDatabase::textureEntries()
{
    ITList<CRTexture>* list = getTextureImageList(this);
    return list ? list->getEntries() : nullptr;
}

// Null entries give -1 just like a hash that is not found, so callers need to test only the
// position before they use entries.
int CRTextureImageDatabase::findTexturePosition(ITListDataContainer* entries, const std::string& hash)
{
    if (!entries)
        return -1;
    const int count = static_cast<int>(entries->getChildCount());
    for (int i = 0; i < count; ++i) {
        // An entry of another class casts to null and, like a texture without a hash child, is
        // passed over.
        const ITStringAttribute* textureHash = getMD5Hash(dynamic_cast<CRTexture*>(entries->childAt(i)));
        if (textureHash && textureHash->getValue() == hash)
            return i;
    }
    return -1;
}

CRTexture* CRTextureImageDatabase::findTextureByHash(const std::string& hash)
{
    ITListDataContainer* entries = textureEntries();
    const int position = findTexturePosition(entries, hash);
    return position < 0 ? nullptr : dynamic_cast<CRTexture*>(entries->childAt(position));
}

bool CRTextureImageDatabase::removeTextureByHash(const std::string& hash)
{
    ITListDataContainer* entries = textureEntries();
    const int position = findTexturePosition(entries, hash);
    if (position < 0)
        return false;
    // The pointer is fetched before the removal, because afterwards the position no longer leads
    // to this texture.
    InformationTreeAttribute* texture = entries->childAt(position);
    if (!entries->removeAt(position))
        return false;
    // Taking the entry out of the list leaves its deletion to this method. "TimesOfUsage" is not
    // consulted, and pointers from findTextureByHash() to this texture end here.
    delete texture;
    return true;
}

}  // namespace kernel
