/*
 * Tells the factory how to build tree elements from a type name. Two small templates pair a list
 * of names with the factory's maker for one class, one for attributes and one for nodes, and
 * registerInformationTreeTypes calls them class by class. Several names can lead to the same
 * class, so a name found in a file need not equal the class it yields.
 */
#include "kernel/InformationTreeTypes.h"

#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeLinkURI.h"

#include <initializer_list>

namespace kernel {

namespace {

// The caller spells out T, since the names can't determine it. All names in the list get the same
// maker, so an alias builds exactly what the first name builds.
template <class T>
void registerAttribute(InformationTreeFactory& factory, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        factory.registerAttributeType(name, &InformationTreeFactory::makeAttribute<T>);
}

// Node counterpart of registerAttribute: the factory takes the two kinds through separate calls
// with separate makers, so a class must go through the helper of its kind.
template <class T>
void registerNode(InformationTreeFactory& factory, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        factory.registerNodeType(name, &InformationTreeFactory::makeNode<T>);
}

}  // namespace

// Own name first, then the older names still found in project files.
void registerInformationTreeTypes(InformationTreeFactory& factory)
{
    registerAttribute<InformationTreeLinkURI>(factory, {"InformationTreeLinkURI"});
    registerAttribute<ITBoolAttribute>(factory, {"ITBoolAttribute", "PRBoolAttribute"});
    registerAttribute<ITDateAttribute>(factory, {"ITDateAttribute"});
    // The float names build the double class: an element stored as "ITFloatAttribute" comes back
    // as an ITDoubleAttribute, so code looking for it must cast to that type.
    registerAttribute<ITDoubleAttribute>(factory,
                                         {"ITDoubleAttribute", "ITFloatAttribute", "PRFloatAttribute", "PRDoubleAttribute"});
    registerAttribute<ITSIntAttribute>(factory, {"ITSIntAttribute"});
    registerAttribute<ITSLongAttribute>(factory, {"ITSLongAttribute", "PRSLongAttribute"});
    registerAttribute<ITStringAttribute>(factory, {"ITStringAttribute", "PRStringAttribute"});
    registerAttribute<ITStringVectorAttribute>(factory, {"ITStringVectorAttribute", "PRStringVectorAttribute"});
    registerAttribute<ITUIntAttribute>(factory, {"ITUIntAttribute"});
    registerAttribute<ITULongAttribute>(factory, {"ITULongAttribute", "PRULongAttribute"});
    registerAttribute<ITUTCTimeAttribute>(factory, {"ITUTCTimeAttribute", "PRDateTimeAttribute"});
    registerAttribute<ITVec2fAttribute>(factory, {"ITVec2fAttribute", "PRVec2fAttribute"});
    registerAttribute<ITVec3dAttribute>(factory,
                                        {"ITVec3dAttribute", "ITVec3fAttribute", "PRVec3dAttribute", "PRVec3fAttribute"});
    registerAttribute<ITVec4dAttribute>(factory,
                                        {"ITVec4dAttribute", "ITVec4fAttribute", "PRVec4dAttribute", "PRVec4fAttribute"});
    registerAttribute<ITVec4iAttribute>(factory, {"ITVec4iAttribute", "PRVec4iAttribute"});
    registerAttribute<ITVec6fAttribute>(factory, {"ITVec6fAttribute", "PRVec6fAttribute"});
    registerAttribute<ITVec16dAttribute>(factory, {"ITVec16dAttribute", "PRVec16dAttribute"});

    registerNode<ITListDataContainer>(factory, {"ITListDataContainer", "PRListDataContainer"});
    // Each ITList instantiation is a class of its own and needs its own line; registering the
    // element class above does not cover its list.
    registerNode<ITList<ITVec2fAttribute>>(factory, {"ITVec2fAttribute_List"});
    registerNode<ITList<ITVec3dAttribute>>(factory, {"ITVec3dAttribute_List"});
    registerNode<ITList<ITVec4dAttribute>>(factory, {"ITVec4dAttribute_List", "ITVec4fAttribute_List"});
}

}  // namespace kernel
