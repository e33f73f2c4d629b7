/*
 * Stores and finds texts by language among the entries of a "Descriptions" list. Reading and
 * writing both start at findTranslatedDescription, which compares the tag kept inside an entry and
 * not the entry's name; setDescription relies on this when it has to give a new entry another
 * name.
 */
#include "kernel/Translateable.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kernel {

Translateable::Translateable(const std::string& name)
    : InformationTreeNode(name, false)
{
    Translateable::createDefaultChildren(true);
}

// Creates no children here; the derived class has to see to createDefaultChildren itself.
Translateable::Translateable(const std::string& name, WithoutDefaults)
    : InformationTreeNode(name, false)
{
}

Translateable::~Translateable() = default;

std::string Translateable::getTypeName() const
{
    return "PRTranslateable";
}

void Translateable::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITList<CRTranslatedDescription>>(*this, "Descriptions");
}

CRTranslatedDescription* Translateable::findTranslatedDescription(const std::string& tag)
{
    ITList<CRTranslatedDescription>* descriptions = getDescriptions(this);
    ITListDataContainer* entries = descriptions ? descriptions->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    const int count = static_cast<int>(entries->getChildCount());
    for (int i = 0; i < count; ++i) {
        auto* entry = dynamic_cast<CRTranslatedDescription*>(entries->childAt(i));
        const ITStringAttribute* entryTag = getLanguageTag(entry);
        if (entryTag && entryTag->getValue() == tag)
            return entry;
    }
    return nullptr;
}

std::string Translateable::getDescription(const std::string& tag)
{
    CRTranslatedDescription* entry = findTranslatedDescription(tag);
    if (!entry)
        return std::string();
    const ITStringAttribute* text = getDescriptionText(entry);
    const std::string value = text ? text->getValue() : std::string();
    // For "de" with an empty text this goes on to the "en" entry. "en" itself returns here even
    // when empty, which ends the recursion after one step.
    if (tag == "en" || !value.empty())
        return value;
    return getDescription("en");
}

void Translateable::setDescription(const std::string& text, const std::string& tag)
{
    if (CRTranslatedDescription* entry = findTranslatedDescription(tag)) {
        if (ITStringAttribute* description = getDescriptionText(entry))
            description->setValue(text);
        return;
    }
    ITList<CRTranslatedDescription>* descriptions = getDescriptions(this);
    ITListDataContainer* entries = descriptions ? descriptions->getEntries() : nullptr;
    if (!entries)
        return;
    auto entry = std::make_unique<CRTranslatedDescription>(tag + "Description");
    // Counts on the constructor of CRTranslatedDescription having made the text and tag children.
    getDescriptionText(entry.get())->setValue(text);
    getLanguageTag(entry.get())->setValue(tag);
    // A tag whose entry name is taken by an entry of another language (or of
    // another class) must not replace that entry.
    const std::vector<std::string>& names = entries->getEntryOrder();
    // With tag "de" the wanted name is "deDescription"; if that is taken, a generated name is
    // used, and the entry is still found through its tag. The renaming has to come before
    // addChild(), while the entry is outside the list.
    if (std::find(names.begin(), names.end(), entry->getAttributeName()) != names.end())
        entry->setName(InformationTreeNode::createUuidName());
    // Ownership passes to the list when addChild() succeeds; otherwise the unique_ptr still holds
    // the entry and deletes it.
    if (entries->addChild(entry.get()))
        entry.release();
}

}  // namespace kernel
