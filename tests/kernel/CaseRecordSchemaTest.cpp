// Default children, type names and text forms of the case record node classes.

#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRApplicationSpec.h"
#include "kernel/CRDataElement.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRFeatureSpec.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRStudyData.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/Translateable.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kernel {
namespace {

// "key:TypeName" per child in key order; a transient child ends with "!".
std::vector<std::string> childSignature(InformationTreeNode& node)
{
    std::vector<std::string> result;
    for (const std::string& key : node.getKeys()) {
        InformationTreeAttribute* child = node.findByPath(key);
        // A transient DB_ID child, for example, becomes "DB_ID:ITSLongAttribute!", so a change of
        // the transient flag alone already makes a comparison fail.
        result.push_back(key + ":" + child->getTypeName() + (child->isTransient() ? "!" : ""));
    }
    return result;
}

// Texts of the children whose value is not the cleared value of their kind.
std::map<std::string, std::string> nonClearedValues(InformationTreeNode& node)
{
    // Only direct children are examined, and the result is keyed by child name, so an expected map
    // lists just the defaults that differ from a cleared value.
    std::map<std::string, std::string> result;
    for (const std::string& key : node.getKeys()) {
        InformationTreeAttribute* child = node.findByPath(key);
        // Kind 0 is a node with children of its own, which has no single value to compare. Values
        // inside nested nodes are therefore not reported: the DB_ID of "AnnotationTexture" does
        // not show up for PRAnnotation and is checked in a separate test.
        if (child->kind() == 0)
            continue;
        const std::string text = child->toString();
        // A cleared value is recognised by its text alone: empty, a single zero, or two, three,
        // four or sixteen zeros for the vector kinds. The text "-1" of DB_ID matches none of these
        // and is reported. A new vector length would need its own zero text here, or its cleared
        // value would turn up as a difference.
        const bool cleared = text.empty() || text == "0" || text == "0 0 0 0"
            || text == "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" || text == "0 0 0" || text == "0 0";
        if (!cleared)
            result[key] = text;
    }
    return result;
}

// Expected signatures in the node's order: byte order of the keys.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    // The comparison must use the key without the type. In whole signatures the ':' takes part in
    // the order, and it sorts after digits: "GrayscaleRederer2D:..." would come before
    // "GrayscaleRederer:...", while the node lists the shorter key "GrayscaleRederer" first. The
    // same holds for "PlaneFree" and "PlaneFree2".
    const auto key = [](const std::string& signature) { return signature.substr(0, signature.find(':')); };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

// The children shared by the data element classes. Two of the three are transient, and DB_ID
// starts at -1, which is why each table row that uses this list also expects {"DB_ID", "-1"}.
const std::vector<std::string> kDataElement = {"Filename:ITStringAttribute", "BaseDir:ITStringAttribute!",
                                               "DB_ID:ITSLongAttribute!"};
// The children that tree elements have on top of the data element ones. The group and leaf rows
// for datasets and annotations combine both lists.
const std::vector<std::string> kTreeElement = {"TreeElementList:PRTreeElement_List", "Name:ITStringAttribute"};

// Merges partial child lists into one expected signature list. The parts may come in any order
// because the result is sorted, but they must not share a key: duplicates are kept, and a node
// lists a key once, so the comparison would fail.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return sorted(all);
}

// One row of the schema table: how to build a node of a class and what a freshly built one must
// look like. Adding a class to the table means adding one row, as the test loop treats all rows
// alike.
struct SchemaCase {
    // Compared with getTypeName and also used as the trace label, so a failure message names the
    // row it came from.
    const char* typeName;
    // Takes the node name as an argument so that the test can build the same class under different
    // names.
    std::function<std::unique_ptr<InformationTreeNode>(const std::string&)> make;
    // Has to be in key order with "!" after transient children, exactly as childSignature produces
    // it, because the vectors are compared element by element.
    std::vector<std::string> children;
    // Holds the direct value children whose default is not cleared. An empty map is a real
    // expectation: each direct value child must start cleared.
    std::map<std::string, std::string> nonCleared;
};

// Wraps the construction of T in a function with a common return type, so that different classes
// fit into one table. T must derive from InformationTreeNode and be constructible from a string;
// the unique_ptr<T> is converted to a pointer to the base on return.
template <class T>
std::function<std::unique_ptr<InformationTreeNode>(const std::string&)> maker()
{
    return [](const std::string& name) { return std::make_unique<T>(name); };
}

