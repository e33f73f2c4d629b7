/*
 * Builds the export menu for masks and turns the chosen structures into save items, one for each
 * mask that can be written. A menu action leads to exportFormat, which stores the format and calls
 * the base class's performExport; VTI first passes a question about lost rotation.
 * buildExportTasks makes the items and counts empty masks, and reportEmpty turns that count into a
 * message. The dataset and its full size are shared state, to be set before an export since the
 * items are built from them.
 */
#include "export/MaskExporter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>

#include "caselayer/CaseEntries.h"
#include "datasetops/Predicates.h"
#include "dataset/ImageDataset.h"
#include "export/ExportFileNames.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeNode.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "widgets/KRV_MessageBox.h"

namespace {

// The word is at once the lookup key, the file extension and the format handed to the save task.
// The texts are stored untranslated and translated at each use.
struct MaskFormat {
    const char* word;
    bool multiFile;
    const char* action;
    const char* filter;
    const char* suffix;
};

// The position in this table is the format index. The handlers in the constructor, the numbers in
// the header's export slots, menuOrder and the tests for index 0 and 1 all rely on it, so a new or
// moved row means changing them together.
const MaskFormat formats[MaskExporter::FormatCount] = {
    {"dcm", false, QT_TRANSLATE_NOOP("MaskExporter", "Export DICOM"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "DICOM (*.dcm)"),
     QT_TRANSLATE_NOOP("MaskExporter", " to DICOM ...")},
    {"vti", false, QT_TRANSLATE_NOOP("MaskExporter", "Export VTK Image Data"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "VTK Image Data (*.vti)"), QT_TRANSLATE_NOOP("MaskExporter", " to VTI ...")},
    {"mhd", false, QT_TRANSLATE_NOOP("MaskExporter", "Export MetaIO / RAW"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "MetaIO (*.mhd)"), QT_TRANSLATE_NOOP("MaskExporter", " to MetaIO / RAW ...")},
    {"bmp", true, QT_TRANSLATE_NOOP("MaskExporter", "Export BMP Image Stack"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "BMP Image Stack (*.bmp)"), QT_TRANSLATE_NOOP("MaskExporter", " to Bitmap ...")},
    {"tif", true, QT_TRANSLATE_NOOP("MaskExporter", "Export TIF Image Stack"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "TIF Image Stack (*.tif)"),
     QT_TRANSLATE_NOOP("MaskExporter", " to Tagged Image File ...")},
    {"png", true, QT_TRANSLATE_NOOP("MaskExporter", "Export PNG Image Stack"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "PNG Image Stack (*.png)"),
     QT_TRANSLATE_NOOP("MaskExporter", " to Portable Network Graphic ...")},
    {"jpg", true, QT_TRANSLATE_NOOP("MaskExporter", "Export JPG Image Stack"),
     QT_TRANSLATE_NOOP("KRV_FileDialog", "JPG Image Stack (*.jpg)"),
     QT_TRANSLATE_NOOP("MaskExporter", " to Joint Photographic ...")},
};
// MetaImage, DICOM, VTI, PNG, JPEG, BMP, TIFF.
const int menuOrder[MaskExporter::FormatCount] = {2, 0, 1, 5, 6, 3, 4};

// Exact, case-sensitive match: "mhd" gives 2, "MHD" gives -1. Callers treat -1 as an unknown
// format.
int indexOf(const QString& word)
{
    for (int i = 0; i < MaskExporter::FormatCount; ++i)
        if (word == QLatin1String(formats[i].word))
            return i;
    return -1;
}

QString translated(const char* context, const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate(context, text, comment);
}

}  // namespace

MaskExporter::MaskExporter(QWidget* window, KRV_TaskManager* tasks, QString* exportFolder)
    : StructureExporter(window, tasks, exportFolder)
{
    using Slot = void (MaskExporter::*)();
    // Same order as formats: handlers[i] must start the export of formats[i], or a menu entry
    // would write another format than its text says.
    const Slot handlers[FormatCount] = {&MaskExporter::exportDicom,    &MaskExporter::exportVTI,
                                     &MaskExporter::exportMHD,      &MaskExporter::exportBMPStack,
                                     &MaskExporter::exportTIFStack, &MaskExporter::exportPNGStack,
                                     &MaskExporter::exportJPGStack};
    for (int i = 0; i < FormatCount; ++i)
        m_actions[i] = new QAction(m_menu);
    // Actions are stored by format index but added in menu order, so the first entry shown is
    // m_actions[2], MetaImage, and the second m_actions[0], DICOM.
    for (int i : menuOrder)
        m_menu->addAction(m_actions[i]);
    for (int i = 0; i < FormatCount; ++i) {
        // VTI cannot store a rotation, so its action emits a signal instead of exporting;
        // confirmVTIExport answers it and exports only after a yes.
        if (i == 1)
            connect(m_actions[i], &QAction::triggered, this, &MaskExporter::requestVTIConfirmation);
        else
            connect(m_actions[i], &QAction::triggered, this, handlers[i]);
    }
    connect(this, &MaskExporter::requestVTIConfirmation, this, &MaskExporter::confirmVTIExport);
    // The default question; setVtiConfirmation replaces it. m_window is read when the question is
    // asked, not here.
    m_confirmVti = [this](const vorl::ImageDataset* dataset) { return askAboutRotation(m_window, dataset); };
    emptyMessage = [this](const QString& text) {
        KRV_MessageBox box(2, tr("Error"), text, QDialogButtonBox::Ok, nullptr);
        box.setModal(true);
        box.exec();
    };
    // The actions were made without text; this gives them their first one.
    updateMenu();
}

