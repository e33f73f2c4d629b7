#pragma once

// Opening files into the window and importing structures into the open
// case: the file dispatcher's loaders, the checks made before the open case
// is closed for a file, the volume's options and its load, the DICOM
// Collection and the mask and mesh imports. The window forwards its menus,
// command line and drops here; what the controller needs of the window
// comes through OpenControllerHost and the parts handed in.

#include <QDialog>
#include <QDir>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "io/FileKind.h"
#include "mainwindow/DicomImportDialogSeam.h"
#include "mainwindow/FileOpenDispatcher.h"
#include "resources/KRV_Resource.h"
#include "resources/VolumeSource.h"

class KRV_ResourceManager;
class KRV_Task;
class KRV_TaskManager;
class MainWindowProject;
class PACSNetworkModule;
class StatusBarWidget;
class TextureImageDatabase;
class TreeWidgetWrapper;
class QWidget;
namespace kernel {
class MedicalCaseRecordModule;
}

namespace krv {

class CaseLayer;
class OpenControllerHost;
class StructureImporter;

class OpenController : public QObject {
    Q_OBJECT
public:
    // Not owned; all outlive the controller. window parents the dialogs
    // and boxes.
    struct Parts {
        OpenControllerHost* host = nullptr;
        QWidget* window = nullptr;
        CaseLayer* caseLayer = nullptr;
        KRV_ResourceManager* resources = nullptr;
        KRV_TaskManager* tasks = nullptr;
        kernel::MedicalCaseRecordModule* caseRecords = nullptr;
        MainWindowProject* project = nullptr;
        TreeWidgetWrapper* trees = nullptr;
        TextureImageDatabase* textures = nullptr;
        PACSNetworkModule* pacs = nullptr;
        StatusBarWidget* status = nullptr;
        // How a file is looked into as DICOM; when empty, the DICOM layer's
        // probe with its long checks shown (FileCheckProgress).
        ProgramFileKindLookup::Probe probe;
    };

    explicit OpenController(const Parts& parts, QObject* parent = nullptr);
    ~OpenController() override;

    void setDicomImportDialog(DicomImportDialog dialog) { m_dicomImportDialog = std::move(dialog); }
    // A close of the window while the DICOM Collection is shown: the dialog
    // is told to end, and the window closes once it has returned. True when
    // it was shown (the close waits).
    bool closeDicomCollection();

public slots:
    // A list from a file dialog (types of fileopen::Types).
    void openFile(const QStringList& fileNames, int types);
    // One file with an optional type word ("raw", "dcm", "dcm-seq", "qvnm").
    void openFile(const QString& fileName, const QString& fileType = QString(), bool addRecentFiles = true);
    void openRecentFile(const QString& fileName);
    // A volume of its own, the open case closed by the caller: the type
    // word, or a complete format word with options after ";".
    void openDataset(const QString& fileName, KrvResourceType typeHint = KrvResourceType::Image,
                     const QString& fileType = QString());
    // The files chosen in the DICOM Collection: one project archive, or a
    // series.
    void openDicomFiles(const QStringList& dicomFiles);
    void openPatientCollection(Tribool showPacsTab = Tribool::Indeterminate, bool importDicom = true);
    void openDiskWithPatientCollection(const QDir& diskDrive);
    // The file dialog of masks, and masks (meshes) from files into the open case.
    void importMasks();
    void importMasks(const QStringList& maskList);
    void importMeshes(const QStringList& fileNames);

private:
    class Loaders;

    // Before the open case is closed for a source: true, with the user told
    // why, when it cannot be opened. The DICOM look at its first file is the
    // one the open took, taken here (through lookup) when none was.
    bool refuseUnopenable(VolumeSource& source, ProgramFileKindLookup& lookup);
    // Missing, folder or empty: told to the user; true when a file was refused.
    bool refuseUnreadableDataset(const QStringList& files);
    // Reports the first of the files that does not exist or is a folder; false when there is none.
    bool reportUnreadable(const QStringList& fileNames);
    // Opens a volume of a kind found by the dispatcher: asks for raw or
    // importer options where the kind needs them, then loads.
    void openVolume(VolumeSource source, KrvResourceType typeHint = KrvResourceType::Image);
    // The raw layout or an importer's options, asked unless the source has
    // them; false when the user cancelled.
    bool askVolumeOptions(VolumeSource& source);
    void loadDataset(const VolumeSource& source, KrvResourceType typeHint);
    // A project open of the window's project part; the recent file the
    // dispatcher asked for joins once the project is shown.
    void openProject(const std::function<bool()>& open);
    QStringList getDicomFiles(Tribool showPacsTab, bool importDicom, const QString& startFolder);
    // Structure import: the readable files of a project (others reported),
    // the tree row to import under, and the importer's run with the controls held.
    QStringList importableFiles(const QStringList& files, const QString& what);
    QModelIndex importParent(int category) const;
    bool datasetWorldBounds(double box[6]) const;
    bool structureImport(StructureImporter& importer, const QList<QPair<QString, QString>>& files,
                         const QModelIndex& parent);
    void reportFileError(const QString& text);

    Parts m_parts;
    OpenControllerHost* m_host;
    DicomImportDialog m_dicomImportDialog;
    // DICOM Collection while it is shown: its network work runs in nested
    // event loops below any close request, on the window's PACS client.
    QPointer<QDialog> m_dicomCollection;
    bool m_closeAfterDicomCollection = false;
    // Asked by the dispatcher for the open it starts next; that open takes
    // it (or the dispatch drops it) before the dispatch returns.
    QString m_recentOnceOpened;
};

// The status bar offers to stop an opening until its read has ended; its
// button stops this task wherever the window's own wiring is. Gone before the
// task's other receivers fill the window: a click then stops nothing.
void offerStopInStatusBar(StatusBarWidget* status, KRV_Task* task, QObject* context);

}  // namespace krv
