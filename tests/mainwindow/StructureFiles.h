#pragma once

// Files the structure tests import: a grey volume to open, masks in
// MetaImage form and a small STL model, and the window opened on the volume.
#include "MainWindowTestApp.h"

#include "importui/ImportDialogRegistration.h"
#include "io/ImporterRegistration.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowProject.h"
#include "project/StartupRegistrations.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "widgets/KRV_FileDialog.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>

#include <array>
#include <functional>
#include <vector>

namespace structurefiles {

// A MetaImage "<name>.mhd" with "<name>.raw" of n^3 unsigned bytes, value(x, y, z).
inline QString writeByteVolume(const QDir& dir, const QString& name, int n, const std::function<int(int, int, int)>& value)
{
    QByteArray bytes(n * n * n, Qt::Uninitialized);
    int k = 0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                bytes[k++] = char(value(x, y, z));
    mainwindowtest::writeFile(dir.filePath(name + ".raw"), bytes);
    const QString header = QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\nElementSpacing = 1 1 1\n"
                                   "Offset = 0 0 0\nElementType = MET_UCHAR\nElementDataFile = %2.raw\n")
                               .arg(n)
                               .arg(name);
    mainwindowtest::writeFile(dir.filePath(name + ".mhd"), header.toUtf8());
    return dir.filePath(name + ".mhd");
}

// A cube of ones from lo to hi (inclusive) in an n^3 mask.
inline std::function<int(int, int, int)> cube(int lo, int hi)
{
    return [lo, hi](int x, int y, int z) {
        return x >= lo && x <= hi && y >= lo && y <= hi && z >= lo && z <= hi ? 1 : 0;
    };
}

// Triangles over the points (indices, counter-clockwise seen from outside) as ASCII STL.
inline QString writeStlFaces(const QDir& dir, const QString& name, const std::vector<std::array<double, 3>>& points,
                             const std::vector<std::array<int, 3>>& faces)
{
    QString text = "solid t\n";
    for (const auto& f : faces) {
        text += " facet normal 0 0 0\n  outer loop\n";
        for (int v : f)
            text += QString("   vertex %1 %2 %3\n").arg(points[v][0]).arg(points[v][1]).arg(points[v][2]);
        text += "  endloop\n endfacet\n";
    }
    text += "endsolid t\n";
    mainwindowtest::writeFile(dir.filePath(name), text.toUtf8());
    return dir.filePath(name);
}

// A tetrahedron spanning the box from lo to hi, as ASCII STL.
inline QString writeStl(const QDir& dir, const QString& name, double lo, double hi)
{
    return writeStlFaces(dir, name, {{lo, lo, lo}, {hi, lo, lo}, {lo, hi, lo}, {lo, lo, hi}},
                         {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

// A closed cube from lo to hi, as ASCII STL.
inline QString writeStlCube(const QDir& dir, const QString& name, double lo, double hi)
{
    return writeStlFaces(dir, name,
                         {{lo, lo, lo}, {hi, lo, lo}, {hi, hi, lo}, {lo, hi, lo}, {lo, lo, hi}, {hi, lo, hi}, {hi, hi, hi}, {lo, hi, hi}},
                         {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}});
}

// Registries as at program start, and no naming dialog for imports.
inline void prepareImports()
{
    kernel::registerStartupRegistrations();
    krv::registerImporters();
    krv::registerImportDialogs();
    QSettings settings;
    settings.setValue("import/masks", true);
    settings.setValue("import/meshes", true);
}

// Opens the volume and waits until the window is filled and idle.
inline bool openAndFill(MainWindow& window, const QString& file)
{
    prepareImports();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
    return mainwindowtest::waitFor([&] { return filled.count() > 0; })
        && mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); });
}

// Save As under the name, to its successful end.
inline bool saveProjectAs(MainWindow& window, const QString& target)
{
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request&) { return QStringList{target}; });
    const bool started = window.project()->saveCaseAs();
    KRV_FileDialog::setBackend(previous);
    return started && mainwindowtest::waitFor([&] { return ended.count() > 0; }) && ended.first().first().toBool();
}

// The names of a tree's structures, in tree order.
inline QStringList structureNames(const MainWindow& window, int category)
{
    QStringList names;
    for (kernel::CRSegmentedStructure* s : window.treeWrapper()->structuresInTreeOrder(category))
        names << QString::fromStdString(kernel::getName(s)->getValue());
    return names;
}

}  // namespace structurefiles
