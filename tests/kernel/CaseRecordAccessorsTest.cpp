// Named access to the children of case record nodes and the helpers built on
// it: language texts, masks and meshes of a structure, image and texture
// look-ups.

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
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CRTranslatedDescription.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CRViewportState.h"
#include "kernel/CaseRecord.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "kernel/Translateable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kernel {
namespace {

using Accessor = std::function<InformationTreeAttribute*(InformationTreeNode*)>;

// One row of an accessor list: the key of a child and a callable that should return that child.
struct KeyAccessor {
    const char* key;
    // Returns the base attribute type, so accessors with different child classes fit into one
    // list.
    Accessor get;
};

// The accessors return pointers to different classes, so each is wrapped in a lambda that converts
// the result to the base pointer. Accessors that need an index or are member functions do not fit
// this form and are written out by hand in the table.
#define ACCESSOR(key, function) \
    KeyAccessor { key, [](InformationTreeNode* n) -> InformationTreeAttribute* { return function(n); } }

// The expected accessors for one node class. The first test reads it in both directions: each row
// must reach its child, and each default child must have a row or an exemption.
struct AccessorCase {
    // Shown in failure traces and also compared with CRDatasetLeaf to grant that class its
    // exemption.
    const char* className;
    // A factory and not a node, so building the table creates no nodes and the test works on a
    // fresh one with its default children.
    std::function<std::unique_ptr<InformationTreeNode>()> make;
    // A key may appear twice when two accessors lead to the same child, as findId and getId do for
    // Id.
    std::vector<KeyAccessor> accessors;
};

// T must be default constructible and derive from InformationTreeNode, because the unique_ptr is
// converted to one of the base type.
template <class T>
std::function<std::unique_ptr<InformationTreeNode>()> maker()
{
    return [] { return std::make_unique<T>(); };
}

// Default children that no accessor reads; they are stored and copied only.
const std::set<std::string> kKeysWithoutAccessor = {
    "Side", "Rating", "SnapshotName", "WindowLevelinOption", "BonesOption", "SkinsOption", "SoftTissueOption",
    "VesselOption", "NearPlane", "FarPlane", "AnnotationTransform", "AnnotationTexture", "LastChanged", "Features",
    "StudyData", "Files"};

// The accessors each node class must support. A class that gains a default child needs a row here,
// or an entry in kKeysWithoutAccessor, or the first test fails. The handwritten rows cast to
// MedicalCaseRecord without a check, which holds because a row is applied just to nodes made by
// its own case.
std::vector<AccessorCase> accessorCases()
{
    // The table is returned by value, so each call builds a new one. The key text in a row must be
    // spelled as the node stores it, including the space in ViewportState 0, because it is looked
    // up with findByPath.
    return {
    {"CRAnnotation", maker<CRAnnotation>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("Name", getName),
        ACCESSOR("TreeElementList", getTreeElementList),
    }},
    {"CRAnnotationAppearance", maker<CRAnnotationAppearance>(), {
        ACCESSOR("Color", getColor),
        ACCESSOR("ReferringStructure", getReferringStructure),
        ACCESSOR("Transparency", getTransparency),
        ACCESSOR("Visibility", getVisibility),
    }},
    {"CRAnnotationLeaf", maker<CRAnnotationLeaf>(), {
        ACCESSOR("AnnotationAngle", getAnnotationAngle),
        ACCESSOR("AnnotationAreaPoints", getAnnotationAreaPoints),
        ACCESSOR("AnnotationDisplayType", getAnnotationDisplayType),
        ACCESSOR("AnnotationEnd", getAnnotationEnd),
        ACCESSOR("AnnotationImageTextPosition", getAnnotationImageTextPosition),
        ACCESSOR("AnnotationLineType", getAnnotationLineType),
        ACCESSOR("AnnotationPointSize", getAnnotationPointSize),
        ACCESSOR("AnnotationStart", getAnnotationStart),
        ACCESSOR("AnnotationText", getAnnotationText),
        ACCESSOR("AnnotationTextPosition", getAnnotationTextPosition),
        ACCESSOR("AnnotationTextSize", getAnnotationTextSize),
        ACCESSOR("AnnotationType", getAnnotationType),
        ACCESSOR("AnnotationViewports", getAnnotationViewports),
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("Color", getColor),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Description", getDetailedDescription),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("Name", getName),
        ACCESSOR("Transparency", getTransparency),
        ACCESSOR("TreeElementList", getTreeElementList),
        ACCESSOR("Visibility", getVisibility),
    }},
    {"CRApplicationSpec", maker<CRApplicationSpec>(), {
        ACCESSOR("Name", getName),
        ACCESSOR("Revision", getRevision),
        ACCESSOR("Version", getVersion),
    }},
    {"CRDataElement", maker<CRDataElement>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
    }},
    {"CRDataset", maker<CRDataset>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("Name", getName),
        ACCESSOR("TreeElementList", getTreeElementList),
    }},
    {"CRDatasetLeaf", maker<CRDatasetLeaf>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("Color", getColor),
        ACCESSOR("DatasetSize", getDatasetSize),
        ACCESSOR("DatasetType", getDatasetType),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("Name", getName),
        ACCESSOR("TreeElementList", getTreeElementList),
        ACCESSOR("Visibility", getVisibility),
    }},
    {"CRDescriptionImage", maker<CRDescriptionImage>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("Name", getName),
    }},
    {"CRDescriptionImageDatabase", maker<CRDescriptionImageDatabase>(), {
        ACCESSOR("DescriptionImageList", getDescriptionImageList),
    }},
    {"CRDetailedDescription", maker<CRDetailedDescription>(), {
        ACCESSOR("Descriptions", getDescriptions),
    }},
    {"CRFeatureSpec", maker<CRFeatureSpec>(), {
        ACCESSOR("Name", getName),
    }},
    {"CRHierarchies", maker<CRHierarchies>(), {
        ACCESSOR("Masks", getMaskGroup),
        ACCESSOR("Meshes", getMeshGroup),
    }},
    {"CRMaterial", maker<CRMaterial>(), {
        ACCESSOR("Color", getColor),
        ACCESSOR("ColorControlPoints", getColorControlPoints),
        ACCESSOR("Max", getMax),
        ACCESSOR("Min", getMin),
        ACCESSOR("Name", getName),
        ACCESSOR("Opacity", getOpacity),
        ACCESSOR("OpacityControlPoints", getOpacityControlPoints),
        ACCESSOR("OriginMaterial", getOriginMaterial),
        ACCESSOR("OriginPresetIdentifier", getOriginPresetIdentifier),
        ACCESSOR("TransferFunctionShape", getTransferFunctionShape),
        ACCESSOR("Visibility", getVisibility),
    }},
    {"CRMaterialGroup", maker<CRMaterialGroup>(), {
        ACCESSOR("MaterialGroups", getMaterialGroups),
        ACCESSOR("Materials", getMaterials),
        ACCESSOR("Name", getName),
        ACCESSOR("Opacity", getOpacity),
        ACCESSOR("Visibility", getVisibility),
    }},
    {"CRProjectData", maker<CRProjectData>(), {
        ACCESSOR("ProjectAbstract", getProjectAbstract),
        ACCESSOR("ProjectAuthor", getProjectAuthor),
        ACCESSOR("ProjectDate", getProjectDate),
        ACCESSOR("ProjectDescription", getProjectDescription),
        ACCESSOR("ProjectName", getProjectName),
        ACCESSOR("ProjectOrganisation", getProjectOrganisation),
        ACCESSOR("ProjectTime", getProjectTime),
    }},
    {"CRSegmentationMask", maker<CRSegmentationMask>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
    }},
    {"CRSegmentationMesh", maker<CRSegmentationMesh>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("NormalMapFileHash", getNormalMapFileHash),
        ACCESSOR("NormalMapMethod", getNormalMapMethod),
        ACCESSOR("TextureFileHash", getTextureFileHash),
        ACCESSOR("TextureMethod", getTextureMethod),
        ACCESSOR("TextureScale", getTextureScale),
        ACCESSOR("WorldMatrix", getWorldMatrix),
    }},
    {"CRSegmentedStructure", maker<CRSegmentedStructure>(), {
        ACCESSOR("Clipping", getClipping),
        ACCESSOR("Color", getColor),
        ACCESSOR("Comment", getComment),
        ACCESSOR("Date", getDate),
        ACCESSOR("Descriptions", getDescriptions),
        ACCESSOR("DestinationStructId", getDestinationStructId),
        ACCESSOR("Id", findId),
        ACCESSOR("Id", getId),
        ACCESSOR("Masks", getMaskList),
        ACCESSOR("Meshes", getMeshList),
        ACCESSOR("Name", getName),
        ACCESSOR("OriginalDataType", getOriginalDataType),
        ACCESSOR("OriginalStructureSize", getOriginalStructureSize),
        ACCESSOR("ParentID", getParentId),
        ACCESSOR("SourceStructId", getSourceStructId),
        ACCESSOR("Structure", getStructure),
        ACCESSOR("StructureGroup", getStructureGroup),
        ACCESSOR("Transparency", getTransparencyText),
        ACCESSOR("Visibility", getVisibilityText),
        ACCESSOR("Wireframe", getWireframe),
    }},
    {"CRSegmentedStructureGroup", maker<CRSegmentedStructureGroup>(), {
        ACCESSOR("Id", findId),
        ACCESSOR("Id", getId),
        ACCESSOR("Name", getName),
        ACCESSOR("StructureGroups", getStructureGroups),
        ACCESSOR("Structures", getStructures),
    }},
    {"CRShortDescription", maker<CRShortDescription>(), {
        ACCESSOR("Descriptions", getDescriptions),
    }},
    {"CRSnapshot", maker<CRSnapshot>(), {
        ACCESSOR("AnnotationAppearances", getAnnotationAppearances),
        ACCESSOR("AnnotationRenderer2D", getAnnotationRenderer2D),
        ACCESSOR("AnnotationRenderer3D", getAnnotationRenderer3D),
        ACCESSOR("Annotations", getAnnotations),
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("BoundingBoxes", getBoundingBoxes),
        ACCESSOR("ClippingPlanes", getClippingPlanes),
        ACCESSOR("CoordinateSystem", getCoordinateSystem),
        ACCESSOR("Crosshair", getCrosshair),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("FocussedViewport", getFocussedViewport),
        ACCESSOR("GrayscaleRederer", getGrayscaleRederer),
        ACCESSOR("GrayscaleRederer2D", getGrayscaleRederer2D),
        ACCESSOR("MaskVolumeRenderer", getMaskVolumeRenderer),
        ACCESSOR("MaskVolumeRenderer2D", getMaskVolumeRenderer2D),
        ACCESSOR("MaterialRederer", getMaterialRederer),
        ACCESSOR("MeshVolumeRenderer", getMeshVolumeRenderer),
        ACCESSOR("OrientationWidgetEnabled", getOrientationWidgetEnabled),
        ACCESSOR("PlaneAxial", getPlaneAxial),
        ACCESSOR("PlaneCoronal", getPlaneCoronal),
        ACCESSOR("PlaneFree", getPlaneFree),
        ACCESSOR("PlaneFree2", getPlaneFree2),
        ACCESSOR("PlaneSagittal", getPlaneSagittal),
        ACCESSOR("SnapshotCategory", getSnapshotCategory),
        ACCESSOR("StructureAppearances", getStructureAppearances),
        ACCESSOR("Viewportsplitting", getViewportsplitting),
        {"ViewportState 0", [](InformationTreeNode* n) -> InformationTreeAttribute* { return getViewportState(n, 0); }},
        {"ViewportState 1", [](InformationTreeNode* n) -> InformationTreeAttribute* { return getViewportState(n, 1); }},
        {"ViewportState 2", [](InformationTreeNode* n) -> InformationTreeAttribute* { return getViewportState(n, 2); }},
        {"ViewportState 3", [](InformationTreeNode* n) -> InformationTreeAttribute* { return getViewportState(n, 3); }},
        ACCESSOR("VolumeRederer", getVolumeRederer),
    }},
    {"CRSnapshotList", maker<CRSnapshotList>(), {
        ACCESSOR("NextSnapshotId", getNextSnapshotId),
    }},
    {"CRStructureAppearance", maker<CRStructureAppearance>(), {
        ACCESSOR("Clipping", getClipping),
        ACCESSOR("Color", getColor),
        ACCESSOR("NormalMapFileHash", getNormalMapFileHash),
        ACCESSOR("NormalMapMethod", getNormalMapMethod),
        ACCESSOR("ReferringStructure", getReferringStructure),
        ACCESSOR("TextureFileHash", getTextureFileHash),
        ACCESSOR("TextureMethod", getTextureMethod),
        ACCESSOR("TextureScale", getTextureScale),
        ACCESSOR("Transparency", getTransparencyText),
        ACCESSOR("Visibility", getVisibilityText),
        ACCESSOR("Wireframe", getWireframe),
        ACCESSOR("WorldMatrix", getWorldMatrix),
    }},
    {"CRTexture", maker<CRTexture>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("MD5Hash", getMD5Hash),
        ACCESSOR("Name", getName),
        ACCESSOR("TimesOfUsage", getTimesOfUsage),
    }},
    {"CRTextureImageDatabase", maker<CRTextureImageDatabase>(), {
        ACCESSOR("TextureImageList", getTextureImageList),
    }},
    {"CRTranslatedDescription", maker<CRTranslatedDescription>(), {
        ACCESSOR("Description", getDescriptionText),
        ACCESSOR("LanguageTag", getLanguageTag),
    }},
    {"CRTreeElement", maker<CRTreeElement>(), {
        ACCESSOR("BaseDir", getBaseDir),
        ACCESSOR("DB_ID", getDbId),
        ACCESSOR("Filename", getFilename),
        ACCESSOR("Name", getName),
        ACCESSOR("TreeElementList", getTreeElementList),
    }},
    {"CRViewportState", maker<CRViewportState>(), {
        ACCESSOR("CamPos", getCamPos),
        ACCESSOR("ClippingPlaneTransform", getClippingPlaneTransform),
        ACCESSOR("ColorLevel", getColorLevel),
        ACCESSOR("ColorWindow", getColorWindow),
        ACCESSOR("LookAt", getLookAt),
        ACCESSOR("PlaneFree2Center", getPlaneFree2Center),
        ACCESSOR("PlaneFree2Point1", getPlaneFree2Point1),
        ACCESSOR("PlaneFree2Point2", getPlaneFree2Point2),
        ACCESSOR("PlaneFreeCenter", getPlaneFreeCenter),
        ACCESSOR("PlaneFreePoint1", getPlaneFreePoint1),
        ACCESSOR("PlaneFreePoint2", getPlaneFreePoint2),
        ACCESSOR("Slice", getSlice),
        ACCESSOR("Up", getUp),
        ACCESSOR("View3DPlanesLevel", getView3DPlanesLevel),
        ACCESSOR("View3DPlanesWindow", getView3DPlanesWindow),
        ACCESSOR("ViewAngle", getViewAngle),
        ACCESSOR("ViewMode", getViewMode),
        ACCESSOR("ViewportMode", getViewportMode),
        ACCESSOR("Zoom", getZoom),
        ACCESSOR("ZoomFactor", getZoomFactor),
    }},
    {"CaseRecord", maker<CaseRecord>(), {
        ACCESSOR("CaseFileURL", getCaseFileUrl),
    }},
    {"MedicalCaseRecord", maker<MedicalCaseRecord>(), {
        ACCESSOR("AnnotationRoot", getAnnotationRoot),
        ACCESSOR("CaseFileURL", getCaseFileUrl),
        ACCESSOR("DatasetRoot", getDatasetRoot),
        ACCESSOR("Hierarchies", getHierarchies),
        ACCESSOR("Id", findId),
        ACCESSOR("Id", getId),
        {"Images", [](InformationTreeNode* n) -> InformationTreeAttribute* { return static_cast<MedicalCaseRecord*>(n)->getImages(); }},
        ACCESSOR("MaterialRoot", getMaterialRoot),
        {"ProjectData", [](InformationTreeNode* n) -> InformationTreeAttribute* { return static_cast<MedicalCaseRecord*>(n)->getProjectData(); }},
        ACCESSOR("Snapshots", getSnapshots),
        ACCESSOR("Structures", getStructures),
        {"TextureImages", [](InformationTreeNode* n) -> InformationTreeAttribute* { return static_cast<MedicalCaseRecord*>(n)->getTextureImages(); }},
    }},
    {"Translateable", maker<Translateable>(), {
        ACCESSOR("Descriptions", getDescriptions),
    }},
    };
}

