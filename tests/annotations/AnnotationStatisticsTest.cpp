// Measured values of the annotations below a group, against numpy.
#include "annotations/AnnotationGeometry.h"
#include "annotations/AnnotationStatisticsTable.h"
#include "annotations/AnnotationsData.h"

#include "NumpyOracle.h"

#include "kernel/CRAnnotationLeaf.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <random>

namespace {

using kernel::CRAnnotation;
using kernel::CRAnnotationLeaf;
using P = AnnotationsData::Point;

// The type word goes unchanged into the leaf's "AnnotationType" and into the JSON for numpy, so
// both sides must know the same spelling. The vector may hold fewer points than the kind needs;
// the degenerate cases depend on that.
struct Spec {
    const char* type;
    QVector<P> points;  // start, vertex, end for angles and distances; area points otherwise
};

void addEntry(kernel::CRAnnotation* group, kernel::CRAnnotation* element)
{
    group->getChild<kernel::ITList<kernel::CRTreeElement>>("TreeElementList")->getEntries()->addChild(element);
}

// The kind decides where the points are stored: four kinds fill the fixed start, vertex and end
// attributes, while the others, "Text" and "Image" included, fill the area point list.
CRAnnotationLeaf* leaf(const Spec& spec)
{
    // Unnamed: the list names each entry anew.
    auto* leaf = new CRAnnotationLeaf();
    leaf->getChild<kernel::ITStringAttribute>("AnnotationType")->setValue(spec.type);
    const QString type = spec.type;
    if (type == "Distance" || type == "Angle" || type == "Point" || type == "Arrow") {
        // QVector::value returns a default-constructed point past the end, so a spec without
        // points, such as the "Arrow" below, needs no special case.
        leaf->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->setValue(spec.points.value(0));
        leaf->getChild<kernel::ITVec3dAttribute>("AnnotationAngle")->setValue(spec.points.value(1));
        leaf->getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue(spec.points.value(2));
    } else {
        auto* list = leaf->getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
        for (int i = 0; i < spec.points.size(); ++i) {
            // The index in the name gives the points of one leaf distinct names, "Point0",
            // "Point1" and so on, in the order of the outline.
            auto* p = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
            p->setValue(spec.points[i]);
            list->getEntries()->setChild(p);
        }
    }
    return leaf;
}

// Reads a list of shapes from stdin and prints one number per shape in the same order. Coordinates
// arrive flat, so reshape(-1, 3) turns them back into rows, and an empty list into zero rows. A
// type without a branch appends nothing, which shortens the answer and trips the size check in the
// test.
const char* const numpyValues = R"(
import json, sys
import numpy as np
out = []
for s in json.load(sys.stdin):
    t, p = s['type'], np.array(s['points'], dtype=float).reshape(-1, 3)
    if t == 'Distance':
        out.append(float(np.linalg.norm(p[2] - p[0])))
    elif t == 'Path':
        out.append(float(np.linalg.norm(np.diff(p, axis=0), axis=1).sum()) if len(p) > 1 else 0.0)
    elif t == 'Angle':
        a, b = p[0] - p[1], p[2] - p[1]
        c = np.dot(a, b) / (np.linalg.norm(a) * np.linalg.norm(b))
        out.append(float(np.degrees(np.arccos(np.clip(c, -1, 1)))))
    elif t in ('EllipseArea', 'RectangleArea'):
        d1, d2 = np.linalg.norm(p[0] - p[1]), np.linalg.norm(p[2] - p[3])
        out.append(float(np.pi * d1 * d2 / 4 if t == 'EllipseArea' else d1 * d2))
    elif t == 'PolygonArea':
        # Shoelace area in the polygon's own plane (the normal by SVD).
        c = p.mean(axis=0)
        n = np.linalg.svd(p - c)[2][2]
        out.append(float(abs(np.dot(n, np.cross(p, np.roll(p, -1, axis=0)).sum(axis=0))) / 2))
print(json.dumps(out))
)";

