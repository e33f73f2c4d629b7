// The window wired as a whole: each sender of the late initialisation's
// connections fired on the real window, and what its receiver does checked.
#include "MainWindowTestApp.h"

#include "../support/ModalAnswer.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/RecentFilesMenu.h"
#include "materials/MaterialsController.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "projectui/ProjectScrollTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>

#include <functional>

TEST(MainWindowWiring, EachSenderReachesItsReceiver)
{
    mainwindowtest::app();
    kernel::registerStartupRegistrations();
    MainWindow window;
    window.lateInit();
    MainWindowForm& f = *window.form();
    struct Row {
        const char* what;
        std::function<void()> fire;
        std::function<void()> check;
    };
    // The class name of the next modal window, closed unanswered.
    auto modalOpenedBy = [](const std::function<void()>& fire) {
        QString opened;
        vorl::test::ModalAnswer answers;
        answers.then([&](QWidget* modal) {
            opened = modal->metaObject()->className();
            vorl::test::ModalAnswer::forceClose(modal);
        });
        fire();
        return opened;
    };
    QString title;
    const Row rows[] = {
        {"mask exporter busy: controls, then tools held", [&] { emit window.maskExporter()->busy(); },
         [&] {
             EXPECT_FALSE(window.mainWindowControlsEnabled());
             EXPECT_FALSE(window.toolsEnabled());
         }},
        {"mask exporter done: both back", [&] { emit window.maskExporter()->done(); },
         [&] {
             EXPECT_TRUE(window.mainWindowControlsEnabled());
             EXPECT_TRUE(window.toolsEnabled());
         }},
        {"mesh exporter busy", [&] { emit window.meshExporter()->busy(); },
         [&] { EXPECT_FALSE(window.toolsEnabled()); }},
        {"mesh exporter done", [&] { emit window.meshExporter()->done(); },
         [&] { EXPECT_TRUE(window.toolsEnabled()); }},
        {"no recent files: the button is held", [&] { emit window.recentFilesMenu()->recentFilesAvailableChanged(false); },
         [&] { EXPECT_FALSE(f.recentlyOpenedButton->isEnabled()); }},
        {"recent files again", [&] { emit window.recentFilesMenu()->recentFilesAvailableChanged(true); },
         [&] { EXPECT_TRUE(f.recentlyOpenedButton->isEnabled()); }},
        {"materials ask to overwrite",
         [&] {
             bool confirm = true;
             mainwindowtest::RecordedBoxes boxes;
             emit window.materialsController()->requestOverwriteConfirm(&confirm, "Bone");
             ASSERT_EQ(boxes.requests.size(), 1);
             title = boxes.requests.first().title;
             EXPECT_FALSE(confirm) << "Ok is no Yes";
         },
         [&] { EXPECT_EQ(title, "Overwrite Material"); }},
        {"project panel properties",
         [&] { title = modalOpenedBy([&] { emit f.projectsPanel->openProperties(); }); },
         [&] { EXPECT_EQ(title, "ProjectPropertyWindow"); }},
        {"project menu properties",
         [&] { title = modalOpenedBy([&] { window.mainMenuBar()->projectMenu()->propertiesAction()->trigger(); }); },
         [&] { EXPECT_EQ(title, "ProjectPropertyWindow"); }},
        {"project menu close", [&] { window.mainMenuBar()->projectMenu()->closeAction()->trigger(); },
         [&] { EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord()); }},
    };
    window.caseRecordModule()->resetCaseRecord();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.fire();
        row.check();
    }
}