// The text of a 4 by 4 identity matrix: sixteen values with a 1 at positions 0, 5, 10 and 15. It
// has to match the attribute's text form exactly, with single spaces and no decimals.
const std::string kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// Builds the whole table of expectations. Lists that more than one class shares are put together
// first, then each row combines them with the children of its own class.
std::vector<SchemaCase> schemaCases()
{
    // The order here does not matter, since the list passes through join, which sorts it together
    // with the data element children.
    std::vector<std::string> snapshotOwn = {
        "Viewportsplitting:ITSLongAttribute", "FocussedViewport:ITSLongAttribute",
        "SnapshotName:ITStringAttribute", "SnapshotCategory:ITStringAttribute",
        "ViewportState 0:PRViewportState", "ViewportState 1:PRViewportState", "ViewportState 2:PRViewportState",
        "ViewportState 3:PRViewportState", "StructureAppearances:PRStructureAppearance_List",
        "AnnotationAppearances:PRAnnotationAppearance_List"};
    // All of these are boolean children. The spellings, "VolumeRederer" and "WindowLevelinOption"
    // included, are compared byte for byte with the node's keys, so they can only change together
    // with them. Just two of the flags start as true, "GrayscaleRederer2D" and
    // "MeshVolumeRenderer", as the PRSnapshot row states.
    for (const char* flag :
         {"Annotations", "BoundingBoxes", "ClippingPlanes", "Crosshair", "OrientationWidgetEnabled", "PlaneAxial",
          "PlaneCoronal", "PlaneSagittal", "PlaneFree", "PlaneFree2", "VolumeRederer", "GrayscaleRederer2D",
          "GrayscaleRederer", "MaterialRederer", "MaskVolumeRenderer", "MaskVolumeRenderer2D", "MeshVolumeRenderer",
          "AnnotationRenderer2D", "AnnotationRenderer3D", "CoordinateSystem", "WindowLevelinOption", "BonesOption",
          "SkinsOption", "SoftTissueOption", "VesselOption"})
        snapshotOwn.push_back(std::string(flag) + ":ITBoolAttribute");

    // Thirteen children here and nine points from the loop below give 22, the number that the test
    // of nested nodes expects for each viewport state.
    std::vector<std::string> viewport = {
        "ViewportMode:ITUIntAttribute", "ColorWindow:ITDoubleAttribute", "ColorLevel:ITDoubleAttribute",
        "ViewMode:ITUIntAttribute", "Slice:ITUIntAttribute", "Zoom:ITDoubleAttribute", "ZoomFactor:ITDoubleAttribute",
        "ViewAngle:ITDoubleAttribute", "NearPlane:ITDoubleAttribute", "FarPlane:ITDoubleAttribute",
        "ClippingPlaneTransform:ITVec16dAttribute", "View3DPlanesWindow:ITVec4dAttribute",
        "View3DPlanesLevel:ITVec4dAttribute"};
    for (const char* point : {"CamPos", "LookAt", "Up", "PlaneFreeCenter", "PlaneFreePoint1", "PlaneFreePoint2",
                              "PlaneFree2Center", "PlaneFree2Point1", "PlaneFree2Point2"})
        viewport.push_back(std::string(point) + ":ITVec3dAttribute");

    // Shared by the mesh and the structure appearance. Both rows therefore expect a TextureScale
    // of 1 and an identity WorldMatrix, the two defaults in this list that are not cleared.
    const std::vector<std::string> meshTexture = {
        "TextureMethod:ITUIntAttribute", "NormalMapMethod:ITUIntAttribute", "TextureFileHash:ITStringAttribute",
        "NormalMapFileHash:ITStringAttribute", "TextureScale:ITDoubleAttribute", "WorldMatrix:ITVec16dAttribute"};

    // Rows with one child, or with children already written in key order, give the list directly;
    // the others go through sorted or join. The type name is not always the class name with
    // another prefix: CRDataset is "PRDatasetGroup", while CRDatasetLeaf is "PRDataset".
    return {
        {"PRDataElement", maker<CRDataElement>(), sorted(kDataElement), {{"DB_ID", "-1"}}},
        {"PRTreeElement", maker<CRTreeElement>(), join({kDataElement, kTreeElement}), {{"DB_ID", "-1"}}},
        {"PRDatasetGroup", maker<CRDataset>(), join({kDataElement, kTreeElement}), {{"DB_ID", "-1"}}},
        {"PRDataset", maker<CRDatasetLeaf>(),
         join({kDataElement, kTreeElement,
               {"Color:ITVec4iAttribute", "Transparency:ITUIntAttribute", "Visibility:ITBoolAttribute",
                "DatasetSize:ITStringAttribute!", "DatasetType:ITStringAttribute!"}}),
         {{"DB_ID", "-1"}}},
        {"PRDescriptionImage", maker<CRDescriptionImage>(), join({kDataElement, {"Name:ITStringAttribute"}}),
         {{"DB_ID", "-1"}}},
        {"PRDescriptionImageDatabase", maker<CRDescriptionImageDatabase>(),
         {"DescriptionImageList:PRDescriptionImage_List"}, {}},
        {"PRTranslateable", maker<Translateable>(), {"Descriptions:PRTranslatedDescription_List"}, {}},
        {"PRShortDescription", maker<CRShortDescription>(), {"Descriptions:PRTranslatedDescription_List"}, {}},
        {"PRDetailedDescription", maker<CRDetailedDescription>(), {"Descriptions:PRTranslatedDescription_List"}, {}},
        {"PRTranslatedDescription", maker<CRTranslatedDescription>(),
         sorted({"LanguageTag:ITStringAttribute", "Description:ITStringAttribute"}), {}},
        {"PRProjectData", maker<CRProjectData>(),
         sorted({"ProjectName:ITStringAttribute", "ProjectDate:ITDateAttribute", "ProjectTime:ITUTCTimeAttribute",
                 "ProjectAuthor:ITStringAttribute", "ProjectOrganisation:ITStringAttribute",
                 "ProjectDescription:PRDetailedDescription", "ProjectAbstract:PRShortDescription"}),
         {}},
        {"PRStudyData", maker<CRStudyData>(), {}, {}},
        {"PRSegmentedStructure", maker<CRSegmentedStructure>(),
         sorted({"Descriptions:PRTranslatedDescription_List", "Id:ITStringAttribute", "Name:ITStringAttribute",
                 "ParentID:ITStringAttribute", "StructureGroup:ITStringAttribute", "Structure:ITStringAttribute",
                 "Side:ITStringAttribute", "Rating:ITUIntAttribute", "Date:ITUTCTimeAttribute",
                 "Masks:PRSegmentationMask_List", "Meshes:PRSegmentationMesh_List", "Comment:ITStringAttribute",
                 "Color:ITVec4iAttribute", "Clipping:ITStringAttribute", "Transparency:ITStringAttribute",
                 "Visibility:ITStringAttribute", "OriginalDataType:ITStringAttribute",
                 "OriginalStructureSize:ITDoubleAttribute", "SourceStructId:ITStringAttribute",
                 "DestinationStructId:ITStringAttribute", "Wireframe:ITBoolAttribute"}),
         {}},
        {"PRSegmentationMask", maker<CRSegmentationMask>(), sorted(kDataElement), {{"DB_ID", "-1"}}},
        {"PRSegmentationMesh", maker<CRSegmentationMesh>(), join({kDataElement, meshTexture}),
         {{"DB_ID", "-1"}, {"TextureScale", "1"}, {"WorldMatrix", kIdentity}}},
        {"PRSegmentedStructureGroup", maker<CRSegmentedStructureGroup>(),
         sorted({"Id:ITStringAttribute", "Name:ITStringAttribute",
                 "StructureGroups:PRSegmentedStructureGroup_List", "Structures:PRSegmentedStructure_List"}),
         {}},
        {"PRHierarchies", maker<CRHierarchies>(),
         {"Masks:PRSegmentedStructureGroup", "Meshes:PRSegmentedStructureGroup"}, {}},
        {"PRMaterial", maker<CRMaterial>(),
         sorted({"Name:ITStringAttribute", "Color:ITVec4iAttribute", "Opacity:ITDoubleAttribute",
                 "Visibility:ITBoolAttribute", "Min:ITDoubleAttribute", "Max:ITDoubleAttribute",
                 "OpacityControlPoints:ITVec2fAttribute_List", "ColorControlPoints:ITVec4dAttribute_List",
                 "TransferFunctionShape:ITUIntAttribute", "OriginMaterial:ITStringAttribute",
                 "OriginPresetIdentifier:ITStringAttribute"}),
         {}},
        {"PRMaterialGroup", maker<CRMaterialGroup>(),
         sorted({"Name:ITStringAttribute", "Opacity:ITDoubleAttribute", "Visibility:ITBoolAttribute",
                 "Materials:PRMaterial_List", "MaterialGroups:PRMaterialGroup_List"}),
         {}},
        {"PRTexture", maker<CRTexture>(),
         join({kDataElement, {"Name:ITStringAttribute", "TimesOfUsage:ITUIntAttribute", "MD5Hash:ITStringAttribute"}}),
         {{"DB_ID", "-1"}}},
        {"PRTextureImageDatabase", maker<CRTextureImageDatabase>(), {"TextureImageList:PRTexture_List"}, {}},
        {"PRStructureAppearance", maker<CRStructureAppearance>(),
         join({meshTexture,
               {"Visibility:ITStringAttribute", "Color:ITVec4iAttribute", "Transparency:ITStringAttribute",
                "ReferringStructure:ITStringAttribute", "Clipping:ITStringAttribute", "Wireframe:ITBoolAttribute"}}),
         {{"TextureScale", "1"}, {"WorldMatrix", kIdentity}}},
        {"PRSnapshot_List", maker<CRSnapshotList>(),
         {"Entries:ITListDataContainer", "NextSnapshotId:ITUIntAttribute"}, {}},
        {"PRSnapshot", maker<CRSnapshot>(), join({kDataElement, snapshotOwn}),
         {{"DB_ID", "-1"}, {"GrayscaleRederer2D", "1"}, {"MeshVolumeRenderer", "1"}}},
        {"PRViewportState", maker<CRViewportState>(), sorted(viewport),
         {{"ZoomFactor", "1"}, {"ViewAngle", "30"}}},
        {"PRAnnotationAppearance", maker<CRAnnotationAppearance>(),
         sorted({"Visibility:ITBoolAttribute", "Color:ITVec4iAttribute", "Transparency:ITDoubleAttribute",
                 "ReferringStructure:ITStringAttribute"}),
         {}},
        {"PRAnnotationGroup", maker<CRAnnotation>(), join({kDataElement, kTreeElement}), {{"DB_ID", "-1"}}},
        {"PRAnnotation", maker<CRAnnotationLeaf>(),
         join({kDataElement, kTreeElement,
               {"AnnotationType:ITStringAttribute", "Color:ITVec4iAttribute", "Transparency:ITDoubleAttribute",
                "Visibility:ITBoolAttribute", "AnnotationStart:ITVec3dAttribute", "AnnotationAngle:ITVec3dAttribute",
                "AnnotationEnd:ITVec3dAttribute", "AnnotationLineType:ITStringAttribute",
                "AnnotationDisplayType:ITStringAttribute", "AnnotationText:ITStringAttribute",
                "AnnotationTextPosition:ITStringAttribute", "AnnotationImageTextPosition:ITStringAttribute",
                "AnnotationTextSize:ITSIntAttribute", "AnnotationPointSize:ITDoubleAttribute",
                "AnnotationViewports:ITVec4iAttribute", "Description:PRDetailedDescription",
                "AnnotationTransform:ITVec16dAttribute", "AnnotationAreaPoints:ITVec3dAttribute_List",
                "AnnotationTexture:PRTexture"}}),
         {{"DB_ID", "-1"},
          {"AnnotationLineType", "Default"},
          {"AnnotationDisplayType", "Default"},
          {"AnnotationTextPosition", "Default"},
          {"AnnotationImageTextPosition", "Default"},
          {"AnnotationTextSize", "12"},
          {"AnnotationPointSize", "3"}}},
    };
}