TEST(AnnotationStatistics, ValuesEqualNumpysOnATableOfLeavesTakenBreadthFirst)
{
    ANNOTATIONS_REQUIRE_NUMPY();
    // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-50, 50);
    auto rnd = [&] { return P{{u(random), u(random), u(random)}}; };
    // A tilted plane for the polygon.
    auto onPlane = [&](double s, double t) { return P{{s, t, 0.3 * s - 0.2 * t + 4}}; };
    const P v = rnd();
    const P dir = rnd();
    // The order of these tables matters: the fixed checks at the end address leaves by index.
    // These five take 0 to 4, the inner ones 5 to 11 and the deepest 12 to 14.
    const QVector<Spec> top = {
        {"Distance", {{{0, 0, 0}}, {{0, 0, 0}}, {{3, 4, 0}}}},
        {"Distance", {rnd(), rnd(), rnd()}},
        {"Path", {rnd(), rnd(), rnd(), rnd()}},
        {"Path", {rnd()}},
        {"Point", {rnd(), rnd(), rnd()}},
    };
    // Rectangles and ellipses are given as two point pairs, not as corners. The rectangle's pairs
    // are 4 and 3 long, giving 12; the ellipse's are 2 and 4 long, giving pi * 2 * 4 / 4 = 2 pi.
    const QVector<Spec> inner = {
        {"Angle", {{{1, 0, 0}}, {{0, 0, 0}}, {{0, 1, 0}}}},
        {"Angle", {rnd(), rnd(), rnd()}},
        // A straight angle: the legs point exactly away from each other.
        {"Angle", {P{{v[0] + dir[0], v[1] + dir[1], v[2] + dir[2]}}, v, P{{v[0] - 3 * dir[0], v[1] - 3 * dir[1], v[2] - 3 * dir[2]}}}},
        {"RectangleArea", {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 3, 0}}, {{4, 0, 0}}}},
        {"EllipseArea", {{{0, 0, 0}}, {{2, 0, 0}}, {{1, -2, 0}}, {{1, 2, 0}}}},
        {"PolygonArea", {onPlane(0, 0), onPlane(10, 0), onPlane(12, 7), onPlane(3, 9), onPlane(-2, 4)}},
        {"Text", {rnd()}},
    };
    const QVector<Spec> deepest = {{"EllipseArea", {rnd(), rnd(), rnd(), rnd()}}, {"Image", {}}, {"Arrow", {}}};

    CRAnnotation root("root");
    auto* sub = new CRAnnotation();
    auto* subsub = new CRAnnotation();
    // The sub-group comes first in the list; its leaves still come after the
    // group's own.
    addEntry(&root, sub);
    // Filled in the order top, inner, deepest, the same order in which the specs are joined below,
    // so leaves[i] was built from all[i].
    QVector<CRAnnotationLeaf*> leaves;
    for (const Spec& s : top) {
        leaves << leaf(s);
        addEntry(&root, leaves.back());
    }
    // Here too the group is added ahead of the leaves beside it, so a depth-first walk would meet
    // the deepest ellipse before the inner one.
    addEntry(sub, subsub);
    for (const Spec& s : inner) {
        leaves << leaf(s);
        addEntry(sub, leaves.back());
    }
    for (const Spec& s : deepest) {
        leaves << leaf(s);
        addEntry(subsub, leaves.back());
    }
    QVector<Spec> all = top + inner + deepest;

    QJsonArray input;
    // Maps a position in numpy's answer to an index in the joined specs. Index 4 is a "Point" and
    // is skipped, so measured[4] is 5.
    QVector<int> measured;
    for (int i = 0; i < all.size(); ++i) {
        const QString t = all[i].type;
        if (t == "Point" || t == "Text" || t == "Image" || t == "Arrow")
            continue;
        measured << i;
        QJsonArray points;
        for (const P& p : all[i].points)
            points << p[0] << p[1] << p[2];
        input << QJsonObject{{"type", t}, {"points", points}};
    }
    const QJsonArray expected = annotationstest::runPython(numpyValues, QJsonDocument(input)).array();
    // Must stop the test on a mismatch, because the loop below reads expected[k] for each measured
    // index.
    ASSERT_EQ(expected.size(), measured.size());

    const AnnotationStatisticsTable table(&root);
    // Together with the lookups in the loop, the equal count shows that leaves without a
    // measurement got no value.
    EXPECT_EQ(table.valueByAnnotation.size(), measured.size());
    QMap<int, int> seenPerType;
    for (int k = 0; k < measured.size(); ++k) {
        CRAnnotationLeaf* l = leaves[measured[k]];
        const AnnotationType type = annotationTypeFromString(all[measured[k]].type);
        SCOPED_TRACE(all[measured[k]].type);
        // Checked before the value is read: the one-point path is expected to be 0, which a
        // default returned for a missing key would match.
        ASSERT_TRUE(table.valueByAnnotation.contains(l));
        // The tolerance is absolute up to 1 and relative above it: an area of 5000 may differ by
        // 5e-6.
        EXPECT_NEAR(table.valueByAnnotation[l], expected[k].toDouble(), 1e-9 * std::max(1.0, expected[k].toDouble()));
        EXPECT_EQ(table.typeByAnnotation[l], type);
        // Per kind, values and leaves are in breadth-first order.
        const int position = seenPerType[type]++;
        // The position counts earlier leaves of the same kind. The inner ellipse (leaf 9) is
        // expected at 0 and the deepest (leaf 12) at 1.
        EXPECT_EQ(table.annotationsByType[type].value(position), l);
        EXPECT_EQ(table.valuesByType[type].value(position), table.valueByAnnotation[l]);
    }
    EXPECT_EQ(table.valueByAnnotation[leaves[0]], 5.0);
    EXPECT_NEAR(table.valueByAnnotation[leaves[5]], 90.0, 1e-12);
    // Near -1 the arccosine is steep: a rounding error of about 1e-16 in the cosine moves the
    // angle by nearly 1e-6 degrees, hence a wider tolerance than for the right angle.
    EXPECT_NEAR(table.valueByAnnotation[leaves[7]], 180.0, 1e-6);
    EXPECT_EQ(table.valueByAnnotation[leaves[8]], 12.0);
    EXPECT_NEAR(table.valueByAnnotation[leaves[9]], 2 * M_PI, 1e-12);
    EXPECT_EQ(table.unitByType.value(Distance), QStringLiteral("mm"));
    EXPECT_EQ(table.unitByType.value(Path), QStringLiteral("mm"));
    EXPECT_EQ(table.unitByType.value(Angle), QStringLiteral("°"));
    EXPECT_EQ(table.unitByType.value(PolygonArea), QStringLiteral("mm²"));
    for (AnnotationType t : {Point, Text, Image, Arrow})
        EXPECT_FALSE(table.valuesByType.contains(t) || table.unitByType.contains(t) || table.annotationsByType.contains(t));
}

