#include "StructureTreeTestSupport.h"

namespace structuretest {

QApplication& application()
{
    // QApplication keeps a reference to argc and uses argv later, so these are static and outlive
    // the call. An application that already exists is reused, because Qt allows one per process.
    static int argc = 1;
    static char name[] = "test_structuretrees";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

FakeCommands::FakeCommands()
{
    for (const char* name :
         {"structureControlsConvertStructures", "structureControlsExportStructures", "structureControlsProperties",
          "meshControlsConvertStructures", "meshControlsExportStructures", "meshControlsProperties",
          "structureControlsAddGroupButton", "structureControlsAddStructButton", "structureControlsImportStructures",
          "meshControlsAddGroupButton", "meshControlsImportStructures"}) {
        auto* b = new QToolButton(&panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false);
        buttons.insert(b->objectName(), b);
    }
    maskExport.addAction(QStringLiteral("STL"));
    meshExport.addAction(QStringLiteral("OBJ"));
}

FakeCommands::~FakeCommands() = default;

}  // namespace structuretest
