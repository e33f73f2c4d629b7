#include "kernel/ElementNames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace kernel {

namespace {

// The names the record's typed nodes give their children, and "" (an
// element not named yet). A name missing here still works; its elements
// then keep a text of their own.
constexpr std::string_view kNames[] = {
    "",
    "Acquisitions",
    "Angle",
    "AnnotationAngle",
    "AnnotationAppearances",
    "AnnotationAreaPoints",
    "AnnotationDisplayType",
    "AnnotationEnd",
    "AnnotationImageTextPosition",
    "AnnotationLineType",
    "AnnotationPointSize",
    "AnnotationRenderer2D",
    "AnnotationRenderer3D",
    "AnnotationRoot",
    "AnnotationStart",
    "AnnotationText",
    "AnnotationTextPosition",
    "AnnotationTextSize",
    "AnnotationTexture",
    "AnnotationTransform",
    "AnnotationType",
    "AnnotationViewports",
    "Annotations",
    "AnyArea",
    "ApplicationSpec",
    "Arrow",
    "BaseDir",
    "BaseMaterial",
    "BonesOption",
    "BoundingBoxes",
    "CamPos",
    "CaseFileURL",
    "Center",
    "Clipping",
    "ClippingPlaneTransform",
    "ClippingPlanes",
    "Color",
    "ColorControlPoints",
    "ColorLevel",
    "ColorWindow",
    "Comment",
    "CoordinateSystem",
    "Crosshair",
    "DB_ID",
    "DatasetRoot",
    "DatasetSize",
    "DatasetType",
    "Date",
    "Default",
    "Description",
    "DescriptionImageList",
    "Descriptions",
    "DestinationStructId",
    "Distance",
    "EllipseArea",
    "End",
    "Entries",
    "FarPlane",
    "Feature",
    "Features",
    "Filename",
    "FocussedViewport",
    "GrayscaleRederer",
    "GrayscaleRederer2D",
    "Hierarchies",
    "Id",
    "Image",
    "Images",
    "LanguageTag",
    "LastChanged",
    "LookAt",
    "Lower",
    "MD5Hash",
    "MaskVolumeRenderer",
    "MaskVolumeRenderer2D",
    "Masks",
    "MaterialGroups",
    "MaterialRederer",
    "MaterialRoot",
    "Materials",
    "Max",
    "MeshVolumeRenderer",
    "Meshes",
    "Min",
    "Name",
    "NearPlane",
    "NextSnapshotId",
    "NormalMapFileHash",
    "NormalMapMethod",
    "Opacity",
    "OpacityControlPoints",
    "OrientationWidgetEnabled",
    "OriginMask",
    "OriginMaterial",
    "OriginPresetIdentifier",
    "OriginalDataType",
    "OriginalStructureSize",
    "ParentID",
    "Path",
    "PlaneAxial",
    "PlaneCoronal",
    "PlaneFree",
    "PlaneFree2",
    "PlaneFree2Center",
    "PlaneFree2Point1",
    "PlaneFree2Point2",
    "PlaneFreeCenter",
    "PlaneFreePoint1",
    "PlaneFreePoint2",
    "PlaneSagittal",
    "Point",
    "PointOnly",
    "PolygonArea",
    "ProjectAbstract",
    "ProjectAuthor",
    "ProjectData",
    "ProjectDate",
    "ProjectDescription",
    "ProjectName",
    "ProjectOrganisation",
    "ProjectRecord",
    "ProjectTime",
    "Rating",
    "RectangleArea",
    "ReferringStructure",
    "Revision",
    "SegmentationsComment",
    "Side",
    "SkinsOption",
    "Slice",
    "SnapshotCategory",
    "SnapshotName",
    "Snapshots",
    "SoftTissueOption",
    "SourceStructId",
    "Structure",
    "StructureAppearances",
    "StructureGroup",
    "StructureGroups",
    "Structures",
    "StudyData",
    "Text",
    "TextureFileHash",
    "TextureImageList",
    "TextureImages",
    "TextureMethod",
    "TextureScale",
    "TimesOfUsage",
    "TransferFunctionShape",
    "Transparency",
    "TreeElementList",
    "Up",
    "Upper",
    "Version",
    "VesselOption",
    "View3DPlanesLevel",
    "View3DPlanesWindow",
    "ViewAngle",
    "ViewMode",
    "ViewportMode",
    "Viewportsplitting",
    "Visibility",
    "VolumeRederer",
    "WindowLevelinOption",
    "Wireframe",
    "WorldMatrix",
    "Zoom",
    "ZoomFactor",
};

class NameTable {
public:
    NameTable()
    {
        std::fill(std::begin(slots), std::end(slots), std::int16_t(-1));
        for (std::string_view name : kNames) {
            texts[count] = std::string(name);
            std::size_t slot = hash(name) & kMask;
            while (slots[slot] >= 0 && texts[slots[slot]] != name)
                slot = (slot + 1) & kMask;
            if (slots[slot] < 0)
                slots[slot] = static_cast<std::int16_t>(count++);
            if (!name.empty())
                firstBytes[static_cast<unsigned char>(name[0])] = true;
            longest = std::max(longest, name.size());
        }
    }

    const std::string* find(std::string_view name) const
    {
        // Ids and generated names mostly start with a byte no table name
        // starts with, or are longer than any: no probe for those.
        if (name.size() > longest || (!name.empty() && !firstBytes[static_cast<unsigned char>(name[0])]))
            return nullptr;
        for (std::size_t slot = hash(name) & kMask; slots[slot] >= 0; slot = (slot + 1) & kMask) {
            const std::string& text = texts[slots[slot]];
            if (text.size() == name.size() && std::string_view(text) == name)
                return &text;
        }
        return nullptr;
    }

private:
    static constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];
    // At most a quarter full: a miss ends after a slot or two.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMask = kSlots - 1;
    static_assert(kCount * 4 <= kSlots);

    // Every element made asks, mostly for ids and entry names not in the
    // table: the length and the first and last bytes are enough to spread
    // the names, and cost no loop.
    static std::size_t hash(std::string_view name)
    {
        const std::size_t n = name.size();
        std::uint64_t h = n * 0x9E3779B97F4A7C15ull;
        if (n) {
            const auto first = static_cast<unsigned char>(name[0]);
            const auto second = static_cast<unsigned char>(name[n > 1 ? 1 : 0]);
            const auto last = static_cast<unsigned char>(name[n - 1]);
            const auto beforeLast = static_cast<unsigned char>(name[n > 1 ? n - 2 : 0]);
            h ^= (std::uint64_t(first) | std::uint64_t(second) << 8 | std::uint64_t(beforeLast) << 16 |
                  std::uint64_t(last) << 24) * 0xC2B2AE3D27D4EB4Full;
        }
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    std::string texts[kCount];
    std::size_t count = 0;
    std::size_t longest = 0;
    bool firstBytes[256] = {};
    std::int16_t slots[kSlots];
};

}  // namespace

const std::string* sharedElementName(std::string_view name)
{
    // Made once, on first use by any thread, and never freed: elements
    // destroyed while the process ends still point at its texts.
    static const NameTable* const table = new NameTable();
    return table->find(name);
}

}  // namespace kernel
