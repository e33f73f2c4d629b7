// What the X display shows of one view, read back from the screen as the
// window last drew it: nothing is rendered for the look, so a view that
// does not draw again on its own shows its old frame here.
#pragma once

#include "RoadFixture.h"

#include "views/View3D.h"

#include <QScreen>
#include <QWheelEvent>

namespace firstuse {

using namespace road;

// The window's pixels as the display shows them.
inline QImage screenOf(MainWindow& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// shownFrame (the part of the screen one renderer covers) is the road's.

// Waits until the event loop has run for `ms` with nothing forced: queued
// render requests, finished background work and timers have had their turn.
inline void settle(int ms = 1500)
{
    QTest::qWait(ms);
}

// The share of pixels that differ clearly between two frames of one view.
inline double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    return double(changedPixels(a, b)) / (double(a.width()) * a.height());
}

// Pixels unlike the frame's corner colour (the background).
inline double nonBackgroundShare(const QImage& frame)
{
    if (frame.isNull())
        return 0;
    const QRgb corner = frame.pixel(2, 2);
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += colourDistance(frame.pixel(x, y), corner) > 60;
    return double(n) / (double(frame.width()) * frame.height());
}

// One turn of the wheel over a widget, in eighths of a degree (120 a notch).
inline void turnWheel(QWidget* widget, QPoint at, int delta)
{
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    QTest::qWait(10);
}

// The pixels of a button's picture that are drawn (not transparent).
inline int drawnPixels(const QIcon& icon, QSize size)
{
    const QImage image = icon.pixmap(size).toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 128;
    return drawn;
}

// Pixels of a mid grey: a slice of tissue in a soft tissue window.
inline double greyShare(const QImage& frame)
{
    if (frame.isNull())
        return 0;
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            const int g = qGray(c);
            n += g > 50 && g < 220 && std::abs(qRed(c) - qBlue(c)) < 12 && std::abs(qRed(c) - qGreen(c)) < 12;
        }
    return double(n) / (double(frame.width()) * frame.height());
}

// A small cut of the road's scene around the first blob: the same voxel
// size and world frame (its voxel i is the scene's voxel i + cut), so the
// road's voxel-to-widget helpers hold, and a reopening takes little time.
namespace smallcut {
constexpr int cut = 48, size = 64;
constexpr int centre = cut + size / 2;  // the cut's middle, in the scene's voxels

// The MetaImage header "<name>.mhd" of the raw file "<name>.raw" on the
// small scene's grid.
inline void writeSmallHeader(const QDir& dir, const QString& name, const char* elementType)
{
    mainwindowtest::writeFile(dir.filePath(name + ".mhd"),
                              QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\n"
                                      "ElementSpacing = %2 %2 %2\nOffset = %3 %4 %5\nElementType = %6\n"
                                      "ElementByteOrderMSB = False\nElementDataFile = %7.raw\n")
                                  .arg(size)
                                  .arg(spacing)
                                  .arg(origin[0] + cut * spacing)
                                  .arg(origin[1] + cut * spacing)
                                  .arg(origin[2] + cut * spacing)
                                  .arg(QString::fromLatin1(elementType))
                                  .arg(name)
                                  .toUtf8());
}

inline QString writeSmallVolume(const QDir& dir)
{
    std::vector<short> v(std::size_t(size) * size * size);
    short* at = v.data();
    for (int z = 0; z < size; ++z)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                *at++ = ctValue(x + cut, y + cut, z + cut);
    mainwindowtest::writeFile(dir.filePath("small.raw"),
                              QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size() * 2)));
    writeSmallHeader(dir, QStringLiteral("small"), "MET_SHORT");
    return dir.filePath("small.mhd");
}
}  // namespace smallcut
using smallcut::writeSmallVolume;

}  // namespace firstuse
