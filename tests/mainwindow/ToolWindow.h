#pragma once

// The window with a short volume opened into it, for tests that apply tool
// results: creation dialogs are accepted, overwrite questions answered from
// a list.

#include "MainWindowTestApp.h"

#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowTools.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ToolTasks.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/ToolResult.h"
#include "trees/TreeWidgetItem.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace toolresults {

constexpr int volumeSide = 12;

// A volume or project opened into a window as at program start, up to the
// filled window with its dataset and no task left.
inline bool openInto(MainWindow& window, const QString& file)
{
    kernel::registerStartupRegistrations();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
    return mainwindowtest::waitFor([&] { return filled.count() > 0; }) && window.currentDataset() &&
           mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); });
}

// A short volume of volumeSide^3 voxels as a MetaImage, opened into the window.
inline bool openVolume(MainWindow& window, const QDir& dir)
{
    // A ramp along x, so that the slices show grey levels.
    QByteArray data(volumeSide * volumeSide * volumeSide * 2, '\0');
    auto* v = reinterpret_cast<short*>(data.data());
    for (int i = 0; i < volumeSide * volumeSide * volumeSide; ++i)
        v[i] = short(10 * (i % volumeSide));
    mainwindowtest::writeFile(dir.filePath("cube.raw"), data);
    mainwindowtest::writeFile(dir.filePath("cube.mhd"),
                              QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\nElementSpacing = 1 1 1\n"
                                      "Offset = 0 0 0\nElementType = MET_SHORT\nElementByteOrderMSB = False\n"
                                      "ElementDataFile = cube.raw\n")
                                  .arg(volumeSide)
                                  .toUtf8());
    return openInto(window, dir.filePath("cube.mhd"));
}

// The window with a volume (or a given file), answering creation dialogs with Accept and
// overwrite questions from a list (Cancel once the list is used up).
struct ToolWindow : mainwindowtest::AppFirst {
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir tmp;
    MainWindow window;
    QStringList asked;
    QList<int> answers;
    bool opened = false;

    ToolWindow() : ToolWindow(QString()) {}
    // With a file: that project or volume instead of the short volume.
    explicit ToolWindow(const QString& file)
    {
        opened = file.isEmpty() ? openVolume(window, QDir(tmp.path())) : openInto(window, file);
        window.tools()->answerDialogsWith([](QWidget*) { return int(QDialog::Accepted); },
                                          [this](int category, const QString& name) {
                                              asked << QString("%1:%2").arg(category).arg(name);
                                              return answers.isEmpty() ? int(QDialogButtonBox::Cancel)
                                                                       : answers.takeFirst();
                                          });
    }
    TreeWidgetWrapper* trees() const { return window.treeWrapper(); }
    TreeWidgetItem* addStructure(int category, const QString& name, const QColor& color)
    {
        return trees()->createStructure(category, name, color, &window.currentDataset()->worldEmbedding);
    }
    void select(const QList<TreeWidgetItem*>& items)
    {
        trees()->clearSelection();
        for (TreeWidgetItem* item : items)
            trees()->selectionModel(item->category())
                ->select(trees()->indexOfItem(item), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    bool apply(const QList<ToolResult>& results) { return window.tools()->rewriteStructures(nullptr, results); }
    bool apply(const OwnerResult& result) { return window.tools()->takeOwnerResult(nullptr, result); }
    int count(int category) const { return trees()->descendantItems(trees()->rootItem(category)).size(); }
    template <class R>
    R* resourceOf(kernel::InformationTreeNode* entry)
    {
        return dynamic_cast<R*>(window.resourceManager()->getResource(int(kernel::getDbId(entry)->getValue())).get());
    }
    const vorl::ImageDataset* maskOf(TreeWidgetItem* item)
    {
        auto* resource = resourceOf<KRV_ResourceMask>(item->structure()->getMask());
        return resource ? resource->dataset() : nullptr;
    }
};

}  // namespace toolresults
