/*
 * Keeps one shared table of default children and hands it to each structure as deferred entries,
 * so that a new structure does not build them up front. A bit mask next to the table tells which
 * entries are meant: the constructor passes the full set, createDefaultChildren() leaves out
 * "Descriptions". The mask and mesh getters work on the resulting lists and append missing entries
 * before they return one.
 */
#include "kernel/CRSegmentedStructure.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"

#include <memory>
#include <string_view>

namespace kernel {

// A record holds thousands of structures, most of whose defaults are never
// read before the project is saved: they are made on first use. In name
// order, so that making them all appends each one.
struct CRSegmentedStructure::Defaults {
    // The position in this table is also the bit number in the masks below, so a new entry shifts
    // the bits of those after it. One placed before "Descriptions" means changing the 4 in own and
    // in the constructor's assertion.
    static constexpr DeferredChild children[] = {
        {"Clipping", &makeDeferred<ITStringAttribute>},
        {"Color", &makeDeferred<ITVec4iAttribute>},
        {"Comment", &makeDeferred<ITStringAttribute>},
        {"Date", &makeDeferred<ITUTCTimeAttribute>},
        {"Descriptions", &makeDeferred<ITList<CRTranslatedDescription>>},
        {"DestinationStructId", &makeDeferred<ITStringAttribute>},
        {"Id", &makeDeferred<ITStringAttribute>},
        {"Masks", &makeDeferred<ITList<CRSegmentationMask>>},
        {"Meshes", &makeDeferred<ITList<CRSegmentationMesh>>},
        {"Name", &makeDeferred<ITStringAttribute>},
        {"OriginalDataType", &makeDeferred<ITStringAttribute>},
        {"OriginalStructureSize", &makeDeferred<ITDoubleAttribute>},
        {"ParentID", &makeDeferred<ITStringAttribute>},
        {"Rating", &makeDeferred<ITUIntAttribute>},
        {"Side", &makeDeferred<ITStringAttribute>},
        {"SourceStructId", &makeDeferred<ITStringAttribute>},
        {"Structure", &makeDeferred<ITStringAttribute>},
        {"StructureGroup", &makeDeferred<ITStringAttribute>},
        {"Transparency", &makeDeferred<ITStringAttribute>},
        {"Visibility", &makeDeferred<ITStringAttribute>},
        {"Wireframe", &makeDeferred<ITBoolAttribute>},
    };
    static constexpr std::uint32_t count = sizeof children / sizeof children[0];
    // One bit per entry: 21 entries give (1 << 21) - 1 = 0x1FFFFF. The shift needs count to stay
    // below 32, the width of the type.
    static constexpr std::uint32_t all = (std::uint32_t(1) << count) - 1;
    // The base's "Descriptions", made by the constructor only, as the base
    // does; createDefaultChildren() leaves it out.
    static constexpr std::uint32_t own = all & ~(std::uint32_t(1) << 4);
    static const DeferredChildren& table()
    {
        // Built on the first call and then shared by all structures; the language runs this
        // initialisation once even with several threads.
        static const DeferredChildren made{children, count};
        return made;
    }
};

// The base is built without its defaults because "Descriptions" is in this class's table and gets
// deferred with the rest.
CRSegmentedStructure::CRSegmentedStructure(const std::string& name)
    : Translateable(name, WithoutDefaults{})
{
    static_assert(Defaults::children[4].name == "Descriptions");
    deferDefaultChildren(Defaults::table(), Defaults::all);
}

CRSegmentedStructure::~CRSegmentedStructure() = default;

std::string CRSegmentedStructure::getTypeName() const
{
    return "PRSegmentedStructure";
}

void CRSegmentedStructure::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    deferDefaultChildren(Defaults::table(), Defaults::own);
}

CRSegmentationMask* CRSegmentedStructure::getMask()
{
    ITList<CRSegmentationMask>* masks = getMaskList(this);
    ITListDataContainer* entries = masks ? masks->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    if (entries->getChildCount() == 0) {
        auto mask = std::make_unique<CRSegmentationMask>();
        // The list owns the mask once the add succeeds, hence the release; after a refusal the
        // unique_ptr deletes it.
        if (entries->addChild(mask.get()))
            mask.release();
    }
    return dynamic_cast<CRSegmentationMask*>(entries->childAt(0));
}

CRSegmentationMesh* CRSegmentedStructure::getMesh(std::uint8_t index)
{
    const int position = index > 1 ? 1 : index;
    ITList<CRSegmentationMesh>* meshes = getMeshList(this);
    ITListDataContainer* entries = meshes ? meshes->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    // With an empty list, index 5 gives position 1 and two meshes are appended. A refused add has
    // to leave the loop, since the count would not grow.
    while (entries->getChildCount() < static_cast<std::uint32_t>(position) + 1) {
        auto mesh = std::make_unique<CRSegmentationMesh>();
        if (!entries->addChild(mesh.get()))
            return nullptr;
        mesh.release();
    }
    return dynamic_cast<CRSegmentationMesh*>(entries->childAt(position));
}

}  // namespace kernel