TEST(AnnotationStatistics, DegenerateShapesCountZeroButAreRecorded)
{
    struct Case {
        Spec spec;
        double value;
    };
    // The angle with a zero leg would divide by zero in the cosine formula, and the ellipse lacks
    // its fourth point. The second angle is different: its legs coincide, so 0 is its true value.
    const Case cases[] = {
        {{"Angle", {{{0, 0, 0}}, {{0, 0, 0}}, {{1, 0, 0}}}}, 0.0},          // a leg of length 0
        {{"Angle", {{{1, 0, 0}}, {{0, 0, 0}}, {{1, 0, 0}}}}, 0.0},          // start on end
        {{"EllipseArea", {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}}, 0.0},    // three points
        {{"PolygonArea", {{{0, 0, 0}}, {{1, 0, 0}}}}, 0.0},
        {{"Path", {}}, 0.0},
    };
    for (const Case& c : cases) {
        CRAnnotation root("root");
        auto* l = leaf(c.spec);
        addEntry(&root, l);
        const AnnotationStatisticsTable table(&root);
        // Being recorded is half of what is tested; a missing leaf must not pass as a zero.
        ASSERT_TRUE(table.valueByAnnotation.contains(l)) << c.spec.type;
        EXPECT_EQ(table.valueByAnnotation[l], c.value) << c.spec.type;
    }
    // A null group is accepted and gives an empty table.
    const AnnotationStatisticsTable none(nullptr);
    EXPECT_TRUE(none.valuesByType.isEmpty() && none.valueByAnnotation.isEmpty());
}

TEST(AnnotationStatistics, AreaKindsMergeIntoAnyArea)
{
    const Spec ellipse{"EllipseArea", {{{0, 0, 0}}, {{2, 0, 0}}, {{1, -2, 0}}, {{1, 2, 0}}}};
    const Spec polygon{"PolygonArea", {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}};
    // Runs both modes on a fresh tree and table, since merging changes the table in place.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        CRAnnotation root("root");
        QVector<CRAnnotationLeaf*> leaves = {leaf(ellipse), leaf(polygon), leaf(polygon)};
        for (auto* l : leaves)
            addEntry(&root, l);
        AnnotationStatisticsTable table(&root);
        table.mergeAreaTypes(keep);
        // The lists compare exactly. That works for 2 pi because the axis lengths 2 and 4 and the
        // divisor 4 are powers of two and add no rounding.
        EXPECT_EQ(table.valuesByType.value(AnyArea), (QList<double>{2 * M_PI, 0.5, 0.5}));
        EXPECT_EQ(table.annotationsByType.value(AnyArea), (QList<CRAnnotationLeaf*>{leaves[0], leaves[1], leaves[2]}));
        EXPECT_EQ(table.unitByType.value(AnyArea), areaUnitText());
        EXPECT_EQ(table.valuesByType.contains(EllipseArea), keep);
        EXPECT_EQ(table.valuesByType.contains(PolygonArea), keep);
        EXPECT_EQ(table.unitByType.contains(PolygonArea), keep);
        // There is no rectangle in the tree, yet its key is expected when the kinds are kept, so a
        // merge that keeps them leaves an entry for a kind without leaves.
        EXPECT_EQ(table.valuesByType.contains(RectangleArea), keep);
        EXPECT_EQ(table.annotationsByType.contains(RectangleArea), keep);
        // With the kinds kept, a leaf retains its own type although its value is also listed under
        // the merged kind; otherwise its type becomes the merged one.
        for (auto* l : leaves)
            EXPECT_EQ(table.typeByAnnotation.value(l), keep ? (l == leaves[0] ? EllipseArea : PolygonArea) : AnyArea);
    }
}

}  // namespace
