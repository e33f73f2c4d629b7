// The annotation record: word forms, reading from a case-record leaf, and
// the actors built for each kind.
#include "annotations/AnnotationActorBuilders.h"
#include "annotations/AnnotationGeometry.h"
#include "annotations/AnnotationsData.h"

#include "actors/BaseAreaMeasurementActor.h"
#include "actors/DistanceActor.h"
#include "actors/View2DAngleMeasurementActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "actors/View2DPathActor.h"
#include "actors/View2DTextActor.h"
#include "actors/View3DTextActor.h"
#include "vtkAddons/vtkKrvTextActor.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"

#include <QImage>

#include <vtkImageData.h>
#include <vtkProp.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using kernel::CRAnnotationLeaf;
using namespace krv;

// The four enumerations share one int-based signature for each direction, so a single loop can
// check them through function pointers.
TEST(AnnotationWords, EveryEnumerationReadsItsWordsExactlyAndWritesDefaultForTheRest)
{
    struct Case {
        QString (*toText)(int);
        int (*fromText)(const QString&);
        QStringList words;
    };
    // The position of a word in its list is the enumeration value it stands for, and "Default"
    // closes each list. Reordering an enumerator therefore breaks the matching row.
    const Case cases[] = {
        {annotationLineTypeToString, annotationLineTypeFromString, {"Arrow", "Point", "PointOnly", "Default"}},
        {annotationDisplayTypeToString, annotationDisplayTypeFromString, {"Text", "Image", "Default"}},
        {annotationTextPositionToString, annotationTextPositionFromString, {"End", "Center", "Default"}},
        {annotationImageTextPositionToString, annotationImageTextPositionFromString, {"Upper", "Lower", "Default"}},
    };
    for (const Case& c : cases) {
        // The default is the last value: 3 for the line types, 2 for the other three.
        const int defaultValue = c.words.size() - 1;
        // Goes both ways for each word. "Point" must give 1 and come back from 1, while "point"
        // must fall back to 3; for "Default" the fallback and the word's own value coincide.
        for (int v = 0; v < c.words.size(); ++v) {
            EXPECT_EQ(c.toText(v), c.words[v]);
            EXPECT_EQ(c.fromText(c.words[v]), v);
            // Case matters: the lower-case word is no word.
            EXPECT_EQ(c.fromText(c.words[v].toLower()), v == defaultValue ? v : defaultValue) << c.words[v].toStdString();
        }
        // Takes one value below the range, the first one above it and one far outside.
        for (int v : {-1, defaultValue + 1, 1000})
            EXPECT_EQ(c.toText(v), QStringLiteral("Default"));
        // A null string reads like an unknown word and gives the default.
        EXPECT_EQ(c.fromText(QString()), defaultValue);
    }
}

