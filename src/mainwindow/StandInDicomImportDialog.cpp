// The window's DICOM Collection until the DICOM import dialog arrives: the
// local folder browser alone, with a folder field, Scan, Open and Cancel.
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "dicom/DcmScanCache.h"
#include "dicom/browser/DicomBrowser.h"
#include "mainwindow/StandInPacs.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/KRV_FileDialog.h"

namespace {

// Modal folder browser that ends with a list of files. The folder field drives openFolder(), which
// shows what the scan cache holds, and scan() reads the folder itself through the browser. The
// browser's signals come back to move the progress bar, set the state of the Open button and close
// the dialog through openChosen(). Folder and size are kept in the settings from one run to the
// next.
class StandInDicomImportDialog : public QDialog {
public:
    StandInDicomImportDialog(QWidget* parent, KRV_TaskManager* tasks, const QString& startFolder)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("DicomImportDialog"));
        setWindowTitle(QCoreApplication::translate("DicomImportDialog", "DICOM Collection"));
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        folderEdit = new QLineEdit(this);
        folderEdit->setObjectName(QStringLiteral("pathLineEdit"));
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        browse->setObjectName(QStringLiteral("pushButtonBrowse"));
        scanButton = new QPushButton(QCoreApplication::translate("DicomImportDialog", "Scan"), this);
        scanButton->setObjectName(QStringLiteral("pushButtonScan"));
        row->addWidget(new QLabel(QCoreApplication::translate("DicomImportDialog", "Folder:"), this));
        row->addWidget(folderEdit, 1);
        row->addWidget(browse);
        row->addWidget(scanButton);
        layout->addLayout(row);
        browser = new DicomBrowser(this);
        layout->addWidget(browser, 1);
        progress = new QProgressBar(this);
        progress->setObjectName(QStringLiteral("progressBar"));
        progress->setRange(0, 100);
        progress->hide();
        progressText = new QLabel(this);
        progressText->setObjectName(QStringLiteral("labelProgress"));
        layout->addWidget(progressText);
        layout->addWidget(progress);
        buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);

        browser->setTaskManager(tasks);
        QSettings settings;
        browser->setPreviewsShown(settings.value(QStringLiteral("ui/show_dicom_preview"), false).toBool());
        // Stored sizes have a lower bound: a saved width of 250 opens at 400, and with nothing
        // saved the dialog is 1000 by 600.
        resize(std::max(400, settings.value(QStringLiteral("patientmanagement/width"), 1000).toInt()),
               std::max(300, settings.value(QStringLiteral("patientmanagement/height"), 600).toInt()));
        QString folder = startFolder;
        // The caller's folder wins over the one saved last time. Whichever is taken, the home
        // folder replaces it if it no longer exists.
        if (folder.isEmpty())
            folder = settings.value(QStringLiteral("patientmanagement/path"), QDir::homePath()).toString();
        if (!QDir(folder).exists())
            folder = QDir::homePath();
        folderEdit->setText(QDir(folder).absolutePath());

        connect(browse, &QPushButton::clicked, this, [this]() {
            const QString chosen = KRV_FileDialog::getExistingDirectory(
                this, QCoreApplication::translate("DicomImportDialog", "Select"), folderEdit->text());
            if (!chosen.isEmpty()) {
                folderEdit->setText(chosen);
                // Setting the text from code does not emit editingFinished, so the new folder has
                // to be opened explicitly.
                openFolder();
            }
        });
        // Emitted on Return and also when the field loses focus, so openFolder() can run again for
        // an unchanged folder.
        connect(folderEdit, &QLineEdit::editingFinished, this, [this]() { openFolder(); });
        connect(scanButton, &QPushButton::clicked, this, [this]() { scan(false); });
        connect(buttons, &QDialogButtonBox::accepted, this, &StandInDicomImportDialog::openChosen);
        // The call is virtual: although the base method is named here, the override below runs and
        // halts a scan.
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browser, &DicomBrowserBase::selectionConfirmed, this, &StandInDicomImportDialog::openChosen);
        connect(browser, &DicomBrowserBase::selectionChanged, this, [this]() { updateOpen(); });
        connect(browser, qOverload<int>(&DicomBrowser::progressChanged), progress, &QProgressBar::setValue);
        connect(browser, &DicomBrowser::progressTextChanged, progressText, &QLabel::setText);
        // Undoes what scan() set up when it started: the bar is hidden, the text cleared and the
        // button usable again.
        connect(browser, &DicomBrowser::endOfTask, this, [this]() {
            progress->hide();
            progressText->clear();
            scanButton->setEnabled(true);
        });
        // Runs after the connections are made, so that signals from a scan started here already
        // reach the progress bar and the button.
        openFolder();
        updateOpen();
    }

    // Saves on every way out, Cancel included. The child widgets are still alive here, since the
    // base class deletes them after this body. The folder is stored as typed; the constructor
    // checks at the next opening that it exists.
    ~StandInDicomImportDialog() override
    {
        QSettings settings;
        settings.setValue(QStringLiteral("patientmanagement/path"), folderEdit->text());
        settings.setValue(QStringLiteral("patientmanagement/width"), width());
        settings.setValue(QStringLiteral("patientmanagement/height"), height());
    }

    QStringList chosenFiles() const { return files; }

    void reject() override
    {
        // A scan still running is halted; its cache is written on the way.
        emit browser->cancelRequested();
        QDialog::reject();
    }