MaskExporter::~MaskExporter()
{
    // Runs before the base class's destructor. A deleted action leaves its parent menu by itself,
    // so the menu does not delete it a second time.
    for (QAction*& action : m_actions) {
        delete action;
        action = nullptr;
    }
}

// Looks up each text anew, so it can be called again after a change of language without rebuilding
// the menu.
void MaskExporter::updateMenu()
{
    m_menu->setTitle(tr("Export"));
    for (int i = 0; i < FormatCount; ++i)
        m_actions[i]->setText(translated("MaskExporter", formats[i].action));
}

QString MaskExporter::formatWord(int index)
{
    return index >= 0 && index < FormatCount ? QString::fromLatin1(formats[index].word) : QString();
}

void MaskExporter::updateActions()
{
    m_actions[0]->setVisible(true);
}

bool MaskExporter::askAboutRotation(QWidget* parent, const vorl::ImageDataset* dataset)
{
    // Without a dataset or without rotation nothing can be lost, so the export goes on unasked.
    if (!dataset || !ImageDatasetOps::hasRotation(dataset))
        return true;
    KRV_MessageBox box(2, tr("Data Loss"), tr("Saving in this format may result in loss of data."),
                       QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
    box.setDetailedText(tr("The file format VTI does not support rotated datasets. The rotation information will "
                           "not be saved."));
    return box.exec() == QDialogButtonBox::Ok;
}

void MaskExporter::confirmVTIExport()
{
    // An empty function counts as consent. The dataset passed may be null, which askAboutRotation
    // accepts.
    if (!m_confirmVti || m_confirmVti(m_dataset))
        exportVTI();
}

// Both members must be set before performExport, which takes no format argument. The index must be
// 0 to FormatCount - 1, as the slots pass it.
void MaskExporter::exportFormat(int index)
{
    m_formatIndex = index;
    m_multiFile = formats[index].multiFile;
    performExport();
}

void MaskExporter::exportToDirectory(const QList<kernel::InformationTreeNode*>& structures,
                                     KRV_ResourceManager* resources, const QString& folder)
{
    // The format is the one the last exportFormat call stored; an index outside the table gives an
    // empty word and ends the call without an export.
    const QString word = formatWord(m_formatIndex);
    if (structures.isEmpty() || !resources || folder.isEmpty() || word.isEmpty())
        return;
    exportStructures(structures, resources, folder, word, false);
}

// Structures without a name, of another type than "Mask" or without a list of entries are passed
// over silently. Only masks left out for being empty are added to emptyCount, so the caller can
// tell the user about those.
QList<StructureExporter::SaveItem> MaskExporter::buildExportTasks(
    const QList<kernel::InformationTreeNode*>& structures, KRV_ResourceManager* resources, const QString& folder,
    const QString& format, int& emptyCount)
{
    QList<SaveItem> items;
    if (!resources || indexOf(format) < 0)
        return items;
    // Read at each export, so a changed setting applies to the next one. It decides both the size
    // options and whether empty masks are written.
    const bool fullSize =
        QSettings().value(QStringLiteral("export/full_size_segmentation_export"), true).toBool();
    KRV_SaveOptions options;
    if (fullSize) {
        options.insert(QStringLiteral("fullDatasetMaskSize"), QStringLiteral("1"));
        // The size given to setOriginalDatasetSize, as decimal text because options are strings;
        // it is 0 on each axis until that has been called.
        options.insert(QStringLiteral("origDatasetSizeX"), QString::number(m_fullSize[0]));
        options.insert(QStringLiteral("origDatasetSizeY"), QString::number(m_fullSize[1]));
        options.insert(QStringLiteral("origDatasetSizeZ"), QString::number(m_fullSize[2]));
    }
    if (format == QLatin1String("mhd"))
        options.insert(QStringLiteral("compressed"), QStringLiteral("0"));
    // The masks stay with the patient of the image they were drawn on: its
    // header goes with them to the save task, a copy of its own for each
    // mask (DCMTK's reads are not safe on one data set from two threads),
    // made here on the GUI thread.
    KRV_ResourceManager::ResourcePtr image;
    // For formats other than DICOM, or without a dataset, image stays null and each mask gets a
    // null header below.
    if (format == QLatin1String("dcm") && m_dataset)
        image = resources->findResourceByData(m_dataset, KrvResourceType::Image);
    for (kernel::InformationTreeNode* structure : structures) {
        kernel::ITStringAttribute* name = kernel::getName(structure);
        kernel::ITStringAttribute* type = kernel::getOriginalDataType(structure);
        if (!name || !type || type->getValue() != "Mask")
            continue;
        auto* list = kernel::getMaskList(structure);
        auto* entries = list ? list->getChild<kernel::ITListDataContainer>("Entries") : nullptr;
        if (!entries)
            continue;
        const QString base = QString::fromUtf8(name->getValue().c_str(), int(name->getValue().size()));
        // The list keeps its own read position, so without the rewind a second export could start
        // where an earlier walk stopped.
        entries->rewindChildren();
        // j counts places in the list, not files written: the loop advances it for skipped entries
        // too. If the second of three masks of "Liver" is skipped, the files are "Liver" and
        // "Liver_2", so a mask's number does not depend on which others are exported.
        int j = 0;
        for (kernel::InformationTreeAttribute* entry = entries->nextChild(); entry;
             entry = entries->nextChild(), ++j) {
            auto* maskEntry = dynamic_cast<kernel::CRSegmentationMask*>(entry);
            auto resource = krv::CaseEntries::resource(resources, maskEntry);
            auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
            if (!mask)
                continue;
            // At full size an empty mask is still written and not counted; otherwise it is left
            // out here and reportEmpty tells the user.
            if (!fullSize && (!mask->dataset() || mask->dataset()->isEmpty())) {
                ++emptyCount;
                continue;
            }
            const QString stem = j > 0 ? base + QLatin1Char('_') + QString::number(j) : base;
            const QString path = krv::exportnames::targetInFolder(folder, stem, QLatin1Char('.') + format);
            if (path.isEmpty())
                continue;
            // The mask only reads its reference dataset.
            mask->setReferenceDataset(const_cast<vorl::ImageDataset*>(m_dataset));
            // Set for each mask, also to null, so that a header from an earlier DICOM export does
            // not stay on the mask.
            mask->setReferenceHeader(image ? static_cast<KRV_ResourceImage*>(image.get())->dicomHeaderCopy() : nullptr);
            items.append({mask, path, format, options});
        }
    }
    return items;
}

// Returns true when there is nothing to save, whether or not a message was shown. Two empty masks
// and no item give the first text; one empty mask beside three items gives the second, and the
// result is false.
bool MaskExporter::reportEmpty(int emptyCount, int itemCount)
{
    if (emptyCount >= 1 && emptyMessage)
        emptyMessage(itemCount == 0 ? tr("It is not possible to export an empty segmentation.")
                                    : tr("Some of the segmentations are empty and will not be exported."));
    return itemCount == 0;
}

QString MaskExporter::title() const
{
    return tr("Export Segmentations");
}

QString MaskExporter::saveDialogCaption(const QString& baseName, const QString& format) const
{
    // For "Liver" and "dcm" the untranslated caption is: Export: "Liver" to DICOM ... An unknown
    // format drops the part after the name.
    const int i = indexOf(format);
    return translated("KRV_FileDialog", "Export") + QStringLiteral(": \"") + baseName + QLatin1Char('"') +
           (i < 0 ? QString() : translated("MaskExporter", formats[i].suffix));
}

QString MaskExporter::progressText(const QString& format) const
{
    const int i = indexOf(format);
    return tr("Exporting Segmentations") + (i < 0 ? QString() : translated("MaskExporter", formats[i].suffix));
}

QString MaskExporter::fileFilter(const QString& format) const
{
    const int i = indexOf(format);
    // The DICOM filter is looked up with a disambiguating comment, which is part of the
    // translation key; changing it would lose the translated text.
    return i < 0 ? translated("KRV_FileDialog", "All Files (*)")
                 : translated("KRV_FileDialog", formats[i].filter, i == 0 ? "im-/export context" : nullptr);
}

#include "moc_MaskExporter.cpp"
