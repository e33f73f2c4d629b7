#pragma once

#include "kernel/CRAnnotation.h"

#include <string>

namespace kernel {

// One annotation of the annotation tree: kind, points, style, text and
// description. An image annotation keeps its picture in the data element
// children.
class CRAnnotationLeaf : public CRAnnotation {
public:
    explicit CRAnnotationLeaf(const std::string& name = std::string());
    ~CRAnnotationLeaf() override;

    std::string getTypeName() const override;
    void createDefaultChildren(bool includeBases) override;
    bool isGroup() const override;

    // Codes of the "AnnotationType" texts: "Distance" 0, "Angle" 1, "Point" 2,
    // "Text" 3, "Image" 4, "Arrow" 5, "EllipseArea" 6, "RectangleArea" 7,
    // "PolygonArea" 8, "Path" 9, "AnyArea" 10; any other text is 11
    // (undefined). Texts compare exactly, letter case included.
    static int annotationTypeCode(const std::string& text);
    // The text of a code 0 to 10; empty for any other code.
    static std::string annotationTypeText(int code);

    // The style keys map their known texts to small codes; every other text
    // gets the last code, which is written back as "Default".
    // "AnnotationLineType": "Arrow" 0, "Point" 1, "PointOnly" 2, other 3.
    static int lineTypeCode(const std::string& text);
    static std::string lineTypeText(int code);
    // "AnnotationTextPosition": "End" 0, "Center" 1, other 2.
    static int textPositionCode(const std::string& text);
    static std::string textPositionText(int code);
    // "AnnotationImageTextPosition": "Upper" 0, "Lower" 1, other 2.
    static int imageTextPositionCode(const std::string& text);
    static std::string imageTextPositionText(int code);
    // "AnnotationDisplayType": "Text" 0, "Image" 1, other 2.
    static int displayTypeCode(const std::string& text);
    static std::string displayTypeText(int code);
};

}  // namespace kernel