// Each attribute gets a value that differs from the fresh leaf's or from its neighbours', so a
// field left unread or filled from the wrong attribute shows up.
TEST(AnnotationRecord, LeafReadsIntoEveryStoredField)
{
    CRAnnotationLeaf leaf("leaf");
    leaf.getChild<kernel::ITStringAttribute>("Name")->setValue("Länge 1");
    leaf.getChild<kernel::ITStringAttribute>("AnnotationType")->setValue("Image");
    leaf.getChild<kernel::ITVec3dAttribute>("AnnotationStart")->setValue({{1.5, -2, 3}});
    leaf.getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue({{4, 5, 6}});
    leaf.getChild<kernel::ITVec3dAttribute>("AnnotationAngle")->setValue({{7, 8, 9}});
    leaf.getChild<kernel::ITVec4iAttribute>("Color")->setValue({{10, 20, 30, 200}});
    // The flags are stored as integers, and a nonzero one counts as on, negative ones included:
    // {0, 5, 0, -1} must read as off, on, off, on.
    leaf.getChild<kernel::ITVec4iAttribute>("AnnotationViewports")->setValue({{0, 5, 0, -1}});
    leaf.getChild<kernel::ITStringAttribute>("AnnotationText")->setValue("a\nb");
    leaf.getChild<kernel::ITStringAttribute>("AnnotationLineType")->setValue("PointOnly");
    leaf.getChild<kernel::ITStringAttribute>("AnnotationDisplayType")->setValue("Image");
    leaf.getChild<kernel::ITStringAttribute>("AnnotationTextPosition")->setValue("Center");
    leaf.getChild<kernel::ITStringAttribute>("AnnotationImageTextPosition")->setValue("Lower");
    leaf.getChild<kernel::ITSIntAttribute>("AnnotationTextSize")->setValue(17);
    leaf.getChild<kernel::ITDoubleAttribute>("AnnotationPointSize")->setValue(2.5);
    leaf.getChild<kernel::ITDoubleAttribute>("Transparency")->setValue(0.25);
    leaf.getChild<kernel::ITBoolAttribute>("Visibility")->setValue(false);
    // Unlike the attributes above, the id is created here and attached as a child. The fresh leaf
    // in the next test goes without it and reads -1.
    auto* id = new kernel::ITSLongAttribute("DB_ID");
    id->setValue(42);
    leaf.setChild(id);
    // One description node holds the texts of several languages; the record turns them into a map
    // keyed by language code.
    auto* description = leaf.getChild<kernel::CRDetailedDescription>("Description");
    description->setDescription("english", "en");
    description->setDescription("deutsch", "de");
    auto* areaPoints = leaf.getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
    for (int i = 0; i < 3; ++i) {
        auto* p = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
        // Gives (0, 10, 0.5), (1, 9, 0.5) and (2, 8, 0.5). One coordinate rises while the other
        // falls, so swapped axes or a reversed order would be noticed.
        p->setValue({{double(i), double(10 - i), 0.5}});
        areaPoints->getEntries()->setChild(p);
    }

    const AnnotationsData d = annotationsDataFromCaseRecord(leaf);
    EXPECT_EQ(d.name, QStringLiteral("Länge 1"));
    EXPECT_EQ(d.type, Image);
    EXPECT_EQ(d.startPoint, (AnnotationsData::Point{{1.5, -2, 3}}));
    EXPECT_EQ(d.endPoint, (AnnotationsData::Point{{4, 5, 6}}));
    EXPECT_EQ(d.angularPoint, (AnnotationsData::Point{{7, 8, 9}}));
    // The fourth component is the alpha value, stored apart from the transparency of 0.25 checked
    // below.
    EXPECT_EQ(d.color, QColor(10, 20, 30, 200));
    EXPECT_EQ(d.viewports, (std::array<bool, 4>{{false, true, false, true}}));
    EXPECT_EQ(d.text, QStringLiteral("a\nb"));
    EXPECT_EQ(d.lineType, LinePointOnly);
    EXPECT_EQ(d.displayType, DisplayImage);
    EXPECT_EQ(d.textPosition, TextAtCenter);
    EXPECT_EQ(d.imageTextPosition, TextBelowImage);
    EXPECT_EQ(d.textSize, 17);
    EXPECT_EQ(d.pointSize, 2.5);
    EXPECT_EQ(d.transparency, 0.25);
    EXPECT_FALSE(d.visibility);
    EXPECT_EQ(d.imageResourceId, 42);
    EXPECT_EQ(d.descriptions.size(), 2);
    EXPECT_EQ(d.descriptions.value("en"), QStringLiteral("english"));
    EXPECT_EQ(d.descriptions.value("de"), QStringLiteral("deutsch"));
    // Stops here on a wrong count, since the loop indexes three points.
    ASSERT_EQ(d.areaPoints.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.areaPoints[i], (AnnotationsData::Point{{double(i), double(10 - i), 0.5}}));
}

