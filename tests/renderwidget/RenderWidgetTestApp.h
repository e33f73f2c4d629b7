/*
 * Points the configuration and data locations at a temporary folder before asking for the test
 * application, then sends user-scope settings in the default format there too.
 */
#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "support/DisplayRequirement.h"
#include "support/GlTestApp.h"

namespace renderwidgettest {

// One application for the test program, with settings of its own.
inline QApplication* app()
{
    // Static, so repeated calls keep using one folder.
    static QTemporaryDir* folder = nullptr;
    if (!folder) {
        folder = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", folder->path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", QDir(folder->path()).filePath("data").toLocal8Bit());
    }
    QApplication* application = vorl::test::glTestApp("test_renderwidget");
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder->path());
    return application;
}

}  // namespace renderwidgettest
