/*
 * Builds annotation trees for tests directly in a case record, without going through the panel or
 * the case layer. Both builders create an element, set its name and append it to the entries of
 * the given group, then return it so that the caller can nest further elements or inspect it
 * later.
 */
#pragma once

// Annotation groups and leaves made straight in a case record.
#include <array>
#include <string>

#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

namespace annotationstest {

using kernel::CRAnnotation;
using kernel::CRAnnotationLeaf;

inline kernel::ITListDataContainer* entries(CRAnnotation* group)
{
    return kernel::getTreeElementList(group)->getEntries();
}

inline CRAnnotationLeaf* addLeaf(CRAnnotation* group, const std::string& name, const char* type,
                          std::array<int, 4> viewports = {{1, 1, 1, 1}}, std::array<int, 4> color = {{255, 0, 0, 255}},
                          double transparency = 1.0)
{
    auto* leaf = new CRAnnotationLeaf();
    kernel::getName(leaf)->setValue(name);
    // Attributes are looked up by name together with their type, so both have to match what
    // CRAnnotationLeaf defines.
    leaf->getChild<kernel::ITStringAttribute>("AnnotationType")->setValue(type);
    // One flag per viewport, in viewport order: {1, 1, 0, 1} leaves out the third.
    leaf->getChild<kernel::ITVec4iAttribute>("AnnotationViewports")->setValue(viewports);
    leaf->getChild<kernel::ITVec4iAttribute>("Color")->setValue(color);
    leaf->getChild<kernel::ITDoubleAttribute>("Transparency")->setValue(transparency);
    leaf->getChild<kernel::ITBoolAttribute>("Visibility")->setValue(true);
    leaf->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->setValue({{0, 0, 0}});
    leaf->getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue({{10, 5, 2}});
    entries(group)->addChild(leaf);
    return leaf;
}

inline CRAnnotation* addGroup(CRAnnotation* group, const std::string& name)
{
    auto* sub = new CRAnnotation();
    kernel::getName(sub)->setValue(name);
    entries(group)->addChild(sub);
    return sub;
}

}  // namespace annotationstest
