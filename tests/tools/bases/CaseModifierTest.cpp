// The case modifiers' node counter and their common walk with progress.
#include <gtest/gtest.h>

#include <QImage>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tasks/ThreadProgress.h"
#include "support/HeldDataset.h"
#include "tools/bases/CaseModifier.h"
#include "tools/bases/CaseRecordCounter.h"

namespace {

// Visits every node and records the progress it was given.
class WalkingModifier : public CaseModifier {
public:
    QStringList visited;
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resources) override
    {
        // The walk and its progress reports come from the base class; the visitor only notes the
        // keys in the order of the visit.
        walk(root, resources, [this](kernel::InformationTreeNode* n) { visited << QString::fromStdString(n->getKey()); });
    }
};

// Keeps each reported fraction, so the list's length tells how often progress was made and its
// ends tell where it began and stopped.
class RecordingProgress : public ThreadProgress {
public:
    QList<double> values;
    void update(double v) override { values << v; }
};

// Hangs the node under its parent and returns it, so that calls can be chained. With the default
// -2 no "DB_ID" is added, and the node keeps whatever its own constructor gave it.
kernel::InformationTreeNode* child(kernel::InformationTreeNode* parent, kernel::InformationTreeNode* node, int dbId = -2)
{
    parent->setChild(node);
    if (dbId != -2)
        node->setChild(new kernel::ITSLongAttribute("DB_ID"));
    // The cast is unchecked and relies on the entry being an ITSLongAttribute, the type added just
    // above.
    if (dbId != -2)
        static_cast<kernel::ITSLongAttribute*>(node->findByPath("DB_ID"))->getValue() = dbId;
    return node;
}

}  // namespace

TEST(CaseRecordCounter, CountsResourcesOfImageMaskAndMeshAndBareStatesAndLeaves)
{
    KRV_ResourceManager resources(nullptr, nullptr);
    vorl::test::HeldDataset volume(vorl::test::volume<unsigned char>(2, 2, 2));
    auto* image = new KRV_ResourceImage("/d/img1.mhd", volume.get());
    auto* mask = new KRV_ResourceMask("/d/mask1.mhd", volume.get());
    vtkNew<vtkPolyData> poly;
    auto* mesh = new KRV_ResourceMesh("/d/mesh1.vtk", poly);
    // The list's type is spelled out because three different pointer types have no common one to
    // deduce.
    for (KRV_Resource* r : std::initializer_list<KRV_Resource*>{image, mask, mesh})
        resources.addResource(r);
    KRV_Resource* thumbnail = resources.addThumbnailResource(QImage(4, 4, QImage::Format_RGB32));
    KRV_Resource* picture = resources.addPictureResource(QImage(4, 4, QImage::Format_RGB32));
    // The ids of both are read below, so a null must end the test here.
    ASSERT_TRUE(thumbnail && picture);

    kernel::InformationTreeNode root("root");
    auto* group = child(&root, new kernel::InformationTreeNode("group"));
    child(group, new kernel::InformationTreeNode("a_image"), image->id());         // counted
    child(group, new kernel::InformationTreeNode("b_mask"), mask->id());           // counted
    child(group, new kernel::InformationTreeNode("c_mesh"), mesh->id());           // counted
    child(group, new kernel::InformationTreeNode("d_thumb"), thumbnail->id());     // no
    child(group, new kernel::InformationTreeNode("e_picture"), picture->id());     // no
    // No resource has this id, so the node names nothing that could be counted.
    child(group, new kernel::InformationTreeNode("f_nowhere"), 4242);              // no
    child(group, new kernel::CRViewportState("g_state"));                           // counted
    // A new leaf carries the kernel's default "DB_ID": a bare one has it removed.
    child(group, new kernel::CRAnnotationLeaf("h_leaf"))->deleteChild("DB_ID");      // counted
    child(group, new kernel::CRAnnotationLeaf("i_leafWithId"), 4243);               // no
    child(group, new kernel::CRViewportState("j_stateWithId"), mask->id());        // counted (mask)
    // A "DB_ID" of another type names nothing and is left as it is.
    auto* odd = child(group, new kernel::InformationTreeNode("k_textId"));
    odd->setChild(new kernel::ITStringAttribute("DB_ID"));

    // The expected six are the image, the mask, the mesh, the bare state, the bare leaf, and
    // j_stateWithId, which counts through the mask it names. The mask is therefore counted twice,
    // once for each node that refers to it.
    CaseRecordCounter counter(&resources);
    root.traverse(counter, true);
    EXPECT_EQ(counter.count(), 6);
    // Looking for a number under "DB_ID" must not have replaced the text attribute with one of
    // another type.
    EXPECT_TRUE(dynamic_cast<kernel::ITStringAttribute*>(odd->findByPath("DB_ID")));
    // Without a resource manager no id can be resolved, which leaves the bare state and the bare
    // leaf.
    CaseRecordCounter without(nullptr);
    root.traverse(without, true);
    EXPECT_EQ(without.count(), 2);

    WalkingModifier modifier;
    RecordingProgress progress;
    // Has to come before apply, since the walk counts and reports only if it has a progress.
    modifier.setProgress(&progress);
    modifier.apply(&root, &resources);
    // The visitor gets uncounted nodes too, such as the group and the one with the unknown id;
    // counting matters only for the progress.
    for (const char* key : {"group", "a_image", "f_nowhere", "h_leaf", "k_textId"})
        EXPECT_TRUE(modifier.visited.contains(key)) << key;
    // One report for each counted node, as a share of the total: the first is 1/6 and the sixth is
    // 1.
    ASSERT_EQ(progress.values.size(), 6);
    EXPECT_DOUBLE_EQ(progress.values.first(), 1.0 / 6);
    EXPECT_DOUBLE_EQ(progress.values.last(), 1.0);
    // This modifier sets no result and removes no mask, so the base class answers with its empty
    // defaults.
    EXPECT_EQ(modifier.getResultDataset(), nullptr);
    EXPECT_TRUE(modifier.removedMaskIds.isEmpty());
}

TEST(CaseModifier, EmptyRecordAndNoProgress)
{
    kernel::InformationTreeNode root("root");
    child(&root, new kernel::InformationTreeNode("plain"));
    CaseRecordCounter counter(nullptr);
    root.traverse(counter, true);
    EXPECT_EQ(counter.count(), 0);

    WalkingModifier modifier;
    RecordingProgress progress;
    modifier.setProgress(&progress);
    modifier.apply(&root, nullptr);
    // The root is only the starting point and is not handed to the visitor itself.
    EXPECT_EQ(modifier.visited, QStringList{"plain"});
    EXPECT_TRUE(progress.values.isEmpty());  // nothing counted, total taken as 1

    // Without a progress nothing is counted or reported.
    WalkingModifier quiet;
    quiet.apply(&root, nullptr);
    // A null root ends the call without a visit, so the size below is still the 1 from the call
    // before.
    quiet.apply(nullptr, nullptr);
    EXPECT_EQ(quiet.visited.size(), 1);
}
