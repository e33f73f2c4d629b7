#pragma once

#include <QMenu>

#include <array>

class KRV_TaskManager;
namespace vorl {
class ImageDataset;
}

// The exporters of mask and mesh structures, until the export side of the
// importers arrives. Both read the folder from the one directory string the
// window keeps, so they always start where the other left off. The export
// menu stays empty.
template <const char* Name>
class StructureExporterStandIn {
public:
    StructureExporterStandIn(QWidget* window, KRV_TaskManager* tasks, const QString* directory)
        : m_menu(window), m_tasks(tasks), m_directory(directory)
    {
    }
    StructureExporterStandIn(const StructureExporterStandIn&) = delete;
    StructureExporterStandIn& operator=(const StructureExporterStandIn&) = delete;
    QMenu* exportMenu() { return &m_menu; }
    QString directory() const { return m_directory ? *m_directory : QString(); }

protected:
    QMenu m_menu;
    KRV_TaskManager* m_tasks;
    const QString* m_directory;
};

inline constexpr char maskExporterName[] = "MaskExporter";
inline constexpr char meshExporterName[] = "MeshExporter";

class MaskExporter : public StructureExporterStandIn<maskExporterName> {
public:
    using StructureExporterStandIn::StructureExporterStandIn;
    void setReferenceDimensions(const std::array<int, 3>& dimensions) { m_dimensions = dimensions; }
    std::array<int, 3> referenceDimensions() const { return m_dimensions; }
    void setDataset(const vorl::ImageDataset* dataset) { m_dataset = dataset; }
    const vorl::ImageDataset* dataset() const { return m_dataset; }
    void updateExportActions() {}

private:
    std::array<int, 3> m_dimensions{{0, 0, 0}};
    const vorl::ImageDataset* m_dataset = nullptr;
};

class MeshExporter : public StructureExporterStandIn<meshExporterName> {
public:
    using StructureExporterStandIn::StructureExporterStandIn;
};