TEST(CaseRecordAccessorsTest, EveryDefaultKeyIsReachedThroughItsAccessorWithoutReplacement)
{
    for (const AccessorCase& c : accessorCases()) {
        SCOPED_TRACE(c.className);
        std::unique_ptr<InformationTreeNode> node = c.make();
        std::set<std::string> reached;
        // Replacing a child prints a warning to stderr, so empty captured output means that no
        // accessor of this class replaced anything.
        testing::internal::CaptureStderr();
        for (const KeyAccessor& accessor : c.accessors) {
            SCOPED_TRACE(accessor.key);
            // The child is looked up before the accessor runs. Comparing this pointer with the
            // accessor's result, and then with a second look-up, shows that the existing child was
            // returned and is still in place.
            InformationTreeAttribute* before = node->findByPath(accessor.key);
            ASSERT_NE(before, nullptr);
            EXPECT_EQ(accessor.get(node.get()), before);
            EXPECT_EQ(node->findByPath(accessor.key), before);
            // Collects the keys that have a row, for the opposite check below. Being a set, it
            // takes the repeated Id without harm.
            reached.insert(accessor.key);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        // Now the other direction: starting from the children the node really has, find those that
        // no row covers.
        for (const std::string& key : node->getKeys()) {
            const bool listEntries = key == "Entries";  // reached with getEntries()
            // The exemption is tied to the class, because Transparency has accessors on other
            // classes and must still be covered there. Putting it in kKeysWithoutAccessor would
            // switch the check off for all of them.
            const bool datasetTransparency = key == "Transparency" && c.className == std::string("CRDatasetLeaf");
            if (!listEntries && !datasetTransparency && !kKeysWithoutAccessor.count(key)) {
                // The check does not stop at the first gap, so one run lists every uncovered key
                // of the class.
                EXPECT_TRUE(reached.count(key)) << key << " has no accessor";
            }
        }
    }
}

TEST(CaseRecordAccessorsTest, MissingKeysAndNullNodesGiveNullAndCreateNothing)
{
    CRMaterial material("m");
    // Taken before the look-ups, so that a child created by any of them would change the count.
    const auto count = material.getChildCount();
    EXPECT_EQ(getFilename(&material), nullptr);
    // A material has neither of these lists nor viewport states, so typed accessors must return
    // null here and not add a default child.
    EXPECT_EQ(getMaskList(&material), nullptr);
    EXPECT_EQ(getViewportState(&material, 0), nullptr);
    EXPECT_EQ(getBaseMaterial(&material), nullptr);
    // The has form must agree with the get form when the child is absent.
    EXPECT_FALSE(hasBaseMaterial(&material));
    EXPECT_EQ(material.getChildCount(), count);

    // The null node is accepted by plain accessors, by the indexed one and by the list helper
    // alike, so callers can chain look-ups and test the last result.
    EXPECT_EQ(getName(nullptr), nullptr);
    EXPECT_EQ(getCaseFileUrl(nullptr), nullptr);
    EXPECT_EQ(getViewportState(nullptr, 1), nullptr);
    EXPECT_EQ(structureAppearanceAt(nullptr, 0), nullptr);
}

// Every row of the accessor table, on a null node and on a node that lacks
// the key (a material has none of the snapshot, view or annotation keys).
TEST(CaseRecordAccessorsTest, EveryTableRowOnANullNodeOrAMissingKeyGivesNull)
{
    CRMaterial material("m");
    // One count covers the whole table, since no row may add a child to the material.
    const auto count = material.getChildCount();
    // A single capture spans all rows, so a warning from any accessor in the table makes the check
    // after it fail.
    testing::internal::CaptureStderr();
// Expanded once per row of the included table, with the accessor as name and its child as key. A
// material does own some keys, such as Color and Name, and there a result is correct, so the
// missing-key check is skipped for them. The Child argument is not needed here.
#define KRV_CR_TYPED(name, Child, key)                                      \
    EXPECT_EQ(name(nullptr), nullptr) << #name;                            \
    if (!material.findByPath(key)) {                                        \
        EXPECT_EQ(name(&material), nullptr) << #name;                       \
    }
// Plain look-ups and typed ones differ when a child has the wrong class, but not for a null node
// or a missing key, so both kinds of row get the same checks.
#define KRV_CR_PLAIN(name, Child, key) KRV_CR_TYPED(name, Child, key)
#include "kernel/CaseRecordAccessorTable.def"
#undef KRV_CR_TYPED
#undef KRV_CR_PLAIN
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(material.getChildCount(), count);
}

TEST(CaseRecordAccessorsTest, TypedAccessReplacesAChildOfAnotherClassWithAWarning)
{
    CRAnnotationLeaf annotation("a");
    // A value other than the default, so that keeping the child and replacing it can be told apart
    // below.
    getTransparency(&annotation)->setValue(0.25);

    testing::internal::CaptureStderr();
    // The child already has the requested class, so the call returns it silently with its value of
    // 0.25.
    ITDoubleAttribute* transparency = getTransparency(&annotation);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(transparency, nullptr);
    EXPECT_EQ(transparency->getValue(), 0.25);

    testing::internal::CaptureStderr();
    // This accessor uses the same key but asks for a string attribute. The double is replaced by a
    // new string, so the value is lost and the text is empty.
    ITStringAttribute* text = getTransparencyText(&annotation);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: PRAnnotation::getChild( Transparency) : Field has wrong type. Replaced with default target "
              "type.\n");
    ASSERT_NE(text, nullptr);
    // The 0.25 is not converted to text; the replacement starts with its default value.
    EXPECT_EQ(text->getValue(), "");
    // The new child sits in the tree under the old key, so later look-ups find the string. Code
    // still holding the pointer to the double must not count on it after this.
    EXPECT_EQ(annotation.findByPath("Transparency"), text);
    EXPECT_EQ(annotation.findByPath("Transparency")->getTypeName(), "ITStringAttribute");
}

