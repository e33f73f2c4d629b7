#pragma once

#include <memory>

class HistogramWidget;
class KRV_ResourceManager;
class MainWindow;
class MainWindowProject;
class MainWindowTools;
class MaterialsController;
class QMenu;
class QToolButton;
class QString;
class QWidget;
class StatusBarWidget;
class TextureImageDatabase;
class TreeWidgetWrapper;
namespace kernel {
class CRSegmentedStructure;
class MedicalCaseRecordModule;
}
namespace krv {
class CaseLayer;
class ConversionControl;
class KRVViewport;
class RightControlPanel;
}
namespace vorl {
class ImageDataset;
}

// What the structure commands use of the window around them, and nothing
// more: the parts it holds (some replaced over its life: the viewports, the
// open project and tool), where dialogs and questions show, and the window's
// answers to an edit. Each getter may answer null. The window fills it
// (makeWindowStructureHost); tests may fill it with parts of their own.
class MainWindowStructureHost {
public:
    static constexpr int viewportCount = 4;

    virtual ~MainWindowStructureHost() = default;

    virtual TreeWidgetWrapper* trees() const = 0;
    virtual krv::CaseLayer* caseLayer() const = 0;
    virtual KRV_ResourceManager* resources() const = 0;
    virtual kernel::MedicalCaseRecordModule* caseRecordModule() const = 0;
    virtual const vorl::ImageDataset* currentDataset() const = 0;
    virtual MainWindowProject* project() const = 0;
    // One of the four viewports, by number.
    virtual krv::KRVViewport* viewport(int index) const = 0;
    virtual MainWindowTools* tools() const = 0;
    virtual krv::RightControlPanel* toolSideBar() const = 0;
    virtual StatusBarWidget* statusBar() const = 0;
    virtual QMenu* exporterMenu(int category) const = 0;
    virtual QToolButton* structureButton(const QString& objectName) const = 0;
    virtual krv::ConversionControl* conversionControl() const = 0;
    virtual MaterialsController* materialsController() const = 0;
    virtual HistogramWidget* histogramWidget() const = 0;
    virtual TextureImageDatabase* textureImageDatabase() const = 0;
    // The parent of dialogs and questions, and the context of connections
    // that live as long as the window.
    virtual QWidget* dialogParent() const = 0;

    // The window's answers to an edit: the project panel and the project
    // marked modified, the datasets panel shown afresh, a structure or a
    // material's visibility changed in its dialog.
    virtual void markModified() = 0;
    virtual void refreshDatasetPanel() = 0;
    virtual void maskStructureChanged(kernel::CRSegmentedStructure* structure) = 0;
    virtual void meshStructureChanged(kernel::CRSegmentedStructure* structure) = 0;
    virtual void materialVisibilityChanged() = 0;
    // The window's import of mask or mesh files into that tree.
    virtual void importStructures(int category) = 0;
};

// The host over the program's window (not owned).
std::unique_ptr<MainWindowStructureHost> makeWindowStructureHost(MainWindow* window);
