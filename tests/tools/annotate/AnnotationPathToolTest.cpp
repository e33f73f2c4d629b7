#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "AnnotateTestSupport.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "tools/annotate/AnnotationPathTool.h"

using namespace annotatetest;

namespace {

kernel::CRAnnotationLeaf* storedPath(int n, const char* type = "Path")
{
    kernel::CRAnnotationLeaf* l = leaf(type, {{0, 0, 0}}, {{0, 0, 0}});
    auto* list = l->getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
    for (int i = 0; i < n; ++i) {
        auto* point = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
        point->setValue({{double(i), 2.0 * i, 1.0}});
        EXPECT_TRUE(list->getEntries()->setChild(point));
    }
    return l;
}

TEST(AnnotationPath, PlacingFinishingEditingAndReopeningFollowTheMouseRules)
{
    AnnotationPathTool tool;
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* count = child<QLabel>(*widget, "labelVertexCountValue");
    auto* apply = child<QPushButton>(*widget, "pushButtonApply");
    const P a{{1, 1, 1}}, b{{5, 1, 1}}, c{{9, 9, 1}}, d{{7, 7, 1}}, f{{20, 1, 1}}, g{{30, 1, 1}};
    const auto pts = [&] { return tool.shownPoints(); };

    EXPECT_FALSE(tool.press(nullptr, false, -1));  // over nothing
    ASSERT_TRUE(tool.press(a.data(), false, -1));
    EXPECT_EQ(count->text(), "1");
    EXPECT_EQ(pts().size(), 2);  // the start and its floating copy
    EXPECT_EQ(tool.getCurrentIndex(), 1);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(tool.press(a.data(), true, -1));  // finishing needs two fixed vertices
    EXPECT_TRUE(tool.move(b.data()));
    EXPECT_EQ(pts()[1], b);
    ASSERT_TRUE(tool.press(b.data(), false, -1));
    EXPECT_EQ(count->text(), "2");
    EXPECT_TRUE(apply->isEnabled());
    ASSERT_TRUE(tool.press(c.data(), true, -1));  // Ctrl+Shift: drop the floating vertex, finish
    EXPECT_TRUE(tool.isPlacementFinished());
    EXPECT_EQ(pts(), (QVector<P>{a, b}));
    EXPECT_EQ(tool.getCurrentIndex(), -1);

    // Deleting is refused at two vertices; the count is reported again.
    QSignalSpy counts(&tool, &AnnotationPathTool::verticeCountChanged);
    EXPECT_TRUE(tool.press(a.data(), true, 0));
    EXPECT_EQ(pts().size(), 2);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0][0].toInt(), 2);
    EXPECT_FALSE(tool.press(a.data(), true, -1));  // on no vertex

    // Dragging vertex 1: grab, move, release; a later move changes nothing.
    ASSERT_TRUE(tool.press(c.data(), false, 1));
    tool.move(d.data());
    tool.release();
    EXPECT_EQ(pts(), (QVector<P>{a, d}));
    EXPECT_FALSE(tool.move(c.data()));
    EXPECT_EQ(pts(), (QVector<P>{a, d}));

    // A click beside the finished path reopens it with a new floating end;
    // the next click fixes it where it is pressed.
    ASSERT_TRUE(tool.press(f.data(), false, -1));
    EXPECT_FALSE(tool.isPlacementFinished());
    EXPECT_EQ(tool.vertexCount(), 2);
    EXPECT_EQ(pts(), (QVector<P>{a, d, f}));
    ASSERT_TRUE(tool.press(g.data(), false, -1));
    EXPECT_EQ(tool.vertexCount(), 3);

    // Applying while placing keeps the three fixed vertices and leaves the
    // path as it was.
    const AnnotationsData r = onlyRecord(tool);
    EXPECT_EQ(r.type, Path);
    EXPECT_EQ(r.areaPoints, (QVector<P>{a, d, g}));
    EXPECT_EQ(r.name, "Path");
    EXPECT_FALSE(r.nameFromText);
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_EQ(r.viewports, (std::array<bool, 4>{{true, true, true, true}}));
    EXPECT_EQ(pts().size(), 4);
    EXPECT_EQ(onlyRecord(tool).areaPoints.size(), 3);

    // After finishing, deleting the middle of three vertices works.
    ASSERT_TRUE(tool.press(g.data(), true, -1));
    ASSERT_TRUE(tool.press(d.data(), true, 1));
    EXPECT_EQ(pts(), (QVector<P>{a, g}));
}

TEST(AnnotationPath, StoredPathOfNVerticesReloadsAsNAndCanBeExtended)
{
    for (int n : {1, 3, 10000}) {
        AnnotationPathTool tool;
        std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
        std::unique_ptr<kernel::CRAnnotationLeaf> stored(storedPath(n));
        tool.setInputAnnotation(stored.get());
        EXPECT_EQ(tool.vertexCount(), n);
        EXPECT_EQ(child<QLabel>(*widget, "labelVertexCountValue")->text(), QString::number(n));
        EXPECT_EQ(tool.shownPoints().size(), n + 1);
        EXPECT_EQ(tool.getCurrentIndex(), n);
        if (n == 1) {
            EXPECT_TRUE(tool.results().isEmpty());  // one vertex is no path yet
            continue;
        }
        // Finishing at once stores the same vertices again.
        const double beside[3] = {-1, -1, -1};
        ASSERT_TRUE(tool.press(beside, true, -1));
        const AnnotationsData r = onlyRecord(tool);
        ASSERT_EQ(r.areaPoints.size(), n);
        EXPECT_EQ(r.areaPoints[n - 1], (P{{double(n - 1), 2.0 * (n - 1), 1.0}}));
    }
    AnnotationPathTool tool;
    std::unique_ptr<kernel::CRAnnotationLeaf> empty(storedPath(0));
    std::unique_ptr<kernel::CRAnnotationLeaf> distance(storedPath(3, "Distance"));
    tool.setInputAnnotation(empty.get());
    tool.setInputAnnotation(distance.get());
    EXPECT_FALSE(tool.hasPreview());
    EXPECT_EQ(tool.vertexCount(), 0);
}

}  // namespace
