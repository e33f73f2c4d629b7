/*
 * Keeps the description pictures in a list and finds or deletes them by name. Both findImage and
 * removeImage fetch the entries through imageEntries and let findImagePosition walk them, so they
 * agree on which of several equal names is meant. A negative position stands for a missing list as
 * well as for a missing name.
 */
#include "kernel/CRDescriptionImageDatabase.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

namespace kernel {

CRDescriptionImageDatabase::CRDescriptionImageDatabase(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRDescriptionImageDatabase::createDefaultChildren(true);
}

CRDescriptionImageDatabase::~CRDescriptionImageDatabase() = default;

std::string CRDescriptionImageDatabase::getTypeName() const
{
    return "PRDescriptionImageDatabase";
}

void CRDescriptionImageDatabase::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITList<CRDescriptionImage>>(*this, "DescriptionImageList");
}

ITListDataContainer* CRDescriptionImageDatabase::imageEntries()
{
    ITList<CRDescriptionImage>* list = getDescriptionImageList(this);
    return list ? list->getEntries() : nullptr;
}

int CRDescriptionImageDatabase::findImagePosition(ITListDataContainer* entries, const std::string& name)
{
    if (!entries)
        return -1;
    const int count = static_cast<int>(entries->getChildCount());
    for (int i = 0; i < count; ++i) {
        const ITStringAttribute* imageName = getName(dynamic_cast<CRDescriptionImage*>(entries->childAt(i)));
        // Entries without a name attribute are passed over; with names A, B, B a search for B
        // stops at 1.
        if (imageName && imageName->getValue() == name)
            return i;
    }
    return -1;
}

CRDescriptionImage* CRDescriptionImageDatabase::findImage(const std::string& name)
{
    ITListDataContainer* entries = imageEntries();
    const int position = findImagePosition(entries, name);
    // A position of 0 or more proves that entries is not null, so the access needs no test of its
    // own.
    return position < 0 ? nullptr : dynamic_cast<CRDescriptionImage*>(entries->childAt(position));
}

bool CRDescriptionImageDatabase::removeImage(const std::string& name)
{
    ITListDataContainer* entries = imageEntries();
    const int position = findImagePosition(entries, name);
    if (position < 0)
        return false;
    // Fetched before removeAt, after which the position no longer leads to this image; if the
    // removal fails, the image is not deleted.
    InformationTreeAttribute* image = entries->childAt(position);
    if (!entries->removeAt(position))
        return false;
    // Pointers to this image from an earlier findImage dangle from here on.
    delete image;
    return true;
}

}  // namespace kernel
