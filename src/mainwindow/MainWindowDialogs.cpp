// The window's message boxes and dialogs: errors and warnings of files,
// loads, tools and conversions, the material questions, the dataset and
// project properties and the information dialogs of the help menu.
#include "mainwindow/MainWindow.h"

#include "app/services/MessageBoxPresenter.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/InformationTreeNode.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "multimedia/export/MultimediaExportDialog.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "projectui/DatasetPropertyDialog.h"
#include "projectui/ProjectPropertyWindow.h"
#include "projectui/ProjectScrollTable.h"
#include "resources/KRV_ResourceImage.h"
#include "mainwindow/RightControlPanel.h"
#include "snapshots/DescriptionWidget.h"
#include "widgets/AcknowledgementDialog.h"
#include "widgets/GettingStartedDialog.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/LicenseAgreementDialog.h"
#include "widgets/SplashScreen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QTextDocument>
#include <QUrl>

namespace {

// Texts from files, projects and libraries are shown as written: what looks
// like markup is escaped rather than rendered.
QString asPlainText(const QString& text)
{
    // Only text that Qt would take for markup is converted, and other text passes unchanged. For
    // example "<b>knee</b>" becomes a paragraph holding &lt;b&gt;knee&lt;/b&gt;, so the box shows
    // the tags as typed. The result is itself rich text, so a string sent through here twice would
    // show its escapes.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// Common path of the boxes below. It returns the button chosen, as a QDialogButtonBox value;
// callers that offer only Ok ignore it.
int showBox(QWidget* parent, const QString& icon, const QString& title, const QString& text,
            const QString& details = QString(), int buttons = QDialogButtonBox::Ok)
{
    krv::MessageBoxRequest request;
    request.iconType = icon;
    request.title = title;
    // Text and details are escaped here, so callers hand them over raw. The title is passed on as
    // it is.
    request.text = asPlainText(text);
    request.details = asPlainText(details);
    request.buttons = buttons;
    request.parent = parent;
    return krv::MessageBoxPresenter::show(request);
}

}  // namespace

void MainWindow::showLoadingErrorDialog(QString message, QString details)
{
    showBox(this, QStringLiteral("Critical"), tr("Failed to Open"), message, details);
}

void MainWindow::showLoadingWarningDialog(QString message, QString details)
{
    showBox(this, QStringLiteral("Warning"), tr("Warning"), message, details);
}

void MainWindow::showToolErrorDialog(QString message)
{
    showBox(this, QStringLiteral("Critical"), tr("Tool Error"), message);
}

// The caller picks the icon by the name that the request's iconType takes, such as "Warning" or
// "Critical".
void MainWindow::showMessageDialog(QString icon, QString title, QString message, QString details)
{
    showBox(this, icon, title, message, details);
}

void MainWindow::showConversionError(QString message)
{
    showBox(this, QStringLiteral("Warning"), tr("Error"), message);
}

void MainWindow::showUnsupportedFileFormatDialog()
{
    const QString text = tr("The file could not be opened.");
    // Reported ahead of the box, so directly connected listeners hear of the failure without
    // waiting for the user to answer.
    emit fileErrorReported(text);
    showBox(this, QStringLiteral("Critical"), tr("Unsupported File Format"), text,
            tr("The file format is not supported by this edition."));
}

void MainWindow::showOverwriteMaterialDialog(bool* confirm, QString name)
{
    // The name is put into the sentence before showBox escapes the whole, so a material name
    // holding tags is shown literally.
    const int answer = showBox(this, QStringLiteral("Question"), tr("Overwrite Material"),
                               tr("Do you want to overwrite \"%1\"?").arg(name), QString(),
                               QDialogButtonBox::Yes | QDialogButtonBox::No);
    // Only an explicit Yes confirms; any other answer writes false. A null pointer means the
    // answer is dropped.
    if (confirm)
        *confirm = answer == QDialogButtonBox::Yes;
}

void MainWindow::showAboutDialog()
{
    // Shown without a nested event loop: the picture repaints itself while
    // its message is set, and nothing waits on the box's answer.
    auto* about = new krv::SplashScreen(nullptr);
    // The splash screen has no parent that would delete it, so closing it must free it.
    about->setAttribute(Qt::WA_DeleteOnClose);
    // show() returns at once, yet the program's other windows take no input until the splash
    // screen is closed.
    about->setWindowModality(Qt::ApplicationModal);
    about->setMessage(tr("<p>Segmentation and analysis of 3D medical image volumes.</p>"));
    about->show();
}

void MainWindow::showAcknowledgementDialog()
{
    AcknowledgementDialog dialog(this);
    dialog.exec();
}

void MainWindow::showLicenseAgreementDialog()
{
    LicenseAgreementDialog dialog(this);
    dialog.exec();
}

void MainWindow::showOnlineTutorialsWebpage()
{
    // The address is a text of the catalogue; the start page's holds it too.
    const char* key = "###VideoTutorialLink";
    // translate() returns the key itself when the catalogue has no entry, so comparing with the
    // key detects a missing text and leads to the second context. If that lacks it too, address
    // stays the key, which has no scheme and ends in the warning below.
    QString address = QCoreApplication::translate("MainWindow", key);
    if (address == QLatin1String(key))
        address = QCoreApplication::translate("krv::GettingStartedDialog", key);
    const QUrl url(address, QUrl::StrictMode);
    // Only a web address goes to the browser.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        showBox(this, QStringLiteral("Warning"), tr("Online Tutorials"),
                tr("The address of the online tutorials is not known to this version."));
        return;
    }
    QDesktopServices::openUrl(url);
}

