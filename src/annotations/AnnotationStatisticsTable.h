#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "actors/AnnotationType.h"

namespace kernel {
class CRAnnotation;
class CRAnnotationLeaf;
}

// The measured values of every annotation below one group, by kind and by
// leaf, with each kind's unit: lengths of distances and paths ("mm"),
// angles ("°") and areas ("mm²"). Leaves of other kinds are left out. The
// table points into the case record and is valid while that is unchanged.
struct AnnotationStatisticsTable {
    // Leaves are taken breadth first: the group's own, then those of its
    // sub-groups level by level. A null group gives an empty table.
    explicit AnnotationStatisticsTable(kernel::CRAnnotation* group);

    // Folds the three area kinds into AnyArea; with keepAreaTypes the
    // per-kind entries stay as well.
    void mergeAreaTypes(bool keepAreaTypes);
    // Appends the values and leaves of `from` to `to`; unless keepFrom,
    // `from` disappears and its leaves are typed `to`.
    void mergeType(AnnotationType to, AnnotationType from, bool keepFrom);

    QMap<int, QList<double>> valuesByType;
    QMap<kernel::CRAnnotationLeaf*, double> valueByAnnotation;
    QMap<int, QString> unitByType;
    QMap<kernel::CRAnnotationLeaf*, AnnotationType> typeByAnnotation;
    QMap<int, QList<kernel::CRAnnotationLeaf*>> annotationsByType;
};
