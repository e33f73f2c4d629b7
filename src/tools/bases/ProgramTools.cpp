/*
 * Fills the tool registry from one constant table: each entry yields a factory for a placeholder
 * tool and a factory for a descriptor that answers from that entry. The descriptors hold
 * references into the table, which has static storage, so they stay valid however late the
 * registry runs a factory. The input condition becomes a predicate once, when a descriptor is
 * constructed, while the names are converted on each call.
 */
#include "tools/bases/ProgramTools.h"

#include <QCoreApplication>

#include "tools/bases/UnavailableTool.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function where it is expanded,
// and inside programtools that declaration would name a different, undefined symbol.
static void initToolBaseResources()
{
    Q_INIT_RESOURCE(toolbases);
}

namespace programtools {

using C = Condition;

// Ids 5 and 28 share "man_crop"; id 40 keeps the plain descriptor's
// "unknown", whose icons the framework ships.
const Entry table[toolCount] = {
    {0, "datensatz_zuschneiden", "Crop", 0, C::Any},
    {1, "ausrichten", "Alignment", 0, C::Any},
    {2, "flip", "Flip", 0, C::Any},
    {3, "glaetten", "Smoothing", 0, C::Any},
    {4, "invertieren", "Invert", 0, C::Any},
    {5, "man_crop", "DatasetCropTool", 0, C::Any},
    {6, "masking", "Masking", 0, C::Any},
    {7, "adaptiveIntensity", "Adaptive Intensity", 0, C::Any},
    {8, "matEdit", "MaterialSketchTool", 1, C::Any},
    {9, "laenge", "Length", 5, C::Any},
    {10, "winkel", "Angle", 5, C::Any},
    {11, "flaeche", "Area", 5, C::Any},
    {12, "geometrieanalyse", "Structure Analysis", 6, C::MaskOrMesh},
    {13, "querschnitt", "Cross Section", 6, C::OneMask},
    {14, "abstand", "Distance", 6, C::DistanceInput},
    {15, "innerschichtabstand", "Intra-Slice\nDistance", 6, C::MaskOrMesh},
    {16, "contactOverlapAnalysis", "Contact/Overlap", 6, C::OneMask},
    {17, "aehnlichkeitsAnalyse", "Similarity", 6, C::OneMask},
    {18, "intensityAnalysis", "Intensity", 6, C::Any},
    {19, "porosity", "Porosity", 6, C::OneMask},
    {20, "annotation_statistik", "AnnotationStatisticsTool", 6, C::OneAnnotationGroup},
    {21, "annotation_text", "Text", 2, C::Any},
    {22, "annotation_point", "Point", 2, C::Any},
    {23, "annotation_arrow", "Arrow", 2, C::Any},
    {24, "annotation_path", "Path", 2, C::Any},
    {25, "annotation_image", "Image", 2, C::Any},
    {26, "annotation_faerben", "###AnnotationColorTool", 2, C::OneAnnotationGroup},
    {27, "man_seg", "Manual", 3, C::Any},
    {28, "man_crop", "ManualCrop", 3, C::Any},
    {29, "schwellwert", "Threshold", 3, C::Any},
    {30, "regionenwachstum", "Region Growing", 3, C::Any},
    {31, "interaktives_regionenwachstum", "Interactive Region Growing", 3, C::Any},
    {32, "mask_glaetten", "Smoothing", 3, C::OneMask},
    {33, "morphological", "Morphological", 3, C::OneMask},
    {34, "zusammenhangskomponentenanalyse", "CCA", 3, C::OneMask},
    {35, "divide", "XXXSeparate", 3, C::OneMask},
    {36, "booleanOr", "Boolean", 3, C::OneMask},
    {37, "mesh_skalieren", "Mesh Transform", 4, C::OneMesh},
    {38, "mesh_glaetten", "Mesh Smooth", 4, C::OneMesh},
    {39, "mesh_verfeinern", "Mesh Adjust Size", 4, C::OneMesh},
    {40, "unknown", "Mesh Deform", 4, C::OneMesh},
};

// The switch has no default label, so a compiler can warn when a new Condition is not handled; Any
// leaves the switch and gets anyInput.
ToolInputInfo::Predicate predicateOf(Condition condition)
{
    switch (condition) {
    case C::OneMask: return ToolInputInfo::singleMask;
    case C::OneMesh: return ToolInputInfo::singleMesh;
    case C::OneAnnotationGroup: return ToolInputInfo::singleAnnotationGroup;
    case C::MaskOrMesh: return ToolInputInfo::structureOrMesh;
    case C::DistanceInput: return ToolInputInfo::distanceInput;
    case C::Any: break;
    }
    return ToolInputInfo::anyInput;
}

TableToolInfo::TableToolInfo(const Entry& e) : entry(e)
{
    // Any keeps the predicate the input info already has. Entry 13 (OneMask), for example, gets
    // singleMask, while entry 0 is left alone.
    if (entry.condition != C::Any)
        inputInfo().accepts = predicateOf(entry.condition);
}

QString TableToolInfo::displayName() const
{
    // Translating on each call lets a descriptor follow a language change; without a translation
    // the table's text itself comes back, such as "Crop" for id 0.
    return QCoreApplication::translate("Tool", entry.displayName);
}

QString TableToolInfo::identifier() const
{
    return QString::fromLatin1(entry.identifier);
}

}  // namespace programtools

void registerProgramTools(ToolRegistry& registry)
{
    // Comes first so that the resources are in place before any registered factory can run.
    initToolBaseResources();
    for (const programtools::Entry& e : programtools::table) {
        registry.registerTool(e.id, [] { return new UnavailableTool; });
        // The captured reference is bound to the table element itself. Looping over copies instead
        // would leave each factory with a dangling reference once its iteration ended.
        registry.registerToolInfo(e.id, [&e] { return new programtools::TableToolInfo(e); });
    }
}