TEST(CaseRecordAccessorsTest, PlainLookupsNeverReplace)
{
    CRSegmentedStructure structure("s");
    auto wrongComment = std::make_unique<ITSIntAttribute>("Comment");
    // The raw pointer is saved before release empties the unique_ptr, because the test later
    // compares it with the child in the tree.
    ITSIntAttribute* comment = wrongComment.get();
    ASSERT_TRUE(structure.setChild(wrongComment.release()));
    auto wrongDate = std::make_unique<ITStringAttribute>("Date");
    ASSERT_TRUE(structure.setChild(wrongDate.release()));
    // A material group is not a material, although both belong to the material classes, so the has
    // check must look at the class and not just at the key.
    auto notAMaterial = std::make_unique<CRMaterialGroup>("BaseMaterial");
    ASSERT_TRUE(structure.setChild(notAMaterial.release()));

    testing::internal::CaptureStderr();
    // A child of the wrong class gives null here, just like a missing one, and without a warning.
    EXPECT_EQ(getComment(&structure), nullptr);
    EXPECT_EQ(getDate(&structure), nullptr);
    EXPECT_FALSE(hasBaseMaterial(&structure));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The integer stored under Comment is still the same object, so asking for it with the wrong
    // type did no damage.
    EXPECT_EQ(structure.findByPath("Comment"), comment);

    // The typed accessor of the same key does replace.
    testing::internal::CaptureStderr();
    CRMaterial* material = getBaseMaterial(&structure);
    // The exact wording is checked in the test above; here it is enough that the replacement is
    // not silent.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(material, nullptr);
    // The same question was false a few lines earlier. Calling the get form changed the tree, so
    // code that only wants to ask should use the has form.
    EXPECT_TRUE(hasBaseMaterial(&structure));
    // The replacement is a default material, and nothing of the group's content is carried over.
    EXPECT_EQ(getName(material)->getValue(), "");
}

