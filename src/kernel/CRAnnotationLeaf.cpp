/*
 * Builds the children of a single annotation and translates its style texts to integer codes and
 * back. The constructor runs createDefaultChildren, which puts fresh children and then gives seven
 * of them starting values. The static converters keep no state and do not touch the node: each
 * passes one of the constant tables to codeOf or textOf. A text's place in its table is its code,
 * so one table fixes both directions.
 */
#include "kernel/CRAnnotationLeaf.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRTexture.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"

#include <array>
#include <cstddef>

namespace kernel {

namespace {

// The order is the code: a text inserted in the middle shifts every later code, and one appended
// raises the code for unknown texts from 11 to 12.
const std::array<const char*, 11> kAnnotationTypes = {"Distance", "Angle", "Point", "Text", "Image", "Arrow",
                                                      "EllipseArea", "RectangleArea", "PolygonArea", "Path", "AnyArea"};
// "Arrow" is code 0 here but 5 among the annotation types, so codes of different tables must not
// be mixed.
const std::array<const char*, 3> kLineTypes = {"Arrow", "Point", "PointOnly"};
const std::array<const char*, 2> kTextPositions = {"End", "Center"};
const std::array<const char*, 2> kImageTextPositions = {"Upper", "Lower"};
const std::array<const char*, 2> kDisplayTypes = {"Text", "Image"};

// Position of text among the known texts, else the number of known texts.
template <std::size_t N>
int codeOf(const std::array<const char*, N>& texts, const std::string& text)
{
    // The whole text must match: in kLineTypes "PointOnly" passes "Arrow" and "Point" and gives 2,
    // while "point" or "Default" matches nothing and gives 3.
    for (std::size_t i = 0; i < N; ++i)
        if (text == texts[i])
            return static_cast<int>(i);
    return static_cast<int>(N);
}

// Inverse of codeOf for known texts only; an unknown text comes back as other, so its original
// wording is lost on a round trip.
template <std::size_t N>
std::string textOf(const std::array<const char*, N>& texts, int code, const char* other)
{
    // The range test keeps the index inside the table, so -1 and N both give other; for
    // kTextPositions code 1 gives "Center" and code 2 the fallback.
    if (code >= 0 && static_cast<std::size_t>(code) < N)
        return texts[static_cast<std::size_t>(code)];
    return other;
}

}  // namespace

CRAnnotationLeaf::CRAnnotationLeaf(const std::string& name)
    : CRAnnotation(name)
{
    CRAnnotationLeaf::createDefaultChildren(true);
}

CRAnnotationLeaf::~CRAnnotationLeaf() = default;

std::string CRAnnotationLeaf::getTypeName() const
{
    return "PRAnnotation";
}

void CRAnnotationLeaf::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "AnnotationType");
    putDefaultChild<ITVec4iAttribute>(*this, "Color");
    putDefaultChild<ITDoubleAttribute>(*this, "Transparency");
    putDefaultChild<ITBoolAttribute>(*this, "Visibility");
    putDefaultChild<ITVec3dAttribute>(*this, "AnnotationStart");
    putDefaultChild<ITVec3dAttribute>(*this, "AnnotationAngle");
    putDefaultChild<ITVec3dAttribute>(*this, "AnnotationEnd");
    // Pointers are kept for the children that need a starting value; putDefaultChild gives null
    // when the node refuses a child, hence the tests below.
    auto* annotationLineType = putDefaultChild<ITStringAttribute>(*this, "AnnotationLineType");
    auto* annotationDisplayType = putDefaultChild<ITStringAttribute>(*this, "AnnotationDisplayType");
    putDefaultChild<ITStringAttribute>(*this, "AnnotationText");
    auto* annotationTextPosition = putDefaultChild<ITStringAttribute>(*this, "AnnotationTextPosition");
    auto* annotationImageTextPosition = putDefaultChild<ITStringAttribute>(*this, "AnnotationImageTextPosition");
    auto* annotationTextSize = putDefaultChild<ITSIntAttribute>(*this, "AnnotationTextSize");
    auto* annotationPointSize = putDefaultChild<ITDoubleAttribute>(*this, "AnnotationPointSize");
    auto* annotationViewports = putDefaultChild<ITVec4iAttribute>(*this, "AnnotationViewports");
    putDefaultChild<CRDetailedDescription>(*this, "Description");
    putDefaultChild<ITVec16dAttribute>(*this, "AnnotationTransform");
    putDefaultChild<ITList<ITVec3dAttribute>>(*this, "AnnotationAreaPoints");
    putDefaultChild<CRTexture>(*this, "AnnotationTexture");
    // Values other than the cleared ones, once all children exist.
    if (annotationLineType)
        annotationLineType->setValue("Default");
    if (annotationDisplayType)
        annotationDisplayType->setValue("Default");
    if (annotationTextPosition)
        annotationTextPosition->setValue("Default");
    if (annotationImageTextPosition)
        annotationImageTextPosition->setValue("Default");
    if (annotationTextSize)
        annotationTextSize->setValue(12);
    if (annotationPointSize)
        annotationPointSize->setValue(3.0);
    if (annotationViewports)
        annotationViewports->setValue(ITVec4iAttribute::ValueType{0, 0, 0, 0});
}

bool CRAnnotationLeaf::isGroup() const
{
    return false;
}

int CRAnnotationLeaf::annotationTypeCode(const std::string& text)
{
    return codeOf(kAnnotationTypes, text);
}

std::string CRAnnotationLeaf::annotationTypeText(int code)
{
    // Codes outside the table give an empty text rather than "Default"; an empty text converts
    // back to 11.
    return textOf(kAnnotationTypes, code, "");
}

int CRAnnotationLeaf::lineTypeCode(const std::string& text)
{
    return codeOf(kLineTypes, text);
}

std::string CRAnnotationLeaf::lineTypeText(int code)
{
    // "Default" is not in the table, so it converts back to 3 and the code for other texts
    // survives a round trip.
    return textOf(kLineTypes, code, "Default");
}

int CRAnnotationLeaf::textPositionCode(const std::string& text)
{
    return codeOf(kTextPositions, text);
}

std::string CRAnnotationLeaf::textPositionText(int code)
{
    return textOf(kTextPositions, code, "Default");
}

int CRAnnotationLeaf::imageTextPositionCode(const std::string& text)
{
    return codeOf(kImageTextPositions, text);
}

std::string CRAnnotationLeaf::imageTextPositionText(int code)
{
    return textOf(kImageTextPositions, code, "Default");
}

int CRAnnotationLeaf::displayTypeCode(const std::string& text)
{
    return codeOf(kDisplayTypes, text);
}

std::string CRAnnotationLeaf::displayTypeText(int code)
{
    return textOf(kDisplayTypes, code, "Default");
}

}  // namespace kernel