// Reading a leaf that nobody filled must yield the same "no kind" as a default-constructed record,
// and both builders must answer such a record with null.
TEST(AnnotationRecord, FreshLeafAndDefaultRecordHaveNoKindAndNoActors)
{
    CRAnnotationLeaf leaf("fresh");
    const AnnotationsData d = annotationsDataFromCaseRecord(leaf);
    EXPECT_EQ(d.type, NoAnnotation);
    EXPECT_EQ(d.lineType, LineDefault);
    // The fresh leaf is shown in none of the four viewports; visibility per viewport has to be
    // stored explicitly.
    EXPECT_EQ(d.viewports, (std::array<bool, 4>{{false, false, false, false}}));
    EXPECT_EQ(d.imageResourceId, -1);
    EXPECT_TRUE(d.areaPoints.isEmpty());
    const AnnotationsData none;
    EXPECT_EQ(none.type, NoAnnotation);
    // The builders accept a null resource manager, so most tests here can do without one.
    EXPECT_EQ(createAnnotationActor2D(nullptr, none), nullptr);
    EXPECT_EQ(createAnnotationActor3D(nullptr, none), nullptr);
}

// Start, end and angular point are set whatever the kind is, so a test varies just the type and
// the number of area points. Visibility keeps the record's default, which the actor table below
// expects to be visible.
AnnotationsData record(AnnotationType type, int areaPoints)
{
    AnnotationsData d;
    d.type = type;
    d.startPoint = {{0, 0, 0}};
    d.endPoint = {{10, 0, 0}};
    d.angularPoint = {{0, 10, 0}};
    d.color = QColor(255, 0, 0);
    d.text = QStringLiteral("caption");
    // The points zigzag so that no two coincide: (0, 0), (10, 1), (0, 12), (10, 13), (0, 14) for a
    // count of five. The added index keeps the fifth point apart from the third.
    for (int i = 0; i < areaPoints; ++i)
        d.areaPoints.append(AnnotationsData::Point{{double(i % 2 ? 10 : 0), double(i / 2 ? 10 : 0) + i, 0}});
    return d;
}

// Compares class names instead of casting, because a cast would also accept a subclass.
TEST(AnnotationActors, EachKindGetsItsActorsAndTooFewPointsGetNone)
{
    struct Case {
        AnnotationType type;
        int areaPoints;
        // A null 2D name stands for both views: the loop then expects no actor in 3D either and
        // ignores the other name.
        const char* actor2D;  // null: no actor
        const char* actor3D;
    };
    // Areas need enough points, so an ellipse with none and a polygon with two get no actor,
    // whereas a path gets its actors even when empty. The merged area kind has no actor at all,
    // and values outside the enumeration, -3 and 40, must give null too.
    const Case cases[] = {
        {Distance, 0, "View2DDistanceMeasurementActor", "DistanceActor"},
        {Angle, 0, "View2DAngleMeasurementActor", "View3DAngleMeasurementActor"},
        {Point, 0, "View2DDistanceMeasurementActor", "DistanceActor"},
        {Text, 0, "View2DTextActor", "View3DTextActor"},
        {Image, 0, "View2DDistanceMeasurementActor", "DistanceActor"},
        {Arrow, 0, "View2DDistanceMeasurementActor", "DistanceActor"},
        {EllipseArea, 4, "View2DAreaMeasurementActor", "View3DAreaMeasurementActor"},
        {RectangleArea, 4, "View2DAreaMeasurementActor", "View3DAreaMeasurementActor"},
        {PolygonArea, 5, "View2DAreaMeasurementActor", "View3DAreaMeasurementActor"},
        {Path, 3, "View2DPathActor", "View3DPathActor"},
        {Path, 0, "View2DPathActor", "View3DPathActor"},
        {EllipseArea, 0, nullptr, nullptr},
        {PolygonArea, 2, nullptr, nullptr},
        {AnyArea, 4, nullptr, nullptr},
        {NoAnnotation, 0, nullptr, nullptr},
        {AnnotationType(-3), 0, nullptr, nullptr},
        {AnnotationType(40), 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", " << c.areaPoints << " area points");
        const AnnotationsData d = record(c.type, c.areaPoints);
        const auto a2 = createAnnotationActor2D(nullptr, d);
        const auto a3 = createAnnotationActor3D(nullptr, d);
        if (!c.actor2D) {
            EXPECT_EQ(a2, nullptr);
            EXPECT_EQ(a3, nullptr);
            // Leaves before the dereferences below, which need both actors.
            continue;
        }
        // Fatal on null, as the class names are read through these pointers next.
        ASSERT_NE(a2, nullptr);
        ASSERT_NE(a3, nullptr);
        EXPECT_STREQ(a2->GetClassName(), c.actor2D);
        EXPECT_STREQ(a3->GetClassName(), c.actor3D);
        EXPECT_TRUE(a2->GetVisibility());
    }
}

