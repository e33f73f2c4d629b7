#pragma once

#include <cstdlib>

#include <QApplication>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <QVTKOpenGLNativeWidget.h>

namespace mainwindowtest {

inline bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

// One application for the test program on Qt's offscreen platform (GL
// contexts still come from the X display when there is one), with settings
// in a folder of its own.
inline QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
        format.setSamples(0);
        QSurfaceFormat::setDefaultFormat(format);
        static int argc = 1;
        static char name[] = "test_mainwindow";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName("QuorvaneTests");
        QCoreApplication::setApplicationName("test_mainwindow");
    }
    return instance;
}

}  // namespace mainwindowtest
