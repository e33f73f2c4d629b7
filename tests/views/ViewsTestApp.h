#pragma once

#include <cstdlib>

#include <QApplication>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>

namespace viewstest {

inline bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

// One application for the whole test program on Qt's offscreen platform,
// which still makes GL contexts through the X display when there is one (the
// render widget needs them) and keeps xcb's keyboard set-up out of the run.
inline QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
        format.setSamples(0);
        QSurfaceFormat::setDefaultFormat(format);
        static int argc = 1;
        static char name[] = "test_views";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
    }
    return instance;
}

}  // namespace viewstest