TEST(CaseRecordAccessorsTest, ViewportStateIndexOutsideZeroToThreeSelectsTheFirst)
{
    CRSnapshot snapshot("Snapshot 0");
    // Values on both sides of the range fall back to viewport 0. An index of 7 gives viewport 0
    // and not 3, so it is neither clamped to the last one nor taken modulo 4.
    const struct {
        int index;
        const char* key;
    } cases[] = {{0, "ViewportState 0"}, {1, "ViewportState 1"}, {2, "ViewportState 2"}, {3, "ViewportState 3"},
                 {4, "ViewportState 0"}, {7, "ViewportState 0"}, {-1, "ViewportState 0"}};
    for (const auto& c : cases)
        EXPECT_EQ(getViewportState(&snapshot, c.index), snapshot.findByPath(c.key)) << c.index;
}

TEST(CaseRecordAccessorsTest, GetMaskAppendsTheFirstEntryOnlyOnce)
{
    CRSegmentedStructure structure("s");
    // The list starts empty, so this call creates a mask and appends it. Despite its name, getMask
    // can change the structure.
    CRSegmentationMask* mask = structure.getMask();
    ASSERT_NE(mask, nullptr);
    const std::string name = mask->getAttributeName();
    // The generated name has 32 lowercase hexadecimal digits. The test checks its form and not its
    // value.
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    // A new mask has -1 as its database id by default.
    EXPECT_EQ(getDbId(mask)->getValue(), -1);
    // The second call finds the first entry and returns it, so repeated calls do not make the list
    // grow.
    EXPECT_EQ(structure.getMask(), mask);
    EXPECT_EQ(getMaskList(&structure)->getEntries()->getChildCount(), 1u);

    // An entry of another class at the front is not handed out as a mask.
    CRSegmentedStructure other("t");
    ASSERT_TRUE(getMaskList(&other)->getEntries()->addChild(new CRSegmentationMesh()));
    // The list is not empty, so nothing is appended, and its first entry is a mesh, so the result
    // is null. Callers must expect null even when the list exists.
    EXPECT_EQ(other.getMask(), nullptr);
    EXPECT_EQ(getMaskList(&other)->getEntries()->getChildCount(), 1u);
}

