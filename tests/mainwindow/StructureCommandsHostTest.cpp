// The structure commands over a host of the test's own parts: no window is
// made, so whatever they reach of it goes through the host.
#include "MainWindowTestApp.h"

#include "caselayer/CaseLayer.h"
#include "caselayer/CaseResultHost.h"
#include "mainwindow/CaseRecordModuleStore.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/MainWindowStructureHost.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/TreeWidgetItem.h"

namespace {

// Runs the structure commands together with a real tree wrapper, case layer and resource manager,
// but without a main window. The host hands the commands the few parts the test owns, answers null
// for the others, and records calls that come back, such as a panel refresh or an import. The
// fixture builds the parts, gives the host to the commands, and then fills in the host's pointers.
// The test creates structures through the layer, issues commands, and compares the tree's items
// with the resources held.
class PartsHost final : public MainWindowStructureHost {
public:
    TreeWidgetWrapper* trees() const override { return wrapper; }
    krv::CaseLayer* caseLayer() const override { return layer; }
    KRV_ResourceManager* resources() const override { return resourceManager; }
    kernel::MedicalCaseRecordModule* caseRecordModule() const override { return module; }
    const vorl::ImageDataset* currentDataset() const override { return nullptr; }
    MainWindowProject* project() const override { return nullptr; }
    krv::KRVViewport* viewport(int) const override { return nullptr; }
    MainWindowTools* tools() const override { return nullptr; }
    krv::RightControlPanel* toolSideBar() const override { return nullptr; }
    StatusBarWidget* statusBar() const override { return nullptr; }
    QMenu* exporterMenu(int) const override { return nullptr; }
    QToolButton* structureButton(const QString&) const override { return nullptr; }
    krv::ConversionControl* conversionControl() const override { return nullptr; }
    MaterialsController* materialsController() const override { return nullptr; }
    HistogramWidget* histogramWidget() const override { return nullptr; }
    TextureImageDatabase* textureImageDatabase() const override { return nullptr; }
    QWidget* dialogParent() const override { return nullptr; }
    void markModified() override { ++modified; }
    void refreshDatasetPanel() override { ++refreshed; }
    void maskStructureChanged(kernel::CRSegmentedStructure*) override {}
    void meshStructureChanged(kernel::CRSegmentedStructure*) override {}
    void materialVisibilityChanged() override {}
    void importStructures(int category) override { imports << category; }

    // Borrowed pointers, null until the fixture's constructor sets them; the host deletes none of
    // them.
    TreeWidgetWrapper* wrapper = nullptr;
    krv::CaseLayer* layer = nullptr;
    KRV_ResourceManager* resourceManager = nullptr;
    kernel::MedicalCaseRecordModule* module = nullptr;
    int modified = 0;
    int refreshed = 0;
    QList<int> imports;
};

// A base is constructed before the members, so AppFirst comes ahead of the tree views and managers
// below.
struct HostedCommands : mainwindowtest::AppFirst {
    HostedCommands()
    {
        kernel::registerStartupRegistrations();
        module.resetCaseRecord();
        layer.setRecordStore(&store);
        auto parts = std::make_unique<PartsHost>();
        // The raw pointer is taken before ownership moves to the commands. It stays usable for
        // setting up and reading the host only as long as they live.
        host = parts.get();
        commands = std::make_unique<MainWindowStructureCommands>(std::move(parts));
        maskView.setCategory(TreeWidgetItem::Mask);
        meshView.setCategory(TreeWidgetItem::Mesh);
        wrapper = std::make_unique<TreeWidgetWrapper>(QList<TreeWidgetView*>{&maskView, &meshView}, commands.get());
        wrapper->setResourceManager(&resources);
        wrapper->setCaseLayer(&layer);
        wrapper->setCaseRecordModule(&module);
        // The commands need a host, the wrapper needs the commands, and the host must return the
        // wrapper. The circle is closed here, so no command may be issued before this point.
        host->wrapper = wrapper.get();
        host->layer = &layer;
        host->resourceManager = &resources;
        host->module = &module;
    }
    // The wrapper was given the addresses of the views, commands, layer and managers, so it goes
    // while they all still exist.
    ~HostedCommands() { wrapper.reset(); }

    int held(KrvResourceType type) { return int(resources.getResources(type).size()); }

    // The order of these members matters: the store takes the module's address, the resource
    // manager that of the tasks, and the layer that of the resource manager. Destruction runs the
    // other way, so each user goes before what it uses.
    kernel::MedicalCaseRecordModule module;
    CaseRecordModuleStore store{&module};
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    krv::CaseLayer layer{&resources};
    PartsHost* host = nullptr;
    std::unique_ptr<MainWindowStructureCommands> commands;
    TreeWidgetView maskView;
    TreeWidgetView meshView;
    std::unique_ptr<TreeWidgetWrapper> wrapper;
};

}  // namespace

// Clearing a tree asks, has the datasets panel shown afresh and takes every
// structure of that tree with its data; a "No" leaves the tree as it was.
// The import command goes to the host.
TEST(StructureCommandsHost, TreeCommandsRunOverTheHostAlone)
{
    HostedCommands c;
    for (const char* name : {"Liver", "Spleen"})
        ASSERT_TRUE(c.layer.createStructure(krv::CaseResultHost::MaskKind, name, Qt::red, nullptr));
    ASSERT_TRUE(c.layer.createStructure(krv::CaseResultHost::MeshKind, "Bone", Qt::white, nullptr));
    // The layer alone was called, so two items in the tree and two held masks show that a creation
    // reaches both sides.
    ASSERT_EQ(c.wrapper->categoryItemCount(TreeWidgetItem::Mask), 2);
    ASSERT_EQ(c.held(KrvResourceType::Mask), 2);

    QStringList asked;
    bool answer = false;
    // The question captures the answer by reference, so changing the variable later turns the "No"
    // into a "Yes" without setting it again.
    c.commands->setClearQuestion([&](const QString& title, const QString&) {
        asked << title;
        return answer;
    });
    c.commands->clearStructureTree(TreeWidgetItem::Mesh);
    EXPECT_EQ(c.wrapper->categoryItemCount(TreeWidgetItem::Mesh), 1) << "declined";
    // The refresh belongs to an accepted clear, so a declined one must not reach the host.
    EXPECT_EQ(c.host->refreshed, 0);

    answer = true;
    c.commands->clearStructureTree(TreeWidgetItem::Mask);
    // Both titles are here, in the order of the calls: the declined clear asked too, and each
    // clear asked once.
    EXPECT_EQ(asked, QStringList({"Clear 3D Model List", "Clear Segmentation List"}));
    EXPECT_EQ(c.host->refreshed, 1);
    EXPECT_EQ(c.wrapper->categoryItemCount(TreeWidgetItem::Mask), 0);
    EXPECT_EQ(c.held(KrvResourceType::Mask), 0);
    EXPECT_EQ(c.wrapper->categoryItemCount(TreeWidgetItem::Mesh), 1);
    // Clearing the masks must leave the other category whole, both its tree item and its data.
    EXPECT_EQ(c.held(KrvResourceType::Mesh), 1);

    c.commands->startImportStructures(TreeWidgetItem::Mesh);
    c.commands->startImportStructures(TreeWidgetItem::Material);
    // Two imports were started but only the mesh one is passed on; the material category never
    // reaches the host.
    EXPECT_EQ(c.host->imports, QList<int>({TreeWidgetItem::Mesh}));
}