TEST(CaseRecordSchemaTest, EveryClassHasItsTypeNameDefaultChildrenAndValues)
{
    for (const SchemaCase& c : schemaCases()) {
        SCOPED_TRACE(c.typeName);
        // The empty name shows that a class does not put a default name in its place, and the
        // second one that a name with a space is kept unchanged.
        for (const std::string& name : {std::string(), std::string("some node")}) {
            std::unique_ptr<InformationTreeNode> node = c.make(name);
            EXPECT_EQ(node->getTypeName(), c.typeName);
            EXPECT_EQ(node->getAttributeName(), name);
            // The node itself must be saved even where some of its children, such as BaseDir, are
            // transient.
            EXPECT_FALSE(node->isTransient());
            EXPECT_EQ(childSignature(*node), c.children);
            // Runs on the same untouched node as the signature check, so the values seen are those
            // set by the constructor.
            EXPECT_EQ(nonClearedValues(*node), c.nonCleared);
        }
    }
}

// The schema table looks at direct children only. This test goes one level deeper, to show that
// nested nodes get their own defaults and are not just empty nodes with the right type name.
TEST(CaseRecordSchemaTest, NodeChildrenAreBuiltCompletely)
{
    CRSnapshot snapshot("Snapshot 0");
    for (int i = 0; i < 4; ++i) {
        // The cast checks the real class behind the key, and the fatal assertion after it keeps
        // the loop from using a null pointer.
        auto* state = dynamic_cast<CRViewportState*>(snapshot.findByPath("ViewportState " + std::to_string(i)));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getChildCount(), 22u);
        EXPECT_EQ(state->findByPath("ZoomFactor")->toString(), "1");
        EXPECT_EQ(state->findByPath("ViewAngle")->toString(), "30");
    }

    CRHierarchies hierarchies("Hierarchies");
    for (const char* group : {"Masks", "Meshes"}) {
        auto* root = dynamic_cast<CRSegmentedStructureGroup*>(hierarchies.findByPath(group));
        ASSERT_NE(root, nullptr);
        // The four children are Id, Name, StructureGroups and Structures, as in the table row for
        // the group.
        EXPECT_EQ(root->getChildCount(), 4u);
        // The "::" separates the steps of a path. Kind 0 shows that Entries is a container node
        // and not a value.
        EXPECT_EQ(root->findByPath("StructureGroups::Entries")->kind(), 0);
    }

    CRAnnotationLeaf annotation("a");
    // The texture is a data element inside the annotation, so it carries its own DB_ID with the
    // usual default of -1.
    EXPECT_EQ(annotation.findByPath("AnnotationTexture::DB_ID")->toString(), "-1");
    EXPECT_EQ(annotation.findByPath("Description")->getTypeName(), "PRDetailedDescription");
    // The single child is the "Descriptions" list, the same content that a description has when
    // built on its own.
    EXPECT_EQ(dynamic_cast<InformationTreeNode*>(annotation.findByPath("Description"))->getChildCount(), 1u);
}

