/*
 * Gives the structure commands their access to the main window through one small object. It keeps
 * nothing but the window pointer and asks the window again on every call, so a part that was
 * replaced is picked up by the next call. Getters hand on what the window answers, null included,
 * while edits travel the other way, from the commands to the window, its panels and the project.
 * The class is private to this file and is reached only through the abstract interface that the
 * factory at the end returns.
 */
#include "mainwindow/MainWindowStructureHost.h"

#include <QToolButton>

#include "datasetsui/DatasetsControlsPanel.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "projectui/ProjectScrollTable.h"
#include "trees/TreeWidgetItem.h"

namespace {

class WindowStructureHost final : public MainWindowStructureHost {
public:
    // The pointer is stored unchecked and used by the methods without a test, so the window must
    // exist and must outlive this object.
    explicit WindowStructureHost(MainWindow* window) : m_window(window) {}

    TreeWidgetWrapper* trees() const override { return m_window->treeWrapper(); }
    krv::CaseLayer* caseLayer() const override { return m_window->caseLayer(); }
    KRV_ResourceManager* resources() const override { return m_window->resourceManager(); }
    kernel::MedicalCaseRecordModule* caseRecordModule() const override { return m_window->caseRecordModule(); }
    const vorl::ImageDataset* currentDataset() const override { return m_window->currentDataset(); }
    MainWindowProject* project() const override { return m_window->project(); }
    krv::KRVViewport* viewport(int index) const override
    {
        // Out-of-range numbers stop here and give null. With a count of 4, index 3 is passed on,
        // while 4 and -1 are not.
        return index >= 0 && index < MainWindow::viewportCount ? m_window->viewport(index) : nullptr;
    }
    MainWindowTools* tools() const override { return m_window->tools(); }
    krv::RightControlPanel* toolSideBar() const override { return m_window->toolSideBar(); }
    StatusBarWidget* statusBar() const override
    {
        return m_window->form() ? m_window->form()->statusBarWidget : nullptr;
    }
    QMenu* exporterMenu(int category) const override
    {
        // Null stands for two cases: a category without an export menu, and a category whose
        // exporter does not exist.
        if (category == TreeWidgetItem::Mask && m_window->maskExporter())
            return m_window->maskExporter()->exportMenu();
        if (category == TreeWidgetItem::Mesh && m_window->meshExporter())
            return m_window->meshExporter()->exportMenu();
        return nullptr;
    }
    QToolButton* structureButton(const QString& objectName) const override
    {
        // findChild searches the whole tree of children by object name. A renamed button still
        // compiles but is no longer found, and the caller gets null.
        return m_window->findChild<QToolButton*>(objectName);
    }
    krv::ConversionControl* conversionControl() const override { return m_window->conversionControl(); }
    MaterialsController* materialsController() const override { return m_window->materialsController(); }
    HistogramWidget* histogramWidget() const override { return m_window->histogramWidget(); }
    TextureImageDatabase* textureImageDatabase() const override { return m_window->textureImageDatabase(); }
    QWidget* dialogParent() const override { return m_window; }

    // The project panel shows the edit (and passes it on to the project once
    // a project entry is there); the project hears of it directly as well.
    void markModified() override
    {
        // The two steps are independent: without a form or its panel the project is still told,
        // and without a project the panel still shows the edit.
        if (MainWindowForm* form = m_window->form(); form && form->projectsPanel)
            form->projectsPanel->setProjectModified(true);
        if (MainWindowProject* project = m_window->project())
            project->setProjectModified(true);
    }
    void refreshDatasetPanel() override
    {
        // The panel receives the dataset that is current at the time of the call, which may be
        // null.
        if (MainWindowForm* form = m_window->form())
            if (form->datasetsControlsPanel)
                form->datasetsControlsPanel->updateDataset(m_window->currentDataset());
    }
    void maskStructureChanged(kernel::CRSegmentedStructure* structure) override
    {
        m_window->maskStructureChanged(structure);
    }
    void meshStructureChanged(kernel::CRSegmentedStructure* structure) override
    {
        m_window->meshStructureChanged(structure);
    }
    void materialVisibilityChanged() override { m_window->updateMaterialWidget(); }
    void importStructures(int category) override
    {
        // Other categories are ignored without a message.
        if (category == TreeWidgetItem::Mask)
            m_window->importMasks();
        else if (category == TreeWidgetItem::Mesh)
            m_window->importMeshes();
    }

private:
    MainWindow* m_window;
};

}  // namespace

// The caller owns the returned host. It can be deleted through the base pointer because the
// interface has a virtual destructor.
std::unique_ptr<MainWindowStructureHost> makeWindowStructureHost(MainWindow* window)
{
    return std::make_unique<WindowStructureHost>(window);
}
