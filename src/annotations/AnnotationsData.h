#pragma once

#include <QString>

#include "caselayer/AnnotationsData.h"

namespace kernel {
class CRAnnotationLeaf;
}

QString annotationLineTypeToString(int value);
int annotationLineTypeFromString(const QString& text);
QString annotationDisplayTypeToString(int value);
int annotationDisplayTypeFromString(const QString& text);
QString annotationTextPositionToString(int value);
int annotationTextPositionFromString(const QString& text);
QString annotationImageTextPositionToString(int value);
int annotationImageTextPositionFromString(const QString& text);

// Every field that the leaf keeps; missing children read as their defaults.
// Nothing in the leaf is created or changed.
AnnotationsData annotationsDataFromCaseRecord(const kernel::CRAnnotationLeaf& leaf);
