#pragma once

// The main window in benchmarks: a small flat volume as a MetaImage, and
// opening a file into a window up to the filled window.

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QStringList>

#include "mainwindow/MainWindow.h"

namespace benchwindow {

// An int16 volume of n^3 voxels, every one 1, as "small.mhd" in dir.
inline QString writeFlatVolume(const QDir& dir, int n)
{
    QFile raw(dir.filePath("small.raw"));
    raw.open(QIODevice::WriteOnly);
    raw.write(QByteArray(n * n * n * 2, 1));
    QFile header(dir.filePath("small.mhd"));
    header.open(QIODevice::WriteOnly);
    header.write(QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\nElementSpacing = 1 1 1\n"
                         "ElementType = MET_SHORT\nElementByteOrderMSB = False\nElementDataFile = small.raw\n")
                     .arg(n)
                     .toUtf8());
    return dir.filePath("small.mhd");
}

// Late initialisation, then the file opened as an image; returns when the
// window is filled.
inline void openIntoWindow(MainWindow& window, const QString& file)
{
    window.lateInit();
    QEventLoop loop;
    QObject::connect(&window, &MainWindow::windowFilled, &loop, &QEventLoop::quit);
    window.openFile(QStringList{file}, MainWindow::OpenImage);
    loop.exec();
}

}  // namespace benchwindow
