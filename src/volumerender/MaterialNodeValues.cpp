#include "volumerender/MaterialNodeValues.h"

#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

namespace materialnode {

namespace {

template <class A>
A* find(kernel::InformationTreeNode* node, const char* key)
{
    return node ? dynamic_cast<A*>(node->findByPath(key)) : nullptr;
}

// The child as an A, replacing a child of another class and creating a
// missing one.
template <class A>
A* ensure(kernel::InformationTreeNode* node, const char* key)
{
    if (!node)
        return nullptr;
    if (A* present = node->getChild<A>(key))
        return present;
    auto* created = new A(key);
    if (!node->setChild(created)) {
        delete created;
        return nullptr;
    }
    return created;
}

template <class A, class V>
void write(kernel::InformationTreeNode* node, const char* key, const V& value)
{
    if (A* attribute = ensure<A>(node, key)) {
        if (!(attribute->getValue() == value))
            attribute->setValue(value);
    }
}

template <class L>
kernel::ITListDataContainer* entries(kernel::InformationTreeNode* node, const char* key, bool create)
{
    L* list = create ? ensure<L>(node, key) : find<L>(node, key);
    return list ? list->getEntries() : nullptr;
}

}  // namespace

double readDouble(kernel::InformationTreeNode* node, const char* key, double fallback)
{
    const auto* a = find<kernel::ITDoubleAttribute>(node, key);
    return a ? a->getValue() : fallback;
}

void writeDouble(kernel::InformationTreeNode* node, const char* key, double value)
{
    write<kernel::ITDoubleAttribute>(node, key, value);
}

bool readBool(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = find<kernel::ITBoolAttribute>(node, key);
    return a && a->getValue();
}

void writeBool(kernel::InformationTreeNode* node, const char* key, bool value)
{
    write<kernel::ITBoolAttribute>(node, key, value);
}

unsigned int readUInt(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = find<kernel::ITUIntAttribute>(node, key);
    return a ? a->getValue() : 0u;
}

void writeUInt(kernel::InformationTreeNode* node, const char* key, unsigned int value)
{
    write<kernel::ITUIntAttribute>(node, key, value);
}

std::string readString(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = find<kernel::ITStringAttribute>(node, key);
    return a ? a->getValue() : std::string();
}

void writeString(kernel::InformationTreeNode* node, const char* key, const std::string& value)
{
    write<kernel::ITStringAttribute>(node, key, value);
}

std::array<int, 4> readColor(kernel::InformationTreeNode* node, const char* key)
{
    const auto* a = find<kernel::ITVec4iAttribute>(node, key);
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
    if (group)
        return entries<kernel::ITList<kernel::CRMaterialGroup>>(groupNode, "MaterialGroups", create);
    return entries<kernel::ITList<kernel::CRMaterial>>(groupNode, "Materials", create);
}

}  // namespace materialnode