// For points and images the stored position is overridden with the end; an arrow keeps its own,
// including the default value.
TEST(AnnotationActors, OnlyArrowsTakeTheStoredTextPositionInBothViews)
{
    struct Case {
        AnnotationType type;
        AnnotationTextPosition stored;
        // The value expected from the 3D actor. In 2D it is checked indirectly, through the
        // direction of the label.
        AnnotationTextPosition shown;
    };
    const Case cases[] = {
        {Arrow, TextAtCenter, TextAtCenter}, {Arrow, TextAtEnd, TextAtEnd},
        {Arrow, TextPositionDefault, TextPositionDefault}, {Point, TextAtCenter, TextAtEnd},
        {Image, TextAtCenter, TextAtEnd},   {Point, TextPositionDefault, TextAtEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", stored " << int(c.stored));
        AnnotationsData d = record(c.type, 0);
        d.textPosition = c.stored;
        // The returned smart pointers stay in named variables because the casts below yield raw
        // pointers that own nothing; casting a temporary would leave them dangling.
        const auto prop2 = createAnnotationActor2D(nullptr, d);
        const auto prop3 = createAnnotationActor3D(nullptr, d);
        auto* a2 = View2DDistanceMeasurementActor::SafeDownCast(prop2);
        auto* a3 = DistanceActor::SafeDownCast(prop3);
        ASSERT_NE(a2, nullptr);
        ASSERT_NE(a3, nullptr);
        // A point stored with the centre position must report the end here, while an arrow stored
        // with the centre reports the centre.
        EXPECT_EQ(a3->getTextPosition(), int(c.shown));
        // In a slice view the end position keeps the label level beside the
        // first point; the others turn it along the line.
        EXPECT_EQ(a2->isLabelAlongLine(), c.shown != TextAtEnd);
    }
}

TEST(AnnotationActors, AreaOutlinesKeepTheStoredControlPointsAndHideTheirHandles)
{
    AnnotationsData d = record(RectangleArea, 0);
    // Two pairs of opposite points, 4 and 3 long, crossing at (2, 0). An actor that turned them
    // into corners, or reordered them, would fail the comparison by coordinates.
    d.areaPoints = {{{0, 0, 0}}, {{4, 0, 0}}, {{2, -1.5, 0}}, {{2, 1.5, 0}}};
    // Both builders have the same signature, which lets them stand in one initializer list and go
    // through the same checks.
    for (auto builder : {createAnnotationActor2D, createAnnotationActor3D}) {
        const auto prop = builder(nullptr, d);
        auto* area = BaseAreaMeasurementActor::SafeDownCast(prop);
        ASSERT_NE(area, nullptr);
        // The count has to hold before the loop asks for four points.
        ASSERT_EQ(area->numberOfPoints(), 4);
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(area->point(i)[k], d.areaPoints[i][std::size_t(k)], 1e-9) << i;
        // The outline is for display, so the handles for dragging its points start hidden.
        EXPECT_EQ(area->handlesVisible(), 0);
    }
}

