#pragma once

// One QApplication per test program for tests of GL widgets, on Qt's
// offscreen platform, which still makes GL contexts through the X display
// when there is one (the render widgets need them) and keeps xcb's keyboard
// set-up out of the run. Header-only: the test links Qt Widgets and VTK's Qt
// support itself.

#include <cstdlib>

#include <QApplication>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>

namespace vorl::test {

inline bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

// `name` must outlive the program (a string literal).
inline QApplication* glTestApp(const char* name)
{
    static QApplication* instance = nullptr;
    if (!instance) {
        // Offscreen windows unless the test program asks for another
        // platform: VTK's GPU ray caster draws nothing under Qt's offscreen one.
        const QByteArray platform = qgetenv("VORL_TEST_QPA");
        qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
        QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
        format.setSamples(0);
        QSurfaceFormat::setDefaultFormat(format);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(name), nullptr};
        instance = new QApplication(argc, argv);
    }
    return instance;
}

}  // namespace vorl::test