TEST(CaseRecordSchemaTest, IsGroupTellsGroupsFromLeaves)
{
    EXPECT_TRUE(CRTreeElement().isGroup());
    EXPECT_TRUE(CRDataset().isGroup());
    EXPECT_FALSE(CRDatasetLeaf().isGroup());
    EXPECT_TRUE(CRAnnotation().isGroup());
    EXPECT_FALSE(CRAnnotationLeaf().isGroup());
    // Binding the temporary to a const reference keeps it alive to the end of the test. The call
    // through the base type must still reach the leaf's answer, so isGroup has to be virtual.
    const CRTreeElement& leafAsBase = CRAnnotationLeaf();
    EXPECT_FALSE(leafAsBase.isGroup());
}

TEST(CaseRecordSchemaTest, TextFormListsChildrenInKeyOrderWithTransientOnes)
{
    // BaseDir and DB_ID are transient, yet they appear here without any mark. The text form is
    // thus complete, and leaving out transient children is not its task.
    CRSegmentationMask mask("m1");
    EXPECT_EQ(mask.toString(),
              "<group name=\"m1\" type=\"PRSegmentationMask\">"
              "<attribute name=\"BaseDir\" type=\"ITStringAttribute\"></attribute>"
              "<attribute name=\"DB_ID\" type=\"ITSLongAttribute\">-1</attribute>"
              "<attribute name=\"Filename\" type=\"ITStringAttribute\"></attribute>"
              "</group>");

    // Nested nodes are written in full depth, and an empty list still shows its Entries container.
    // The outer group carries the node name, the inner ones their keys.
    CRShortDescription abstract("ProjectAbstract");
    EXPECT_EQ(abstract.serialize(),
              "<group name=\"ProjectAbstract\" type=\"PRShortDescription\">"
              "<group name=\"Descriptions\" type=\"PRTranslatedDescription_List\">"
              "<group name=\"Entries\" type=\"ITListDataContainer\"></group>"
              "</group></group>");
}