TEST(AnnotationActors, LabelsFollowTheTextAndImagesComeFromTheManager)
{
    // Built without its two collaborators; storing a picture and looking it up by id works without
    // them here.
    KRV_ResourceManager manager(nullptr, nullptr);
    // Width and height differ, so swapped dimensions would show in the checks on the actor's
    // image.
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    auto* resource = manager.addPictureResource(picture);
    ASSERT_NE(resource, nullptr);

    // An empty caption together with visibility off must still produce an actor; it is merely
    // hidden, so it can be shown later.
    AnnotationsData point = record(Point, 0);
    point.text.clear();
    point.visibility = false;
    const auto point3D = createAnnotationActor3D(nullptr, point);
    auto* distance3D = DistanceActor::SafeDownCast(point3D);
    ASSERT_NE(distance3D, nullptr);
    EXPECT_FALSE(distance3D->GetVisibility());

    AnnotationsData image = record(Image, 0);
    // The record carries just the id; the builder fetches the picture from the manager it is
    // given.
    image.imageResourceId = resource->id();
    const auto image2D = createAnnotationActor2D(&manager, image);
    auto* measure = View2DDistanceMeasurementActor::SafeDownCast(image2D);
    ASSERT_NE(measure, nullptr);
    // Asserted first, because the dimensions are read through this pointer.
    ASSERT_NE(measure->image(), nullptr);
    int dims[3];
    measure->image()->GetDimensions(dims);
    EXPECT_EQ(dims[0], 8);
    EXPECT_EQ(dims[1], 6);
    // A missing resource or no manager: the actor comes without picture.
    image.imageResourceId = 9999;
    // An id the manager does not hold still gives a usable measurement actor, and just its image
    // is null.
    const auto without2D = createAnnotationActor2D(&manager, image);
    auto* without = View2DDistanceMeasurementActor::SafeDownCast(without2D);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->image(), nullptr);
}

