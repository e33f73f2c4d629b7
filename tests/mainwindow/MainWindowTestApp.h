#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include "support/GlTestApp.h"

namespace mainwindowtest {

inline bool haveDisplay()
{
    return vorl::test::haveDisplay();
}

// The GL test application, with settings in a folder of its own.
inline QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        instance = vorl::test::glTestApp("test_mainwindow");
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName("QuorvaneTests");
        QCoreApplication::setApplicationName("test_mainwindow");
    }
    return instance;
}

}  // namespace mainwindowtest