// The children of a dataset leaf come from several class levels. Calling createDefaultChildren on
// the leaf resets those that the leaf class adds itself and keeps the ones it shares with the tree
// and data element classes.
TEST(CaseRecordSchemaTest, CreateDefaultChildrenRenewsOnlyItsOwnLevel)
{
    CRDatasetLeaf leaf("d");
    // Filename and Name belong to the inherited levels, Visibility and DatasetSize to the leaf's
    // own. All four get a value that differs from the default, so that a reset can be told from a
    // value that was kept.
    leaf.getChild<ITStringAttribute>("Filename")->setValue("img1.mhd");
    leaf.getChild<ITStringAttribute>("Name")->setValue("CT");
    leaf.getChild<ITBoolAttribute>("Visibility")->setValue(true);
    leaf.getChild<ITStringAttribute>("DatasetSize")->setValue("512 x 512 x 100");
    leaf.findByPath("TreeElementList::Entries");

    leaf.createDefaultChildren(true);

    // Three data element children, two tree element children and five of the leaf make ten. The
    // count stays the same because renewed children take the place of the old ones.
    EXPECT_EQ(leaf.getChildCount(), 10u);
    EXPECT_EQ(leaf.findByPath("Filename")->toString(), "img1.mhd");
    EXPECT_EQ(leaf.findByPath("Name")->toString(), "CT");
    // False is written as "0", so the true set above is gone, and the transient DatasetSize has
    // been emptied as well.
    EXPECT_EQ(leaf.findByPath("Visibility")->toString(), "0");
    EXPECT_EQ(leaf.findByPath("DatasetSize")->toString(), "");
}

