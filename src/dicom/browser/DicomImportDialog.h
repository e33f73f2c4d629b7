#pragma once

#include <QDir>
#include <QPointer>
#include <QStringList>

#include "dicom/browser/PacsRetrieval.h"
#include "dicom/browser/RecentDicomDirectories.h"
#include "dicom/net/PacsNotice.h"
#include "widgets/KRV_Dialog.h"

class DicomBrowser;
class DicomBrowserBase;
class KRV_Task;
class KRV_TaskManager;
class PACSBrowser;
class PACSBrowserPassive;
class PACSNetworkModule;
class QDialogButtonBox;
class QFrame;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace krv {
class PacsUpload;
class PacsUploadScanner;
}

// "DICOM Collection": the modal dialog in which the user picks the one
// series the program opens, from a folder on disk ("File System"), from a
// PACS queried and retrieved from ("Query (<profile>)") or from what a PACS
// pushes to this computer ("Receive (<profile>)"); the two PACS tabs exist
// only while a PACS profile is set. One progress row with a halt button
// serves all three; Open is available with exactly one series selected and
// retrieves a remote series first. The local browser's export and upload
// requests are carried out here.
class DicomImportDialog : public KRV_Dialog {
    Q_OBJECT
public:
    DicomImportDialog(KRV_TaskManager* taskManager, QWidget* parent = nullptr);
    ~DicomImportDialog() override;

    void setPACSNetworkModule(PACSNetworkModule* module);
    // Uploads go through the query browser's PACS scanner; a scanner given
    // here is used instead (tests). Without either the upload buttons stay
    // hidden.
    void setUploadScanner(krv::PacsUploadScanner* scanner);
    void loadSettings();
    void setImportDicom(bool value) { importDicom = value; }
    void setInitialDirPath(const QString& path) { initialDirPath = path; }
    void setCurrentTab(int index);
    int exec() override;
    // The size a dialog asking for `wanted` opens at on a screen whose free
    // area is `available`: no larger, but not below its contents' minimum.
    static QSize sizeWithin(const QSize& wanted, const QSize& minimum, const QRect& available);
    QStringList dicomFiles() const { return resultFiles; }
    void saveSettings();
    void fitIntoScreen();

    void setDirectory(const QDir& dir);
    void setPACSTabsEnabled(bool enabled);
    void autoUpdateCollection();
    void loadRecentPaths();
    QStringList exportToDirectory(bool forPatient);

    // For tests and the window.
    DicomBrowser* localBrowser() const { return dicomBrowser; }
    PACSBrowserPassive* receiveBrowserWidget() const { return receiveBrowser; }
    PACSBrowser* queryBrowserWidget() const { return queryBrowser; }
    QTabWidget* tabs() const { return tabWidget; }
    QPushButton* openButtonWidget() const { return openButton; }
    const QStringList& recentDirectories() const { return recent.paths(); }
    int currentBrowsingMode() const { return browsingMode; }

public slots:
    void done(int r) override;
    void reject() override;
    void retranslate() override;
    void changeImportAvailability();
    void openPathSelectionDialog();
    void updateStartScanButtonState();
    void updateDirectoryFromLineEdit();
    void updateSearch();
    void startScan(bool fullScan = true);
    void importDirectory();
    void scanFinished();
    void updateMenuWithRecentPathsList();
    void addRecentFile(const QString& path);
    void showProgress();
    void hideProgress();
    // A notice of the PACS network module, as the modal box it stands for.
    void showPacsNotice(const krv::PacsNotice& notice);
    void setProgressText(const QString& text);
    void setProgressTask(KRV_Task* task);
    void updateFromCacheIfPossible();
    void makePACSDownloadCancelable(bool value);
    void makePACSPassiveCancelable(bool value);
    void stopUpload();
    void switchBrowsingMode(int currentTabIndex);
    void blockTabsWhileInFileReceiveMode(bool lookingForFiles);
    void updateSelectSeries();
    // The end of the retrieval that Open started: opens the series when it
    // came whole.
    void openRetrievedSeries(krv::RetrievalState state);
    void uploadPatientToPACS();
    void uploadSeriesToPACS();

private:
    void buildForm();
    void connectHaltToScan(bool connectIt);
    void uploadFilesToPACS(const QStringList& files, const QString& progressText);
    void updateUploadButtons();
    krv::PacsUploadScanner* activeUploadScanner() const;
    DicomBrowserBase* browserOfMode() const;

    krv::RecentDicomDirectories recent;
    QString shownDirectory;
    QStringList resultFiles;
    QMenu* recentPathsMenu = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* cancelButton = nullptr;
    KRV_TaskManager* taskManager = nullptr;
    int browsingMode = 0;
    bool importBlocked = false;
    bool progressCancelable = true;
    bool importDicom = false;
    bool autoUpdateChecked = false;
    QString initialDirPath;
    bool queryProcessRunning = false;
    // Open started a retrieval; its end decides.
    bool openAfterRetrieval = false;
    PACSBrowser* queryBrowser = nullptr;
    bool receiveProcessRunning = false;
    PACSBrowserPassive* receiveBrowser = nullptr;
    PACSNetworkModule* pacsModule = nullptr;
    krv::PacsUploadScanner* uploadScanner = nullptr;
    krv::PacsUpload* upload = nullptr;
    QList<QMetaObject::Connection> pacsConnections;
    QList<QMetaObject::Connection> haltConnections;
    QList<QMetaObject::Connection> queryHaltConnections;

    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabLocal = nullptr;
    QWidget* tabPACS = nullptr;
    QFrame* framePACSBrowser = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* tabPACSPassive = nullptr;
    QFrame* framePACSBrowserPassive = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    QLineEdit* pathLineEdit = nullptr;
    QToolButton* changePathButton = nullptr;
    QToolButton* recentDirectoriesButton = nullptr;
    QToolButton* startScanButton = nullptr;
    QToolButton* toolButtonImportDicomCollection = nullptr;
    QLineEdit* seachLineEdit = nullptr;
    DicomBrowser* dicomBrowser = nullptr;
    QSpacerItem* progressSpacer = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* haltScanButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
