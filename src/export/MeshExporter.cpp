/*
 * Builds the export menu for 3D models and turns the chosen structures into save items, one for
 * each mesh with a usable target path. A menu action leads through its slot to exportFormat, which
 * stores the format index and calls the base class's performExport; exportToDirectory reuses that
 * stored index. buildExportTasks pairs each mesh resource with a path and options, which carry the
 * colour for VRML and the placement for a mesh that has been moved.
 */
#include "export/MeshExporter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>

#include "caselayer/CaseEntries.h"
#include "export/ExportFileNames.h"
#include "export/MeshExportColor.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshPlacement.h"

namespace {

// The word is the lookup key, the file extension and the format of the save items, so "igs" and
// "step" are also the endings of the files written.
struct MeshFormat {
    const char* word;
    const char* action;
    const char* suffix;
    const char* filter;
};

// In format-index order; the menu shows them in menuOrder.
const MeshFormat formats[MeshExporter::FormatCount] = {
    {"stl", QT_TRANSLATE_NOOP("MeshExporter", "Export STL Model"), QT_TRANSLATE_NOOP("MeshExporter", " to STL ..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "STL Models (*.stl)")},
    {"vtp", QT_TRANSLATE_NOOP("MeshExporter", "Export VTK PolyData"),
     QT_TRANSLATE_NOOP("MeshExporter", " to VTK PolyData ..."), QT_TRANSLATE_NOOP("KRV_FileDialog", "VTK Polydata (*.vtp)")},
    {"obj", QT_TRANSLATE_NOOP("MeshExporter", "Export Wavefront OBJ Model"),
     QT_TRANSLATE_NOOP("MeshExporter", " to Wavefront OBJ ..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "Wavefront OBJ Models (*.obj)")},
    {"ply", QT_TRANSLATE_NOOP("MeshExporter", "Export PLY"), QT_TRANSLATE_NOOP("MeshExporter", " to PLY..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "Polygon File Format (*.ply)")},
    {"wrl", QT_TRANSLATE_NOOP("MeshExporter", "Export VRML Model"), QT_TRANSLATE_NOOP("MeshExporter", " to VRML ..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "VRML Models (*.wrl)")},
    {"step", QT_TRANSLATE_NOOP("MeshExporter", "Export STEP"), QT_TRANSLATE_NOOP("MeshExporter", " to STEP ..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "STEP (*.step)")},
    {"igs", QT_TRANSLATE_NOOP("MeshExporter", "Export IGES CAD Model"), QT_TRANSLATE_NOOP("MeshExporter", " to IGES ..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "IGES (*.igs)")},
    {"iv", QT_TRANSLATE_NOOP("MeshExporter", "Export OpenInventor Model"),
     QT_TRANSLATE_NOOP("MeshExporter", " to OpenInventor 2.0 ..."),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "OpenInventor 2.0 (*.iv)")},
};
// Holds format indices, each exactly once. VTK PolyData, index 1, comes fifth, after VRML;
// reordering the menu needs a change only here.
const int menuOrder[MeshExporter::FormatCount] = {0, 2, 3, 4, 1, 5, 6, 7};

// Returns the format index, or -1 for a word that is not in the table; case matters.
int indexOf(const QString& word)
{
    for (int i = 0; i < MeshExporter::FormatCount; ++i)
        if (word == QLatin1String(formats[i].word))
            return i;
    return -1;
}

QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

}  // namespace

MeshExporter::MeshExporter(QWidget* window, KRV_TaskManager* tasks, QString* exportFolder)
    : StructureExporter(window, tasks, exportFolder)
{
    using Slot = void (MeshExporter::*)();
    // handlers[i] belongs to formats[i]; the two lists must keep the same order, or an entry would
    // start the wrong format.
    const Slot handlers[FormatCount] = {&MeshExporter::exportSTL,  &MeshExporter::exportVTP,  &MeshExporter::exportOBJ,
                                     &MeshExporter::exportPLY,  &MeshExporter::exportVRML, &MeshExporter::exportSTEP,
                                     &MeshExporter::exportIGES, &MeshExporter::exportOIV};
    // All actions exist before any is added, since the menu takes them in another order than the
    // index order they are stored in.
    for (int i = 0; i < FormatCount; ++i)
        m_actions[i] = new QAction(m_menu);
    for (int i : menuOrder)
        m_menu->addAction(m_actions[i]);
    updateMenu();
    for (int i = 0; i < FormatCount; ++i)
        connect(m_actions[i], &QAction::triggered, this, handlers[i]);
}

MeshExporter::~MeshExporter()
{
    // The menu is the parent of the actions. Deleting them here, ahead of the base class's
    // destructor, takes them out of the menu, so they are not deleted twice.
    for (QAction*& action : m_actions) {
        delete action;
        action = nullptr;
    }
}

// Translates at each call, so calling it again after a language change renews the title and
// entries while the actions and their connections stay.
void MeshExporter::updateMenu()
{
    m_menu->setTitle(tr("Export"));
    for (int i = 0; i < FormatCount; ++i)
        m_actions[i]->setText(translated("MeshExporter", formats[i].action));
}

QString MeshExporter::formatWord(int index)
{
    return index >= 0 && index < FormatCount ? QString::fromLatin1(formats[index].word) : QString();
}

// Stores the format before performExport, which is not told it directly. Each mesh format is
// treated as a single file, so m_multiFile is reset each time.
void MeshExporter::exportFormat(int index)
{
    m_formatIndex = index;
    m_multiFile = false;
    performExport();
}

void MeshExporter::exportToDirectory(const QList<kernel::InformationTreeNode*>& structures,
                                     KRV_ResourceManager* resources, const QString& folder)
{
    // Uses the format of the last exportFormat call. Missing structures, resources, folder or
    // format end the call without a message.
    const QString word = formatWord(m_formatIndex);
    if (structures.isEmpty() || !resources || folder.isEmpty() || word.isEmpty())
        return;
    exportStructures(structures, resources, folder, word, false);
}

QList<StructureExporter::SaveItem> MeshExporter::buildExportTasks(
    const QList<kernel::InformationTreeNode*>& structures, KRV_ResourceManager* resources, const QString& folder,
    const QString& format, int& emptyCount)
{
    // Stays 0: meshes are not tested for emptiness here, so an entry without a usable mesh
    // resource or path is skipped without being counted.
    emptyCount = 0;
    QList<SaveItem> items;
    if (!resources || indexOf(format) < 0)
        return items;
    for (kernel::InformationTreeNode* structure : structures) {
        kernel::ITStringAttribute* name = kernel::getName(structure);
        kernel::ITStringAttribute* type = kernel::getOriginalDataType(structure);
        // A structure of another type is no error, so a mixed selection exports just its meshes.
        if (!name || !type || type->getValue() != "Mesh")
            continue;
        auto* list = kernel::getMeshList(structure);
        auto* entries = list ? list->getChild<kernel::ITListDataContainer>("Entries") : nullptr;
        if (!entries)
            continue;
        KRV_SaveOptions options;
        // Colour and opacity belong to the structure, so they are worked out once and shared by
        // all its meshes. Other formats start with empty options.
        if (format == QLatin1String("wrl")) {
            MeshExportColor colour;
            // A structure without a colour keeps the default 0, 0, 0 and is written black.
            if (kernel::ITVec4iAttribute* rgb = kernel::getColor(structure)) {
                const auto& c = rgb->getValue();
                colour.setRgb({c[0], c[1], c[2], c[3]});
            }
            kernel::ITStringAttribute* level = kernel::getTransparencyText(structure);
            // A missing or non-numeric level becomes 0, which setTransparencyLevel treats like
            // level 1: opacity 0.15. The text "2" gives 0.4 and "3" gives 1.0.
            colour.setTransparencyLevel(level ? QString::fromStdString(level->getValue()).toInt() : 0);
            options = colour.toMap();
        }
        const QString base = QString::fromUtf8(name->getValue().c_str(), int(name->getValue().size()));
        // nextChild continues from a position kept in the list itself; the rewind makes the walk
        // begin at the first entry.
        entries->rewindChildren();
        // Counts list positions, including entries that are skipped: in a structure "Bone" with
        // three entries whose first is unusable, the files are "Bone_1" and "Bone_2", and no plain
        // "Bone" is written. The number keeps meshes of one structure from sharing a path.
        int i = 0;
        for (kernel::InformationTreeAttribute* entry = entries->nextChild(); entry;
             entry = entries->nextChild(), ++i) {
            auto* mesh = dynamic_cast<kernel::CRSegmentationMesh*>(entry);
            auto resource = krv::CaseEntries::resource(resources, mesh);
            // The type is checked through typeId, so an entry whose resource is of another kind is
            // passed over.
            if (!resource || resource->typeId() != KrvResourceType::Mesh)
                continue;
            const QString stem = i > 0 ? base + QLatin1Char('_') + QString::number(i) : base;
            // The stem is cleaned there, so a name such as "a/b" becomes the file "a_b.stl" and
            // not a subfolder; an empty path means the target would leave the folder.
            const QString path = krv::exportnames::targetInFolder(folder, stem, QLatin1Char('.') + format);
            if (path.isEmpty())
                continue;
            // Written where the model stands: a moved, turned or scaled mesh
            // keeps its points and carries the placement in its world matrix.
            KRV_SaveOptions placed = options;
            // placed is a fresh copy for each mesh, so one mesh's matrix does not reach the next.
            // An identity matrix adds no option, since the points already stand in the right
            // place.
            const krv::MeshWorldMatrix matrix = krv::CaseEntries::worldMatrix(mesh);
            if (!krv::isIdentity(matrix))
                placed.insert(krv::worldMatrixOption(), krv::worldMatrixText(matrix));
            items.append({resource.get(), path, format, placed});
        }
    }
    return items;
}

QString MeshExporter::title() const
{
    return tr("Export 3D Models");
}

QString MeshExporter::saveDialogCaption(const QString& baseName, const QString& format) const
{
    // For "Bone" and "stl" the untranslated caption is: Export: "Bone" to STL ... With an unknown
    // format it ends after the quoted name.
    const int i = indexOf(format);
    return translated("KRV_FileDialog", "Export") + QStringLiteral(": \"") + baseName + QLatin1Char('"') +
           (i < 0 ? QString() : translated("MeshExporter", formats[i].suffix));
}

QString MeshExporter::progressText(const QString& format) const
{
    const int i = indexOf(format);
    return tr("Exporting 3D Models") + (i < 0 ? QString() : translated("MeshExporter", formats[i].suffix));
}

QString MeshExporter::fileFilter(const QString& format) const
{
    // An unknown format falls back to the filter for all files, so the dialog still has one to
    // show.
    const int i = indexOf(format);
    return i < 0 ? translated("KRV_FileDialog", "All Files (*)") : translated("KRV_FileDialog", formats[i].filter);
}

#include "moc_MeshExporter.cpp"