TEST(CaseRecordSchemaTest, FeatureSpecNameStartsAsTheNodeName)
{
    // The constructor argument serves twice, as the node name and as the first value of the "Name"
    // child. The temporary lives until the comparison is done, so the pointer from findByPath is
    // valid here.
    EXPECT_EQ(CRFeatureSpec("Stereo").findByPath("Name")->toString(), "Stereo");
    EXPECT_EQ(CRFeatureSpec().findByPath("Name")->toString(), "");
}

namespace {

// A clock that the test moves by hand.
boost::posix_time::ptime fakeNow(boost::gregorian::date(2024, 5, 6), boost::posix_time::hours(7));
// The clock is set as a pointer to a plain function, which cannot carry state, so the time it
// returns sits in a variable at namespace scope. The test moves that variable and does not put it
// back; its checks compare with fakeNow itself, not with a fixed hour.
boost::posix_time::ptime fakeClock()
{
    return fakeNow;
}

// Installs the fake clock for the lifetime of the object. The destructor takes it out again even
// when a fatal assertion leaves the test early, so tests that run later do not read the frozen
// time.
struct FakeClock {
    FakeClock() { ITUTCTimeAttribute::setClock(&fakeClock); }
    ~FakeClock() { ITUTCTimeAttribute::setClock(nullptr); }
};

}  // namespace

TEST(CaseRecordSchemaTest, ApplicationSpecStampsItsLastChangedTime)
{
    {
        // The system clock gives whole seconds.
        CRApplicationSpec real("Generator");
        // This block has to run before the FakeClock below is created, otherwise the stamp would
        // come from the fake and say nothing about the system clock.
        auto* stamp = real.getChild<ITUTCTimeAttribute>("LastChanged");
        ASSERT_NE(stamp, nullptr);
        // A time that was never set is a special value without a usable time of day, so it has to
        // be ruled out before the fraction is read.
        ASSERT_FALSE(stamp->getValue().is_special());
        EXPECT_EQ(stamp->getValue().time_of_day().fractional_seconds(), 0);
    }
    FakeClock clock;
    CRApplicationSpec first("Generator");
    auto* stamp = first.getChild<ITUTCTimeAttribute>("LastChanged");
    // The fake time stands still, so the stamp can be compared exactly instead of within a
    // tolerance.
    EXPECT_EQ(stamp->getValue(), fakeNow);

    // Only "LastChanged" tells the two identifications apart once the clock has
    // moved on.
    fakeNow += boost::posix_time::seconds(1);
    // The first stamp is one second behind the second one, and a full second is needed because
    // stamps hold whole seconds. Both nodes have the same name, so the texts can differ only in
    // the stamp.
    CRApplicationSpec second("Generator");
    EXPECT_NE(first.toString(), second.toString());
    // With the stamp copied over, equal texts prove that no other child depends on the time of
    // construction.
    second.getChild<ITUTCTimeAttribute>("LastChanged")->setValue(stamp->getValue());
    EXPECT_EQ(first.toString(), second.toString());

    // Every run of createDefaultChildren stamps anew.
    stamp->setValue(boost::posix_time::ptime(boost::gregorian::date(2001, 1, 1)));
    first.createDefaultChildren(true);
    // The child is looked up again because a pointer taken earlier need not survive a renewal of
    // the children. The stamp had been set to 2001, so finding fakeNow here shows a new one was
    // written.
    EXPECT_EQ(first.getChild<ITUTCTimeAttribute>("LastChanged")->getValue(), fakeNow);
}

