/*
 * Runs Qt's colour dialog as an ordinary child of a frameless dialog and returns the picked colour
 * from a modal loop. The inner dialog's accepted and rejected signals are passed to the outer one,
 * whose accept() stores the current colour before it ends the loop.
 */
#include "widgets/KRV_ColorDialog.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QVBoxLayout>

KRV_ColorDialog::KRV_ColorDialog(QWidget* parent) : KRV_Dialog(parent) {}

void KRV_ColorDialog::retranslate()
{
    setTitle(QCoreApplication::translate("KRV_ColorDialog", "Choose Color"));
}

void KRV_ColorDialog::accept()
{
    m_chosen = m_colorDialog->currentColor();
    QDialog::accept();
}

QColor KRV_ColorDialog::getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    KRV_ColorDialog dialog(parent);
    dialog.m_colorDialog = new QColorDialog;
    // The platform's own chooser would open a window of its own instead of
    // living inside this one.
    dialog.m_colorDialog->setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.m_colorDialog->setCurrentColor(initial);
    dialog.m_chosen = initial;
    auto* layout = new QVBoxLayout(dialog.contentWidget);
    layout->addWidget(dialog.m_colorDialog);
    // A QDialog is a window by default; these flags make it a plain child of the layout. Changing
    // flags hides a widget, hence the show() after it.
    dialog.m_colorDialog->setWindowFlags(Qt::Widget);
    dialog.m_colorDialog->show();
    // The inner buttons close the inner dialog alone; without these two connections exec() would
    // go on running.
    connect(dialog.m_colorDialog, &QDialog::rejected, &dialog, &QDialog::reject);
    connect(dialog.m_colorDialog, &QDialog::accepted, &dialog, &KRV_ColorDialog::accept);
    dialog.setAutoFillBackground(true);
    dialog.setWindowTitle(title.isEmpty() ? QCoreApplication::translate("KRV_ColorDialog", "Choose Color...") : title);
    dialog.retranslate();
    dialog.setModal(true);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.m_chosen;
    return QColor();
}

#include "moc_KRV_ColorDialog.cpp"
