// The window's helpers on the parts they are handed, without a window: the
// project panel's host and the tools' side answer from their parts and
// stay quiet once a part has gone.
#include "MainWindowTestApp.h"

#include "mainwindow/MainWindowPanelHost.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/RecentFilesMenu.h"
#include "project/MedicalCaseRecordModule.h"
#include "viewport/ViewportState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

// Notes each request of the tools in order.
class RecordingToolsHost : public MainWindowTools::Host {
public:
    explicit RecordingToolsHost(QStringList& log) : m_log(log) {}
    void setControlsEnabled(bool enabled, bool forTool) override
    {
        m_log << QStringLiteral("controls %1 %2").arg(enabled).arg(forTool);
    }
    void setToolsEnabled(bool enabled) override { m_log << QStringLiteral("tools %1").arg(enabled); }
    void setVolumeRendererButtonsEnabled(bool enabled) override { m_log << QStringLiteral("buttons %1").arg(enabled); }
    void refreshVolumeRenderer(bool forced) override { m_log << QStringLiteral("refresh %1").arg(forced); }
    const vorl::ImageDataset* currentDataset() const override { return nullptr; }
    void showDataset(const vorl::ImageDataset*) override { m_log << QStringLiteral("show"); }
    void fillWindow() override { m_log << QStringLiteral("fill"); }
    void finishCaseModification(const CaseModifier&, const QVector<krv::ViewportState>&) override
    {
        m_log << QStringLiteral("finish");
    }
    void showToolError(const QString& text) override { m_log << QStringLiteral("error ") + text; }
    void markProjectModified() override { m_log << QStringLiteral("modified"); }
    void followLineWidth(Tool*) override { m_log << QStringLiteral("line width"); }

private:
    QStringList& m_log;
};

}  // namespace

TEST(MainWindowPanelHost, AnswersFromItsPartsAndForgetsThoseThatWent)
{
    mainwindowtest::app();
    QWidget window;
    auto* module = new kernel::MedicalCaseRecordModule;
    auto* menu = new krv::ProjectMenu(&window);
    int saves = 0;
    bool saveSucceeds = false;
    bool hasImage = false;
    MainWindowPanelHost::Parts parts;
    parts.caseRecordModule = module;
    parts.projectMenu = menu;
    parts.hasCurrentImageDataset = [&hasImage] { return hasImage; };
    parts.saveCase = [&] {
        ++saves;
        return saveSucceeds;
    };
    MainWindowPanelHost host(std::move(parts), &window);

    EXPECT_EQ(host.panelCaseRecord(), module->caseRecord());
    EXPECT_FALSE(host.hasCurrentImageDataset());
    hasImage = true;
    EXPECT_TRUE(host.hasCurrentImageDataset());
    // What the save said is what the panel hears.
    EXPECT_FALSE(host.saveCase());
    saveSucceeds = true;
    EXPECT_TRUE(host.saveCase());
    EXPECT_EQ(saves, 2);

    const ProjectPanelHost::ProjectMenuEntries entries = host.projectMenuEntries();
    EXPECT_EQ(entries.projectCollection, menu->projectCollectionAction());
    EXPECT_EQ(entries.open, menu->openAction());
    EXPECT_EQ(entries.recentFiles, menu->recentFilesMenu());
    EXPECT_EQ(entries.save, menu->saveAction());
    EXPECT_EQ(entries.saveAs, menu->saveAsAction());
    EXPECT_EQ(entries.exportProject, menu->exportAction());
    EXPECT_EQ(entries.properties, menu->propertiesAction());
    EXPECT_EQ(entries.close, menu->closeAction());

    // As the window takes its modules down before its children.
    delete menu;
    delete module;
    EXPECT_EQ(host.panelCaseRecord(), nullptr);
    EXPECT_EQ(host.projectMenuEntries().open, nullptr);

    // Without any parts there is nothing to answer with.
    MainWindowPanelHost empty(MainWindowPanelHost::Parts{}, &window);
    EXPECT_EQ(empty.panelCaseRecord(), nullptr);
    EXPECT_FALSE(empty.hasCurrentImageDataset());
    EXPECT_FALSE(empty.saveCase());
    EXPECT_EQ(empty.projectMenuEntries().save, nullptr);
}

TEST(MainWindowTools, AskTheirHostAndLeaveWhatTheyWereNotGiven)
{
    mainwindowtest::app();
    QStringList log;
    MainWindowTools tools(MainWindowTools::Parts{}, std::make_unique<RecordingToolsHost>(log), nullptr);

    // The layers a tool asks for are the window's to show.
    tools.setToolRenderMode(2);
    EXPECT_EQ(tools.toolRenderMode(), 2);
    EXPECT_EQ(log, QStringList{"refresh 0"});

    // No tool open, no trees, no case: nothing to close, apply or change,
    // and the window is neither locked nor told anything.
    log.clear();
    tools.closeActiveTool();
    EXPECT_FALSE(tools.rewriteStructures(nullptr, {}));
    tools.setCurrentDatasetFromTool(nullptr);
    tools.runCaseModifier(nullptr, QStringLiteral("Flip"));
    tools.setActiveTool(nullptr, nullptr);
    EXPECT_TRUE(log.isEmpty()) << log.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(tools.activeTool(), nullptr);
    EXPECT_EQ(tools.toolRenderMode(), 2);
}
