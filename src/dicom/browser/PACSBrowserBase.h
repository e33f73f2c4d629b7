#pragma once

#include <QDir>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>

#include "dicom/browser/DicomPreviewBrowser.h"
#include "dicom/net/PACSNetworkModule.h"

class QAbstractButton;
class QFrame;
class QGraphicsView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QTreeView;
class QTreeViewWithMouseSignals;
class QVBoxLayout;

// What the two PACS tabs of the import dialog share on top of the preview
// browser: the progress signals the dialog shows, the export of the selected
// patient's or series' files, the export buttons' availability, the count
// labels, the splitter sizes kept in the settings and the profile name. Both
// forms build the profile row, the two lists and the preview alike (the
// `build...` helpers); the rest belongs to each derived form. The base
// reaches the widgets through the getters, any of which may give null.
class PACSBrowserBase : public DicomPreviewBrowser {
    Q_OBJECT
public:
    struct SplitterKeys {
        QString horizontalFirst;
        QString horizontalTotal;
        QString verticalFirst;
        QString verticalTotal;
    };

    PACSBrowserBase(PACSNetworkModule* module, QWidget* parent = nullptr);
    ~PACSBrowserBase() override;

    virtual void retranslate() {}
    virtual bool getSeriesWasRetrieved(const QString& seriesKey) = 0;
    virtual void restoreSplitterSizes();
    virtual void initializeBrowser();
    virtual SplitterKeys splitterSettingsKeys() const = 0;
    virtual QSplitter* horizontalSplitter() const { return splitterPacsBrowser; }
    virtual QSplitter* verticalSplitter() const { return splitterPatientSeries; }
    virtual QAbstractButton* patientExportButton() const;
    virtual QAbstractButton* seriesExportButton() const;
    virtual QLabel* patientCountLabel() const { return labelNoOfPatients; }
    virtual QLabel* seriesCountLabel() const { return labelNoOfSeries; }
    virtual QLineEdit* profileLineEdit() const { return lineEditProfile; }
    virtual void updatePacsButtonAvailability(const QList<QModelIndex>& patientIndexes, const QModelIndex& currentSeries);

    // Returns the copies made; asks for the directory first.
    QStringList exportSelected(bool forPatient);
    void setLocalDirectory(const QDir& dir) { localDirectory = dir; }
    QDir localDir() const { return localDirectory; }
    void showProfileName();
    void connectExportButtons();

    bool isInitialized() const { return initialized; }
    bool needsRefresh() const { return refreshNeeded; }
    void clearRefreshNeeded() { refreshNeeded = false; }
    bool isBusy() const { return busy; }
    PACSNetworkModule* pacsModule() const { return networkModule; }

signals:
    void processStarted();
    void processFinished();
    void progressChanged(int value);
    void newProgressTextAvailable(const QString& text);
    void processCancelable(bool value);

public slots:
    virtual void saveSettings();
    void currentSeriesChanged(const QModelIndex& sel) override;
    void currentPatientChanged(const QItemSelection& sel, const QItemSelection& desel) override;
    virtual void updateFromSettings();

protected slots:
    void refreshListNumbers() override;

protected:
    // The top of the form: its name (unless one is set), the outer layouts,
    // "widget" and the "frameInfo" row with "label" and the profile's field.
    struct FormTop {
        QWidget* widget = nullptr;
        QVBoxLayout* stack = nullptr;
        QFrame* frameInfo = nullptr;
        QHBoxLayout* infoRow = nullptr;
        QLabel* label = nullptr;
        QVBoxLayout* outer = nullptr;
    };
    FormTop buildFormTop(const QString& formName);
    // "frameBrowser" below the top and the two splitters in it.
    QFrame* buildSplitters(const FormTop& top);
    // A list's frame: the tree, its count, a line and a row of two buttons.
    struct ListPart {
        QFrame* frame = nullptr;
        QHBoxLayout* buttonRow = nullptr;
        QPushButton* first = nullptr;
        QPushButton* second = nullptr;
    };
    static ListPart finishListPart(QFrame* frame, const QString& layoutName, QTreeView* tree, QLabel* count,
                                   const QString& buttonsName, const QString& lineName, const QString& firstButton,
                                   const QString& secondButton);
    ListPart buildPatientList(const QString& firstButton, const QString& secondButton);
    ListPart buildSeriesList(const QString& firstButton, const QString& secondButton);
    // "frame_6" with the preview picture and the series' information.
    QHBoxLayout* buildPreview();

    // Not owned; the main window may delete it first at the program's end.
    QPointer<PACSNetworkModule> networkModule;
    QDir localDirectory{QString()};
    bool initialized = false;
    bool refreshNeeded = false;
    bool busy = false;

    QLineEdit* lineEditProfile = nullptr;
    QSplitter* splitterPacsBrowser = nullptr;
    QSplitter* splitterPatientSeries = nullptr;
    QTreeView* treeViewPatient = nullptr;
    QLabel* labelNoOfPatients = nullptr;
    QPushButton* pushButtonPatientExport = nullptr;
    QTreeViewWithMouseSignals* treeViewSeries = nullptr;
    QLabel* labelNoOfSeries = nullptr;
    QPushButton* pushButtonSeriesExport = nullptr;
    QGraphicsView* graphicsViewPreview = nullptr;
    QTextBrowser* textBrowserInfo = nullptr;
};