TEST(CaseRecordAccessorsTest, GetMeshFillsEntriesUpToIndexZeroOrOne)
{
    // With no meshes and index 1, two are created and the second is returned. Index 200 acts like
    // index 1, so it also ends with 2 entries and not 201. With two meshes and index 0, nothing is
    // added.
    const struct {
        int existing;
        std::uint8_t index;
        unsigned expectedCount;
        int expectedPosition;
    } cases[] = {{0, 0, 1, 0}, {1, 1, 2, 1}, {0, 1, 2, 1}, {0, 200, 2, 1}, {2, 0, 2, 0}};
    for (const auto& c : cases) {
        // The index is converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "existing " << c.existing << " index " << int(c.index));
        CRSegmentedStructure structure("s");
        // Fetched once and kept, so the loop and the checks work on the same container that
        // getMesh fills.
        ITListDataContainer* entries = getMeshList(&structure)->getEntries();
        for (int i = 0; i < c.existing; ++i)
            ASSERT_TRUE(entries->addChild(new CRSegmentationMesh()));
        CRSegmentationMesh* mesh = structure.getMesh(c.index);
        EXPECT_EQ(entries->getChildCount(), c.expectedCount);
        // The returned mesh must be the entry stored in the list and not a separate copy.
        EXPECT_EQ(mesh, entries->childAt(c.expectedPosition));
        ASSERT_NE(mesh, nullptr);
        // Filled-in meshes are complete default nodes, with a texture scale of 1 and not 0.
        EXPECT_EQ(getTextureScale(mesh)->getValue(), 1.0);
    }
}

