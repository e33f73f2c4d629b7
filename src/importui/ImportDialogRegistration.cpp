/*
 * Gives the image stack importer a function that runs the stack dialog modally and reports whether
 * the user accepted.
 */
#include "importui/ImportDialogRegistration.h"

#include "dataset/DatasetWorldEmbedding.h"
#include "importui/ImageStackImportDialog.h"
#include "io/ImageStackImportOptions.h"
#include "io/ImageStackImporter.h"

namespace krv {

void registerImportDialogs()
{
    ImageStackImporter::setDialogRunner([](const QString& fileName, const vorl::DatasetWorldEmbedding* fixed,
                                           const QString& title, QWidget* parent, ImageStackImportOptions& options) {
        ImageStackImportDialog dialog(parent);
        dialog.setModal(true);
        if (!title.isEmpty())
            dialog.setTitle(title);
        dialog.setFileName(fileName);
        if (fixed) {
            ImageStackImportOptions fixedOptions;
            fixedOptions.worldEmbedding = *fixed;
            dialog.setFixedVoxelSpacing(fixedOptions);
        }
        // On cancel the caller's options stay untouched, since fillOptions runs only after
        // acceptance.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.fillOptions(options);
        return true;
    });
}

}  // namespace krv
