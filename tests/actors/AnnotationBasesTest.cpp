// The kinds table and the type tests and array forms shared by every actor.
#include <gtest/gtest.h>

#include <QString>
#include <vtkSmartPointer.h>

#include "actors/AnnotationType.h"
#include "actors/View2DMarkerActor.h"
#include "actors/View3DMarkerActor.h"

TEST(AnnotationKinds, NamesRoundTripAndEverythingElseIsUndefined)
{
    const char* names[] = {"Distance",    "Angle",         "Point",       "Text", "Image",  "Arrow",
                           "EllipseArea", "RectangleArea", "PolygonArea", "Path", "AnyArea"};
    // The array index is the enum value: 5 must give "Arrow" and "Arrow" must give 5, so a new
    // kind has to keep both orders in step.
    for (int v = 0; v <= 10; ++v) {
        EXPECT_EQ(annotationTypeToString(AnnotationType(v)), QString(names[v]));
        EXPECT_EQ(annotationTypeFromString(names[v]), v);
    }
    // Matching is exact: a change of case, a space at either end or an extra letter makes the name
    // unknown.
    for (const char* text : {"angle", "", "Undefined", "DISTANCE", " Path", "Path ", "AnyAreaX"})
        EXPECT_EQ(annotationTypeFromString(text), NoAnnotation) << text;
    EXPECT_EQ(annotationTypeFromString(QString(100000, QChar('A'))), NoAnnotation);
    // 11 and -1 lie just outside the two ends of the table.
    for (int v : {11, 12, -1, 1000})
        EXPECT_EQ(annotationTypeToString(AnnotationType(v)), "Undefined") << v;
}

TEST(AnnotationKinds, MarkersArePointsActorsButNotAnnotationActors)
{
    vtkSmartPointer<PointsActor> markers[] = {vtkSmartPointer<krv::View2DMarkerActor>::New(),
                                              vtkSmartPointer<krv::View3DMarkerActor>::New()};
    // IsA compares class names up the inheritance chain, so this pins the declared parent of each
    // marker class.
    for (auto& m : markers) {
        EXPECT_TRUE(m->IsA("PointsActor"));
        EXPECT_TRUE(m->IsA("MarkerActor"));
        EXPECT_TRUE(m->IsA("vtkActor"));
        EXPECT_TRUE(m->IsA("vtkProp3D"));
        EXPECT_FALSE(m->IsA("AnnotationActor"));
        // Both overloads answer 1, for the second point as well as the first, so the result is
        // neither an index nor a count.
        EXPECT_EQ(m->addPoint(1, 2, 3), 1);
        const double p[3] = {4, 5, 6};
        EXPECT_EQ(m->addPoint(p), 1);
    }
    EXPECT_STREQ(markers[0]->GetClassName(), "View2DMarkerActor");
    EXPECT_STREQ(markers[1]->GetClassName(), "View3DMarkerActor");
}