TEST(CaseRecordSchemaTest, SnapshotListAcceptsFurtherChildrenButPlainListsDoNot)
{
    CRSnapshotList snapshots("Snapshots");
    // The child stays owned by the unique_ptr until setChild has accepted it. Only then is it
    // released, since the list now owns it and a second owner would delete it again.
    auto extra = std::make_unique<ITStringAttribute>("Extra");
    EXPECT_TRUE(snapshots.setChild(extra.get()));
    extra.release();
    // Entries, NextSnapshotId and the added "Extra".
    EXPECT_EQ(snapshots.getChildCount(), 3u);

    ITList<CRSnapshot> plain("Snapshots");
    // Same type name as the snapshot list, but different rules for children, so the type name
    // alone does not tell how a list behaves.
    EXPECT_EQ(plain.getTypeName(), "PRSnapshot_List");
    // This attribute lives on the stack, which works only because the list must refuse it and so
    // does not become its owner.
    ITStringAttribute refused("Extra");
    EXPECT_FALSE(plain.setChild(&refused));
}

// Converts between texts and numeric codes in both directions. For annotation types, 11 means
// unknown and has an empty text. The other four tables have "Default" as their last entry, and it
// also serves as the answer for input they do not know.
TEST(CaseRecordSchemaTest, AnnotationCodesCompareExactly)
{
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeCode("Distance"), 0);
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeCode("AnyArea"), 10);
    // The known types end at 10, so a difference in case alone already leads to 11, the same code
    // as for an empty text.
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeCode("distance"), 11);
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeCode(""), 11);
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeText(5), "Arrow");
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeText(11), "");

    CRAnnotationLeaf annotation;
    // A fresh annotation has an empty type, which gives the unknown code. Its other four fields
    // hold the text "Default" and so map to a regular entry: 3 for the line type, 2 for the rest.
    EXPECT_EQ(CRAnnotationLeaf::annotationTypeCode(annotation.findByPath("AnnotationType")->toString()), 11);
    EXPECT_EQ(CRAnnotationLeaf::lineTypeCode(annotation.findByPath("AnnotationLineType")->toString()), 3);
    EXPECT_EQ(CRAnnotationLeaf::textPositionCode(annotation.findByPath("AnnotationTextPosition")->toString()), 2);
    EXPECT_EQ(CRAnnotationLeaf::imageTextPositionCode(annotation.findByPath("AnnotationImageTextPosition")->toString()),
              2);
    EXPECT_EQ(CRAnnotationLeaf::displayTypeCode(annotation.findByPath("AnnotationDisplayType")->toString()), 2);

    EXPECT_EQ(CRAnnotationLeaf::lineTypeCode("PointOnly"), 2);
    EXPECT_EQ(CRAnnotationLeaf::lineTypeText(2), "PointOnly");
    EXPECT_EQ(CRAnnotationLeaf::lineTypeText(3), "Default");
    EXPECT_EQ(CRAnnotationLeaf::textPositionCode("Center"), 1);
    // A code beyond the table gives "Default" instead of failing; -1 below shows the same for a
    // negative one.
    EXPECT_EQ(CRAnnotationLeaf::textPositionText(7), "Default");
    // Only "Lower" has code 1. The lower case text is not found and falls back to 2, the code of
    // "Default".
    EXPECT_EQ(CRAnnotationLeaf::imageTextPositionCode("lower"), 2);
    EXPECT_EQ(CRAnnotationLeaf::imageTextPositionText(1), "Lower");
    EXPECT_EQ(CRAnnotationLeaf::displayTypeCode("Image"), 1);
    EXPECT_EQ(CRAnnotationLeaf::displayTypeText(-1), "Default");
}

}  // namespace
}  // namespace kernel
