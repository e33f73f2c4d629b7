#pragma once

#include <QDir>
#include <QList>
#include <QModelIndex>
#include <QString>

#include "dicom/browser/DicomPreviewBrowser.h"

class PACSNetworkModule;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QSplitter;

// What the two PACS tabs of the import dialog share on top of the preview
// browser: the progress signals the dialog shows, the export of the selected
// patient's or series' files, the export buttons' availability, the count
// labels, the splitter sizes kept in the settings and the profile name. The
// widgets belong to each derived form; the base reaches them through the
// getters, any of which may give null.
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
    virtual QSplitter* horizontalSplitter() const = 0;
    virtual QSplitter* verticalSplitter() const = 0;
    virtual QAbstractButton* patientExportButton() const = 0;
    virtual QAbstractButton* seriesExportButton() const = 0;
    virtual QLabel* patientCountLabel() const = 0;
    virtual QLabel* seriesCountLabel() const = 0;
    virtual QLineEdit* profileLineEdit() const = 0;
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
    PACSNetworkModule* networkModule = nullptr;
    QDir localDirectory{QString()};
    bool initialized = false;
    bool refreshNeeded = false;
    bool busy = false;
};