TEST(CaseRecordAccessorsTest, DescriptionsFallBackToEnglishOnlyForAnEmptyText)
{
    CRDetailedDescription description("Description");
    // Asking for a text that does not exist gives an empty string and creates no entry, as the
    // null on the next line shows.
    EXPECT_EQ(description.getDescription("en"), "");
    EXPECT_EQ(description.findTranslatedDescription("en"), nullptr);

    description.setDescription("English text", "en");
    // An empty text still gets an entry of its own. This is what separates German from French
    // further down.
    description.setDescription("", "de");
    ITListDataContainer* entries = getDescriptions(&description)->getEntries();
    ASSERT_EQ(entries->getChildCount(), 2u);
    // The entry name is the language tag followed by Description, in the order the languages were
    // set.
    EXPECT_EQ(entries->childAt(0)->getAttributeName(), "enDescription");
    EXPECT_EQ(entries->childAt(1)->getAttributeName(), "deDescription");
    EXPECT_EQ(getLanguageTag(description.findTranslatedDescription("de"))->getValue(), "de");

    // The German entry exists but is empty, so the English text is returned in its place.
    EXPECT_EQ(description.getDescription("de"), "English text");
    // French has no entry at all, and then there is no fallback: the result is empty although an
    // English text exists.
    EXPECT_EQ(description.getDescription("fr"), "");

    description.setDescription("Deutscher Text", "de");
    // Setting a language again changes its entry in place, so the count stays at 2.
    EXPECT_EQ(entries->getChildCount(), 2u);
    EXPECT_EQ(description.getDescription("de"), "Deutscher Text");

    // With the English text empty as well, the fallback has nothing to offer and the result is
    // empty.
    description.setDescription("", "en");
    EXPECT_EQ(description.getDescription("en"), "");
}

