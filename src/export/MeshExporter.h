#pragma once

#include <array>

#include "export/StructureExporter.h"

class QAction;

// Exports the meshes of the chosen structures, one file per mesh, as STL,
// VTK poly data, OBJ, PLY, VRML (in the structure's colour), STEP, IGES or
// OpenInventor 2.0. File names: the structure's name, "_<n>" for its n-th
// mesh from the second on, then the format's suffix.
class MeshExporter : public StructureExporter {
    Q_OBJECT
public:
    static constexpr int FormatCount = 8;

    MeshExporter(QWidget* window, KRV_TaskManager* tasks, QString* exportFolder);
    ~MeshExporter() override;

    void updateMenu();
    // The format word of an index, empty outside 0..7.
    static QString formatWord(int index);

    int kind() const override { return 3; }
    QList<SaveItem> buildExportTasks(const QList<kernel::InformationTreeNode*>& structures,
                                     KRV_ResourceManager* resources, const QString& folder, const QString& format,
                                     int& emptyCount) override;
    bool reportEmpty(int, int) override { return false; }
    void exportToDirectory(const QList<kernel::InformationTreeNode*>& structures, KRV_ResourceManager* resources,
                           const QString& folder) override;
    QString title() const override;
    QString saveDialogCaption(const QString& baseName, const QString& format) const override;
    QString progressText(const QString& format) const override;
    QString fileFilter(const QString& format) const override;

public slots:
    void exportSTL() { exportFormat(0); }
    void exportVTP() { exportFormat(1); }
    void exportOBJ() { exportFormat(2); }
    void exportPLY() { exportFormat(3); }
    void exportVRML() { exportFormat(4); }
    void exportSTEP() { exportFormat(5); }
    void exportIGES() { exportFormat(6); }
    void exportOIV() { exportFormat(7); }

private:
    void exportFormat(int index);

    std::array<QAction*, FormatCount> m_actions{};
};
