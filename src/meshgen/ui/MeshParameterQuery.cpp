/*
 * Runs one modal session of the mesh generation dialog: it connects the host's callbacks, loads
 * the settings and input, and copies the settings back when the dialog closes.
 */
#include "meshgen/ui/MeshParameterQuery.h"

#include <memory>

#include "meshgen/ui/MeshGenerationDialog.h"
#include "resources/KRV_ResourceManager.h"

bool queryMeshParameters(MeshCreatorParameters& p, const MeshParameterQuery& query)
{
    auto dialog = std::make_unique<MeshGenerationDialog>(nullptr);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setupConnections();
    if (query.storeDefaults)
        QObject::connect(dialog.get(), &MeshGenerationDialog::newDefaultParameters,
                         [store = query.storeDefaults](MeshCreatorParameters stored) { store(stored); });
    if (query.resources)
        QObject::connect(query.resources, &KRV_ResourceManager::resourceAboutToBeRemoved, dialog.get(),
                         &MeshGenerationDialog::removeResource);
    dialog->setParameters(p);
    dialog->setInput(query.image, query.mask, query.histogram, query.material);
    dialog->retranslate();
    // Connected after setInput, so a preview signal emitted directly while the dialog is being
    // loaded does not reach the host.
    if (query.showPreview)
        QObject::connect(dialog.get(), &MeshGenerationDialog::previewMeshChanged,
                         [show = query.showPreview](vtkPolyData* mesh) { show(mesh); });
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Copied back after a cancel too, so p may have changed although the result is false.
    dialog->parameters(p);
    return accepted;
}