TEST(CaseRecordAccessorsTest, FirstEntryOfATagCountsAndTagsCompareExactly)
{
    Translateable text("t");
    text.setDescription("one", "en");
    // A second entry of the same tag, appended by hand, is shadowed.
    auto second = std::make_unique<CRTranslatedDescription>("second");
    // The tag, not the entry's name, decides the language, so this entry counts as English
    // although it is called second.
    getLanguageTag(second.get())->setValue("en");
    getDescriptionText(second.get())->setValue("two");
    ASSERT_TRUE(getDescriptions(&text)->getEntries()->addChild(second.release()));
    // The search stops at the first entry with the tag, so the text two cannot be reached by
    // language.
    EXPECT_EQ(text.getDescription("en"), "one");
    // Tags are compared with case and in full: neither EN nor the prefix e finds the entry for en.
    EXPECT_EQ(text.findTranslatedDescription("EN"), nullptr);
    EXPECT_EQ(text.findTranslatedDescription("e"), nullptr);
}

TEST(CaseRecordAccessorsTest, SetDescriptionKeepsAnotherLanguageWhoseEntryHasTheName)
{
    // An entry named "enDescription" that holds German text must survive
    // adding the English text.
    CRShortDescription text("t");
    auto german = std::make_unique<CRTranslatedDescription>("enDescription");
    // The name says English and the tag says German, which sets up the clash between the two.
    getLanguageTag(german.get())->setValue("de");
    getDescriptionText(german.get())->setValue("Deutsch");
    ASSERT_TRUE(getDescriptions(&text)->getEntries()->addChild(german.release()));

    // No entry is tagged en yet, so one has to be added, although the name it would normally get
    // is taken.
    text.setDescription("English", "en");

    // A count of 1 would mean that the German entry had been overwritten or replaced because of
    // its name.
    EXPECT_EQ(getDescriptions(&text)->getEntries()->getChildCount(), 2u);
    EXPECT_EQ(text.getDescription("de"), "Deutsch");
    EXPECT_EQ(text.getDescription("en"), "English");
}

TEST(CaseRecordAccessorsTest, DescriptionImagesAreFoundAndRemovedFirstMatchOnly)
{
    CRDescriptionImageDatabase images("Images");
    ITListDataContainer* entries = getDescriptionImageList(&images)->getEntries();
    // The name liver appears twice with kidney between, so the test can tell which of the two is
    // found and removed.
    for (const char* name : {"liver", "kidney", "liver"}) {
        auto image = std::make_unique<CRDescriptionImage>();
        getName(image.get())->setValue(name);
        ASSERT_TRUE(entries->addChild(image.release()));
    }
    // Both pointers are taken before anything is removed, because positions shift afterwards: the
    // second liver moves from index 2 to index 1.
    auto* firstLiver = entries->childAt(0);
    auto* secondLiver = entries->childAt(2);

    EXPECT_EQ(images.findImage("liver"), firstLiver);
    // Names are compared with case, so a capital letter is enough to miss.
    EXPECT_EQ(images.findImage("Liver"), nullptr);
    EXPECT_TRUE(images.removeImage("liver"));
    EXPECT_EQ(entries->getChildCount(), 2u);
    // Only the first match was removed, so the second liver is now the one that is found.
    EXPECT_EQ(images.findImage("liver"), secondLiver);
    // Removing an unknown name returns false and leaves the list as it was.
    EXPECT_FALSE(images.removeImage("spleen"));
    EXPECT_EQ(entries->getChildCount(), 2u);
}

