/*
 * Keyed, typed access to the children of an information tree node. The read functions look a child
 * up with readableChild and put a fallback in place of a null result, while the write functions
 * share one template that goes through writableChild and compares before it sets. The list
 * functions at the end hand out the entry container itself instead of a value, so null reaches
 * their callers. No state is kept here; it all lives in the node passed in.
 */
#include "volumerender/MaterialNodeValues.h"

#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/TypedChild.h"

namespace materialnode {

namespace {

// A is the attribute class and has to be the one the read function for the same key asks for; V is
// deduced from the argument.
template <class A, class V>
void write(kernel::InformationTreeNode* node, const char* key, const V& value)
{
    if (A* attribute = kernel::writableChild<A>(node, key)) {
        // Equality is the value type's own: 0.5 over 0.5 makes no setValue call, while a NaN
        // double is unequal even to itself and is set each time.
        if (!(attribute->getValue() == value))
            attribute->setValue(value);
    }
}

// Null from either lookup is passed on, so a caller that set create still has to check the result.
template <class L>
kernel::ITListDataContainer* entries(kernel::InformationTreeNode* node, const char* key, bool create)
{
    L* list = create ? kernel::writableChild<L>(node, key) : kernel::readableChild<L>(node, key);
    return list ? list->getEntries() : nullptr;
}

}  // namespace

double readDouble(kernel::InformationTreeNode* node, const char* key, double fallback)
{
    const auto* a = kernel::readableChild<kernel::ITDoubleAttribute>(node, key);
    return a ? a->getValue() : fallback;
}

void writeDouble(kernel::InformationTreeNode* node, const char* key, double value)
{
    write<kernel::ITDoubleAttribute>(node, key, value);
}

bool readBool(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = kernel::readableChild<kernel::ITBoolAttribute>(node, key);
    // A missing flag and a stored false look the same here, so a flag that should default to true
    // cannot be read this way.
    return a && a->getValue();
}

void writeBool(kernel::InformationTreeNode* node, const char* key, bool value)
{
    write<kernel::ITBoolAttribute>(node, key, value);
}

unsigned int readUInt(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = kernel::readableChild<kernel::ITUIntAttribute>(node, key);
    return a ? a->getValue() : 0u;
}

void writeUInt(kernel::InformationTreeNode* node, const char* key, unsigned int value)
{
    write<kernel::ITUIntAttribute>(node, key, value);
}

std::string readString(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = kernel::readableChild<kernel::ITStringAttribute>(node, key);
    return a ? a->getValue() : std::string();
}

void writeString(kernel::InformationTreeNode* node, const char* key, const std::string& value)
{
    write<kernel::ITStringAttribute>(node, key, value);
}

std::array<int, 4> readColor(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = kernel::readableChild<kernel::ITVec4iAttribute>(node, key);
    return a ? a->getValue() : std::array<int, 4>{0, 0, 0, 0};
}

void writeColor(kernel::InformationTreeNode* node, const char* key, const std::array<int, 4>& value)
{
    write<kernel::ITVec4iAttribute>(node, key, value);
}

kernel::ITListDataContainer* opacityPoints(kernel::InformationTreeNode* node, bool create)
{
    return entries<kernel::ITList<kernel::ITVec2fAttribute>>(node, "OpacityControlPoints", create);
}

kernel::ITListDataContainer* colorPoints(kernel::InformationTreeNode* node, bool create)
{
    return entries<kernel::ITList<kernel::ITVec4dAttribute>>(node, "ColorControlPoints", create);
}

kernel::ITListDataContainer* memberList(kernel::InformationTreeNode* groupNode, bool group, bool create)
{
    // The flag picks the element class and the key together, since the two must agree for the list
    // to be found again.
    if (group)
        return entries<kernel::ITList<kernel::CRMaterialGroup>>(groupNode, "MaterialGroups", create);
    return entries<kernel::ITList<kernel::CRMaterial>>(groupNode, "Materials", create);
}

}  // namespace materialnode