void MainWindow::showGettingStartedDialog()
{
    // Window-modal without blocking: the start page opens at start-up, and
    // nothing waits on it there; it goes when closed or with the window.
    auto* dialog = new krv::GettingStartedDialog(recentFiles(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Queued, so the slot runs from the event loop after the dialog's signal handler has returned,
    // not inside it. The same holds for the other queued connections here; the disk request is
    // connected without that and runs within the emit.
    connect(dialog, &krv::GettingStartedDialog::requestOpenProject, this, &MainWindow::openProject, Qt::QueuedConnection);
    connect(dialog, &krv::GettingStartedDialog::requestOpenDicom, this,
            [this] { openPatientCollection(krv::Tribool::False, false); }, Qt::QueuedConnection);
    connect(dialog, &krv::GettingStartedDialog::requestOpenDataset, this, &MainWindow::openImage, Qt::QueuedConnection);
    // Differs from the open request above only in the second argument, true for an import.
    connect(dialog, &krv::GettingStartedDialog::requestImportDicom, this,
            [this] { openPatientCollection(krv::Tribool::False, true); }, Qt::QueuedConnection);
    connect(dialog, &krv::GettingStartedDialog::requestOpenDisk, this, &MainWindow::openDiskWithPatientCollection);
    connect(dialog, &krv::GettingStartedDialog::openRecentFile, this, &MainWindow::openRecentFile, Qt::QueuedConnection);
    centerOverParent(dialog);
    dialog->open();
}

void MainWindow::showDatasetProperties()
{
    // Without a current dataset the lookup is skipped and the null resource ends the method below.
    const KRV_ResourceManager::ResourcePtr resource =
        m_currentDataset ? m_resourceManager.findResourceByData(m_currentDataset, KrvResourceType::Image) : nullptr;
    // The type is checked here because the static_cast that follows does not check it.
    if (!resource || resource->typeId() != KrvResourceType::Image)
        return;
    auto* image = static_cast<KRV_ResourceImage*>(resource.get());
    kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule->caseRecord();
    // The name lives in the first dataset leaf of the case record. Record, leaf or attribute may
    // each be missing; the dialog then opens with an empty name.
    kernel::CRDatasetLeaf* leaf = caseRecord ? kernel::firstDatasetLeaf(caseRecord) : nullptr;
    kernel::InformationTreeAttribute* name = leaf ? leaf->findByPath("Name") : nullptr;
    krv::DatasetPropertyInput input;
    input.name = name ? QString::fromStdString(name->toString()) : QString();
    input.fileNames = image->fileName();
    input.dataset = image->dataset();
    input.header = image->dicomHeader;
    krv::DatasetPropertyDialog dialog(QLocale(), input, this);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const krv::DatasetPropertyChanges changes = dialog.getChanges();
    // An anonymized header or a changed comment alters what the views and the datasets panel show,
    // so both are refreshed and the project is marked as modified.
    if (changes.anonymized || changes.commentChanged) {
        updateViewMetaData();
        m_form->projectsPanel->setProjectModified(true);
        m_form->datasetsControlsPanel->updateDataset(m_currentDataset);
    }
    // Handled apart from the changes above, since one dialog run may bring both. Without a name
    // attribute there is nowhere to store the new name.
    if (changes.nameChanged && name) {
        // Stored as UTF-8, the encoding fromStdString expects when the name is read for the
        // dialog, so a name such as "Schädel" survives the round trip.
        name->fromText(changes.name.toUtf8().toStdString());
        currentDatasetModified();
    }
}

void MainWindow::showProjectProperties()
{
    kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule->caseRecord();
    if (!caseRecord)
        return;
    ProjectPropertyWindow dialog(caseRecord, this);
    // The path is set only if the dataset has an image resource; the project's properties can be
    // edited without one.
    if (const KRV_ResourceManager::ResourcePtr image =
            m_currentDataset ? m_resourceManager.findResourceByData(m_currentDataset, KrvResourceType::Image) : nullptr)
        dialog.setDatasetFilePath(image->fileName());
    dialog.setProjectFilePath(m_projectFileName);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Both slots run while the dialog is still open, in the order connected: the view texts are
    // renewed first, then the dataset is reported as modified.
    connect(&dialog, &ProjectPropertyWindow::propertiesAltered, this, &MainWindow::updateViewMetaData);
    connect(&dialog, &ProjectPropertyWindow::propertiesAltered, this, &MainWindow::currentDatasetModified);
    dialog.exec();
    // The cast gives null when the side bar's pane is of another type, and the update is then
    // skipped.
    if (auto* pane = qobject_cast<krv::DescriptionWidget*>(m_toolSideBar->descriptionPane()))
        pane->updateDescription();
    m_form->projectsPanel->updateProjectLabel();
}

void MainWindow::showMultimediaExportDialog()
{
    // One export at a time: the dialog's own check list chooses the snapshots.
    if (!m_multimediaExportControl || m_multimediaExportControl->isExportRunning())
        return;
    krv::MultimediaExportDialog dialog(m_multimediaExportControl, m_form->viewContainer->renderWidget(), this);
    dialog.setupConnections();
    dialog.retranslate();
    centerOverParent(&dialog);
    // A template the dialog already has is kept. Otherwise the project's file name serves without
    // its folder and last suffix: "scans/knee.left.xml" gives "knee.left".
    if (dialog.fileNameTemplate().isEmpty())
        dialog.setFileNameTemplate(m_projectFileName.isEmpty() ? tr("Untitled")
                                                               : QFileInfo(m_projectFileName).completeBaseName());
    dialog.exec();
}
