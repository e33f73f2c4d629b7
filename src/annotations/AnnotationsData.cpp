/*
 * Builds a plain AnnotationsData from a leaf of the case record and converts line, display and
 * text position codes to and from their texts. The conversions pass through to static functions of
 * CRAnnotationLeaf, so this code holds no word list of its own. The record reader looks each child
 * up by key and type; numbers, points and flags that cannot be read keep the default of
 * AnnotationsData, while texts become empty.
 */
#include "annotations/AnnotationsData.h"

#include "kernel/TypedChild.h"
#include "caselayer/CaseEntries.h"

#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITListDataContainer.h"

#include <climits>
#include <string>

namespace {

using kernel::CRAnnotationLeaf;

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

using kernel::readableChild;

// `point` is written only when the attribute is found, so the caller's default survives a missing
// child.
void readPoint(kernel::InformationTreeNode* node, const char* key, AnnotationsData::Point& point)
{
    if (auto* attribute = readableChild<kernel::ITVec3dAttribute>(node, key)) {
        const auto& v = attribute->getValue();
        point = {{v[0], v[1], v[2]}};
    }
}

// A missing child gives a null QString, which the code conversions then receive as an empty
// string.
QString readText(kernel::InformationTreeNode* node, const char* key)
{
    auto* attribute = readableChild<kernel::ITStringAttribute>(node, key);
    return attribute ? fromStd(attribute->getValue()) : QString();
}

// Entries of a list node in list order.
template <class Visit>
void forEachEntry(kernel::InformationTreeNode* list, Visit visit)
{
    // A null list, or one without "Entries", visits nothing, so callers may pass the result of a
    // look-up unchecked.
    auto* entries = list ? dynamic_cast<kernel::ITListDataContainer*>(list->findByPath("Entries")) : nullptr;
    if (!entries)
        return;
    // The count is taken once, so `visit` must not add or remove entries.
    const int count = int(entries->getChildCount());
    for (int i = 0; i < count; ++i)
        visit(entries->childAt(i));
}

bool validComponent(int v)
{
    return v >= 0 && v <= 255;
}

}  // namespace

QString annotationLineTypeToString(int value)
{
    return fromStd(CRAnnotationLeaf::lineTypeText(value));
}

int annotationLineTypeFromString(const QString& text)
{
    return CRAnnotationLeaf::lineTypeCode(text.toStdString());
}

QString annotationDisplayTypeToString(int value)
{
    return fromStd(CRAnnotationLeaf::displayTypeText(value));
}

int annotationDisplayTypeFromString(const QString& text)
{
    return CRAnnotationLeaf::displayTypeCode(text.toStdString());
}

QString annotationTextPositionToString(int value)
{
    return fromStd(CRAnnotationLeaf::textPositionText(value));
}

int annotationTextPositionFromString(const QString& text)
{
    return CRAnnotationLeaf::textPositionCode(text.toStdString());
}

QString annotationImageTextPositionToString(int value)
{
    return fromStd(CRAnnotationLeaf::imageTextPositionText(value));
}

int annotationImageTextPositionFromString(const QString& text)
{
    return CRAnnotationLeaf::imageTextPositionCode(text.toStdString());
}

AnnotationsData annotationsDataFromCaseRecord(const kernel::CRAnnotationLeaf& constLeaf)
{
    // The look-ups are not const in the record's interface; nothing here
    // writes.
    auto* leaf = const_cast<kernel::CRAnnotationLeaf*>(&constLeaf);
    AnnotationsData data;
    readPoint(leaf, "AnnotationStart", data.startPoint);
    readPoint(leaf, "AnnotationEnd", data.endPoint);
    readPoint(leaf, "AnnotationAngle", data.angularPoint);
    // One bad component drops the whole colour: 255, 0, 0, 300 leaves data.color at its default
    // instead of clamping the 300.
    if (auto* color = readableChild<kernel::ITVec4iAttribute>(leaf, "Color")) {
        const auto& c = color->getValue();
        // Out-of-range components leave the colour invalid without Qt's
        // warning, as QColor::setRgb would.
        if (validComponent(c[0]) && validComponent(c[1]) && validComponent(c[2]) && validComponent(c[3]))
            data.color = QColor(c[0], c[1], c[2], c[3]);
    }
    if (auto* viewports = readableChild<kernel::ITVec4iAttribute>(leaf, "AnnotationViewports")) {
        // Any value but 0 switches the viewport on: 0, 1, 2, 0 reads as off, on, on, off.
        for (int j = 0; j < 4; ++j)
            data.viewports[std::size_t(j)] = viewports->getValue()[std::size_t(j)] != 0;
    }
    data.name = readText(leaf, "Name");
    data.text = readText(leaf, "AnnotationText");
    // These codes are assigned even when the child is missing, so the conversion of an empty text
    // decides the value, not the default of AnnotationsData. The annotation type below is read the
    // same way.
    data.textPosition = annotationTextPositionFromString(readText(leaf, "AnnotationTextPosition"));
    data.imageTextPosition = annotationImageTextPositionFromString(readText(leaf, "AnnotationImageTextPosition"));
    data.lineType = annotationLineTypeFromString(readText(leaf, "AnnotationLineType"));
    data.displayType = annotationDisplayTypeFromString(readText(leaf, "AnnotationDisplayType"));
    // The range is checked before narrowing to int. Where long has 64 bits, 4294967297 would
    // otherwise turn into id 1; an id outside the range keeps the default.
    if (const long id = krv::CaseEntries::resourceId(leaf); id >= 0 && id <= INT_MAX)
        data.imageResourceId = int(id);
    if (auto* visibility = readableChild<kernel::ITBoolAttribute>(leaf, "Visibility"))
        data.visibility = visibility->getValue();
    data.type = annotationTypeFromString(readText(leaf, "AnnotationType"));
    if (auto* size = readableChild<kernel::ITSIntAttribute>(leaf, "AnnotationTextSize"))
        data.textSize = size->getValue();
    if (auto* size = readableChild<kernel::ITDoubleAttribute>(leaf, "AnnotationPointSize"))
        data.pointSize = size->getValue();
    if (auto* transparency = readableChild<kernel::ITDoubleAttribute>(leaf, "Transparency"))
        data.transparency = transparency->getValue();

    auto* description = readableChild<kernel::InformationTreeNode>(leaf, "Description");
    forEachEntry(readableChild<kernel::InformationTreeNode>(description, "Descriptions"),
                 [&](kernel::InformationTreeAttribute* entry) {
                     auto* translated = dynamic_cast<kernel::CRTranslatedDescription*>(entry);
                     if (!translated)
                         return;
                     // An entry without a readable tag is still inserted, under an empty one.
                     data.descriptions.insert(readText(translated, "LanguageTag"), readText(translated, "Description"));
                 });
    forEachEntry(readableChild<kernel::InformationTreeNode>(leaf, "AnnotationAreaPoints"),
                 [&](kernel::InformationTreeAttribute* entry) {
                     // List order must be kept, because AnnotationGeometry finds the pairs 0-1 and
                     // 2-3 and the path segments by index. An entry that is no point is skipped,
                     // and the later points move up by one.
                     if (auto* point = dynamic_cast<kernel::ITVec3dAttribute*>(entry)) {
                         const auto& v = point->getValue();
                         data.areaPoints.append(AnnotationsData::Point{{v[0], v[1], v[2]}});
                     }
                 });
    return data;
}
