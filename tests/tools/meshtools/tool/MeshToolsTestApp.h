#pragma once

#include <QApplication>

// The one application object of the mesh tool tests, kept for the program's
// life.
inline QApplication* meshToolsApp()
{
    static QApplication* instance = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!instance) {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
    }
    return instance;
}
