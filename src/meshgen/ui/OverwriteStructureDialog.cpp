/*
 * Asks, in a modal box, whether a named structure is to be overwritten, and returns the button
 * chosen. The public askFor methods differ only in their title and in the label of the No button;
 * they go through ask, which completes the box made by createQuestion and runs it.
 */
#include "meshgen/ui/OverwriteStructureDialog.h"

#include <QDialogButtonBox>

#include "widgets/KRV_MessageBox.h"

std::unique_ptr<KRV_MessageBox> OverwriteStructureDialog::createQuestion(const QString& name, QWidget* parent)
{
    auto box = std::make_unique<KRV_MessageBox>(parent);
    box->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    box->setButtonText(QDialogButtonBox::Yes, tr("Overwrite"));
    box->setIcon(4);
    box->setText(tr("Do you want to overwrite %1?").arg(name));
    // Asks for a title bar without a close button, which points the user to the three answers.
    box->setWindowFlag(Qt::WindowCloseButtonHint, false);
    box->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    box->setMinimumSize(340, 100);
    return box;
}

int OverwriteStructureDialog::ask(const QString& name, QWidget* parent, const QString& title, const QString& newText)
{
    std::unique_ptr<KRV_MessageBox> box = createQuestion(name, parent);
    box->setTitle(title);
    // Only the No button is relabelled here; "Overwrite" was already set by createQuestion.
    box->setButtonText(QDialogButtonBox::No, newText);
    return box->exec();
}

int OverwriteStructureDialog::askForAnnotation(const QString& name, QWidget* parent)
{
    return ask(name, parent, tr("Overwrite annotation"), tr("New Annotation"));
}

int OverwriteStructureDialog::askForSegmentation(const QString& name, QWidget* parent)
{
    return ask(name, parent, tr("Overwrite segmentation"), tr("New Segmentation"));
}

int OverwriteStructureDialog::askForMesh(const QString& name, QWidget* parent)
{
    return ask(name, parent, tr("Overwrite mesh"), tr("New Mesh"));
}

#include "moc_OverwriteStructureDialog.cpp"