private:
    // Shows the folder in the field from its scan cache. A missing folder or a busy browser leaves
    // the list as it is. Without a cache no scan starts by itself, and the user has to press Scan.
    void openFolder()
    {
        const QDir dir(folderEdit->text());
        if (!dir.exists() || browser->isBusy())
            return;
        browser->setDirectory(dir);
        const bool cached = browser->loadFromScanCache();
        browser->updatePatients();
        // A cached folder is brought up to date at once, as the full dialog
        // does with "ui/auto_update_collections".
        if (cached && QSettings().value(QStringLiteral("ui/auto_update_collections"), true).toBool())
            scan(true);
    }

    // Scans the folder in the field. The Scan button passes false for a full scan, openFolder()
    // passes true to bring a cached list up to date.
    void scan(bool onlyChanged)
    {
        const QDir dir(folderEdit->text());
        if (!dir.exists())
            return;
        // The field can name another folder than the browser holds, because openFolder() returns
        // early while the browser is busy. The browser is moved to the field's folder before the
        // scan.
        if (QDir(dir.canonicalPath()) != browser->directory()) {
            browser->setDirectory(dir);
            browser->loadFromScanCache();
        }
        // The button is disabled only when the browser reports a started scan, because endOfTask
        // is what enables it again.
        if (browser->scanDirectory(1, onlyChanged)) {
            scanButton->setEnabled(false);
            progress->setValue(0);
            progress->show();
        }
    }

    void updateOpen()
    {
        buttons->button(QDialogButtonBox::Open)->setEnabled(!browser->selectedSeries(false).isEmpty());
    }

    // Reached from the Open button and from a selection confirmed in the browser. With no files
    // the dialog stays open, so an accepted dialog has at least one.
    void openChosen()
    {
        files = browser->filesOfSelectedSeries(true);
        if (files.isEmpty())
            return;
        // accept() does not pass through reject(), so a running scan has to be halted here as
        // well.
        emit browser->cancelRequested();
        accept();
    }

    QLineEdit* folderEdit = nullptr;
    QPushButton* scanButton = nullptr;
    DicomBrowser* browser = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* progressText = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QStringList files;
};

}  // namespace

// Blocks until the dialog closes. An empty list means that the user cancelled.
QStringList krv::runStandInDicomImportDialog(QWidget* parent, KRV_TaskManager* tasks, const QString& startFolder)
{
    StandInDicomImportDialog dialog(parent, tasks, startFolder);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFiles() : QStringList();
}
