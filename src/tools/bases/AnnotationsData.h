#pragma once

#include <array>

#include <QMetaType>

#include "actors/AnnotationType.h"

// The points and kind of one annotation as the annotation input field hands
// it to a tool. A small record until the annotation module brings its own.
struct AnnotationsData {
    std::array<double, 3> start{{0, 0, 0}};
    std::array<double, 3> end{{0, 0, 0}};
    std::array<double, 3> angle{{0, 0, 0}};
    AnnotationType annotationType = NoAnnotation;
};

Q_DECLARE_METATYPE(AnnotationsData)
