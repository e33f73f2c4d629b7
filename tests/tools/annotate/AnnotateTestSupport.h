#pragma once

// Helpers of the annotation tool tests: stored annotations made straight in
// a leaf, the record of a tool's single result, widgets by object name.
#include <array>
#include <string>

#include <QList>
#include <QWidget>

#include <gtest/gtest.h>

#include "annotations/AnnotationsData.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "tools/framework/Tool.h"
#include "tools/measure/MeasuringResults.h"

namespace annotatetest {

inline kernel::CRAnnotationLeaf* leaf(const char* type, std::array<double, 3> start, std::array<double, 3> end,
                                      const std::string& text = std::string())
{
    auto* l = new kernel::CRAnnotationLeaf();
    l->getChild<kernel::ITStringAttribute>("AnnotationType")->setValue(type);
    l->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->setValue(start);
    l->getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue(end);
    l->getChild<kernel::ITStringAttribute>("AnnotationText")->setValue(text);
    return l;
}

inline void setText(kernel::CRAnnotationLeaf* l, const char* key, const char* value)
{
    l->getChild<kernel::ITStringAttribute>(key)->setValue(value);
}

// The one record the tool hands over; fails the test when there is not
// exactly one annotation result.
inline AnnotationsData onlyRecord(Tool& tool)
{
    const QList<ToolResult> r = tool.results();
    EXPECT_EQ(r.size(), 1);
    if (r.size() != 1)
        return AnnotationsData();
    const AnnotationResult* result = r[0].as<AnnotationResult>();
    EXPECT_NE(result, nullptr);
    return result ? result->record : AnnotationsData();
}

template <class W>
W* child(QWidget& parent, const char* name)
{
    W* w = parent.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

using P = std::array<double, 3>;

}  // namespace annotatetest