// The stored caption has one remaining influence on an area: it selects which lines are shown. The
// numbers themselves are computed from the points.
TEST(AnnotationActors, MeasurementCaptionsFollowTheirPointsNotTheStoredText)
{
    // Files edited by hand: the points say one thing, the stored caption
    // another. The views, Properties and the export show what the points give.
    const AnnotationsData::Point none{{0, 0, 0}};
    struct Case {
        const char* name;
        AnnotationType type;
        // The caption as the file holds it, deliberately at odds with the points in the measured
        // cases.
        const char* stored;
        QVector<AnnotationsData::Point> areaPoints;
        AnnotationsData::Point start, end, angular;
        const char* shown;
    };
    // Two pairs of opposite points, each 10 apart, describe a square of side 10: area 100,
    // perimeter 2 * (10 + 10) = 40.
    const QVector<AnnotationsData::Point> square = {{{5, 10, 20}}, {{15, 10, 20}}, {{10, 5, 20}}, {{10, 15, 20}}};
    // A caption with just the area line yields the area, one with just the perimeter line yields
    // the perimeter, and foreign or empty text yields both. The polygon is a 3-4-5 triangle: area
    // 3 * 4 / 2 = 6, perimeter 12. The angle has its vertex in the origin with legs along x and y,
    // hence 90 degrees. A text annotation measures nothing and keeps its stored words.
    const Case cases[] = {
        {"rectangle", RectangleArea, "1413.970 mm\u00b2\n151.348 mm", square, none, none, none,
         "100.000 mm\u00b2\n40.000 mm"},
        {"area line only", RectangleArea, "1413.970 mm\u00b2", square, none, none, none, "100.000 mm\u00b2"},
        {"perimeter line only", RectangleArea, "151.348 mm", square, none, none, none, "40.000 mm"},
        {"own caption", RectangleArea, "tumour", square, none, none, none, "100.000 mm\u00b2\n40.000 mm"},
        {"polygon", PolygonArea, "", {{{0, 0, 0}}, {{3, 0, 0}}, {{0, 4, 0}}}, none, none, none,
         "6.000 mm\u00b2\n12.000 mm"},
        {"length", Distance, "21 mm", {}, {{5, 20, 20}}, {{15, 20, 20}}, none, "10 mm"},
        {"angle", Angle, "45\u00b0", {}, {{10, 0, 0}}, {{0, 10, 0}}, {{0, 0, 0}}, "90\u00b0"},
        {"text", Text, "21 mm", {}, {{5, 20, 20}}, {{15, 20, 20}}, none, "21 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the common record, then replaces the caption and all the points, so none of
        // its preset coordinates enters a measurement.
        AnnotationsData d = record(c.type, 0);
        d.text = QString::fromUtf8(c.stored);
        d.areaPoints = c.areaPoints;
        d.startPoint = c.start;
        d.endPoint = c.end;
        d.angularPoint = c.angular;
        const std::string shown = c.shown;
        // Checks the computed text itself first; the actors are then held to the same string,
        // which tells a wrong measurement from a label that was not updated.
        EXPECT_EQ(measurementText(d).toStdString(), shown);
        const auto prop2 = createAnnotationActor2D(nullptr, d);
        const auto prop3 = createAnnotationActor3D(nullptr, d);
        // Remains empty if no cast below matches, so an unexpected actor class fails the final
        // comparison instead of passing unnoticed.
        std::string drawn2;
        // The label sits behind a different accessor in each actor class, so the class is probed
        // by casts. For areas the 3D label is compared as well.
        if (auto* area = BaseAreaMeasurementActor::SafeDownCast(prop2)) {
            drawn2 = area->label()->GetInput();
            auto* area3 = BaseAreaMeasurementActor::SafeDownCast(prop3);
            ASSERT_NE(area3, nullptr);
            EXPECT_EQ(std::string(area3->label()->GetInput()), shown);
        } else if (auto* line = View2DDistanceMeasurementActor::SafeDownCast(prop2)) {
            drawn2 = line->upperLabel()->GetInput();
        } else if (auto* angle = View2DAngleMeasurementActor::SafeDownCast(prop2)) {
            drawn2 = angle->labelActor()->GetInput();
        } else if (auto* text = View2DTextActor::SafeDownCast(prop2)) {
            drawn2 = text->labelActor()->GetInput();
        }
        EXPECT_EQ(drawn2, shown);
    }
}

// Guards two costs that grow with the input: drawing a very long caption and appending many points
// to a path.
TEST(AnnotationActors, LongTextsAndPathsOfManyPointsAreBuiltWithoutHoldingUpTheWindow)
{
    AnnotationsData text = record(Text, 0);
    text.text = QString(100000, QLatin1Char('X'));
    text.textSize = 30;
    const auto text2 = createAnnotationActor2D(nullptr, text);
    const auto text3 = createAnnotationActor3D(nullptr, text);
    for (vtkProp* prop : {text2.Get(), text3.Get()}) {
        // The 2D and 3D text actors share this base class, so one loop covers both.
        auto* actor = ViewTextActor::SafeDownCast(prop);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->text().size(), 100000u) << "the annotation keeps its text";
        // The drawn label is cut to at most 600 bytes while the annotation itself keeps its
        // 100,000 characters, so the shortening must not be written back.
        EXPECT_LE(std::string(actor->labelActor()->GetInput()).size(), 600u);
    }

    // 200,000 points took minutes: the line was rebuilt after every point.
    AnnotationsData path = record(Path, 0);
    // Fills rows of 100 points: index 250 lands on (50, 2, 1) and the last index, 99999, on (99,
    // 999, 1).
    for (int i = 0; i < 100000; ++i)
        path.areaPoints.append(AnnotationsData::Point{{double(i % 100), double(i / 100), 1}});
    // The clock starts after the record is filled, so just the two builders are measured. A steady
    // clock is not disturbed by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    const auto path2 = createAnnotationActor2D(nullptr, path);
    const auto path3 = createAnnotationActor3D(nullptr, path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bound is loose enough for a slow machine, yet far below the minutes that rebuilding the
    // line after each point would take.
    EXPECT_LT(seconds, 10.0);
    auto* p2 = View2DPathActor::SafeDownCast(path2);
    auto* p3 = View3DPathActor::SafeDownCast(path3);
    ASSERT_NE(p2, nullptr);
    ASSERT_NE(p3, nullptr);
    // Speed must not come from dropping points: both actors have to hold the full count.
    EXPECT_EQ(p2->getPointCount(), 100000);
    ASSERT_EQ(p3->getPointCount(), 100000);
    // The last point's y is 99999 / 100 = 999 in integer division, which shows that the end of the
    // path arrived in its place.
    EXPECT_EQ(p3->getPoint(99999)[1], 999);
}

}  // namespace
