#pragma once

#include <QStringList>

namespace kernel {

// The two importer factory lists, by factory class name in list order.
struct ImporterLists {
    QStringList datasetFactories;
    QStringList meshFactories;
};

// Registers the importer factories and reports the lists. The default is
// the importers module's registration list (krv::registerImporters), read
// back from its registries by factory class name.
using ImporterRegistration = ImporterLists (*)();
void setImporterRegistration(ImporterRegistration registration);

// Fills the type registry, the updater registry and the importer lists, in
// that order. Called once at program start, before the first project is
// read; calling it again changes nothing.
void registerStartupRegistrations();

// What the registries should hold after start-up; each difference is one
// line (empty when all is in place).
QStringList checkStartupRegistrations();

// The importer factories in the order the open and import actions use them.
const QStringList& expectedDatasetImporterOrder();
const QStringList& expectedMeshImporterOrder();
const ImporterLists& registeredImporterLists();

}  // namespace kernel