TEST(CaseRecordAccessorsTest, TexturesAreFoundAndRemovedByHash)
{
    CRTextureImageDatabase textures("TextureImages");
    // On an empty list, even an empty hash finds nothing and removes nothing.
    EXPECT_EQ(textures.findTextureByHash(""), nullptr);
    EXPECT_FALSE(textures.removeTextureByHash(""));

    ITListDataContainer* entries = getTextureImageList(&textures)->getEntries();
    for (const char* hash : {"aa11", "bb22"}) {
        auto texture = std::make_unique<CRTexture>();
        // The hash is the MD5Hash child of the texture. Short made-up values do here, since they
        // are compared as plain text.
        getMD5Hash(texture.get())->setValue(hash);
        ASSERT_TRUE(entries->addChild(texture.release()));
    }
    // Finding the second entry shows that the search goes past a first one that does not match.
    EXPECT_EQ(textures.findTextureByHash("bb22"), entries->childAt(1));
    EXPECT_FALSE(textures.removeTextureByHash("cc33"));
    EXPECT_EQ(entries->getChildCount(), 2u);
    EXPECT_TRUE(textures.removeTextureByHash("aa11"));
    EXPECT_EQ(entries->getChildCount(), 1u);
    // The removed texture can no longer be found, and the count of 1 shows that the other one
    // stayed.
    EXPECT_EQ(textures.findTextureByHash("aa11"), nullptr);
}

TEST(CaseRecordAccessorsTest, StructureAppearanceAtReadsTheListInOrder)
{
    CRSnapshot snapshot("Snapshot 0");
    ITList<CRStructureAppearance>* appearances = getStructureAppearances(&snapshot);
    // The names z and a are added against alphabetical order, so a list sorted by name would swap
    // the first two results.
    ASSERT_TRUE(appearances->getEntries()->addChild(new CRStructureAppearance("z")));
    ASSERT_TRUE(appearances->getEntries()->addChild(new CRStructureAppearance("a")));
    // The list accepts an entry of another class, so the check has to happen on reading: position
    // 2 exists but gives null.
    ASSERT_TRUE(appearances->getEntries()->addChild(new CRAnnotationAppearance("b")));
    EXPECT_EQ(structureAppearanceAt(appearances, 0)->getAttributeName(), "z");
    EXPECT_EQ(structureAppearanceAt(appearances, 1)->getAttributeName(), "a");
    EXPECT_EQ(structureAppearanceAt(appearances, 2), nullptr);
    // Position 3 is one past the last entry and gives null, the same answer as for an entry of the
    // wrong class.
    EXPECT_EQ(structureAppearanceAt(appearances, 3), nullptr);
    // 4000000000 does not fit a signed 32-bit int, where it would turn into -294967296. It must
    // count as past the end and not as a negative position.
    EXPECT_EQ(structureAppearanceAt(appearances, 4000000000u), nullptr);
}

TEST(CaseRecordAccessorsTest, HelpersOnNodesWithoutTheirListsChangeNothing)
{
    CRSegmentedStructure structure("s");
    // These lists are default children, so they have to be deleted to test the helpers without
    // them.
    structure.deleteChild("Masks");
    structure.deleteChild("Meshes");
    structure.deleteChild("Descriptions");
    // Counted after the deletions, so a helper that put a missing list back would be noticed.
    const auto count = structure.getChildCount();
    // Without its list, getMask has nowhere to append and returns null, unlike the case of an
    // empty list, where it creates a mask.
    EXPECT_EQ(structure.getMask(), nullptr);
    EXPECT_EQ(structure.getMesh(1), nullptr);
    EXPECT_EQ(structure.findTranslatedDescription("en"), nullptr);
    EXPECT_EQ(structure.getDescription("de"), "");
    // The text is dropped without a sign to the caller, as there is no list to hold it and none is
    // created.
    structure.setDescription("text", "en");
    EXPECT_EQ(structure.getChildCount(), count);

    CRDescriptionImageDatabase images("Images");
    images.deleteChild("DescriptionImageList");
    // An empty name is used so that an unset name cannot be mistaken for a match when the list is
    // absent.
    EXPECT_EQ(images.findImage(""), nullptr);
    EXPECT_FALSE(images.removeImage(""));

    CRTextureImageDatabase textures("TextureImages");
    // This goes one level deeper than above: the list node stays but loses its Entries container,
    // so the helpers must cope with null at both levels.
    getTextureImageList(&textures)->deleteChild("Entries");
    EXPECT_EQ(textures.findTextureByHash(""), nullptr);
    EXPECT_FALSE(textures.removeTextureByHash(""));
    // The list node had Entries as its sole child, so a count of 0 shows that no helper created it
    // again.
    EXPECT_EQ(getTextureImageList(&textures)->getChildCount(), 0u);
}

}  // namespace
}  // namespace kernel
