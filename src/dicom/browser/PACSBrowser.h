#pragma once

#include <memory>

#include <QMap>
#include <QString>

#include "dicom/browser/PACSBrowserBase.h"
#include "dicom/browser/PacsRetrieval.h"
#include "dicom/browser/PacsSearchQuery.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace krv {
class DcmPACSScanner;
class DcmPACSScannerLink;
class PacsQueryRun;
}

// The "Query" tab: a search form over the PACS of the active profile, the
// patients found, the series of the chosen patient and a preview. Series are
// moved (C-MOVE) into the program's storage server and listed from their
// files once they arrived; only retrieved series can be exported or opened.
//
// Every call blocks in the network module while GUI events keep flowing, so
// the browser refuses to start a second query or retrieval while one runs
// (`isBusy`); the buttons are disabled for that time as well. An abort ends
// the running loop between two network operations, never inside one, so the
// store always holds complete answers.
class PACSBrowser : public PACSBrowserBase {
    Q_OBJECT
public:
    enum QuickDate { QuickDateNone = 0, QuickDateLastWeek = 1, QuickDateLastMonth = 2, QuickDateLastYear = 3 };
    Q_ENUM(QuickDate)
    using RetrievalState = krv::RetrievalState;

    PACSBrowser(PACSNetworkModule* network, QWidget* parent = nullptr);
    ~PACSBrowser() override;

    krv::DcmPACSScanner* pacsScanner() const { return queryScanner.get(); }
    // The scanner through the narrow interfaces (the dialog's upload).
    krv::DcmPACSScannerLink* scannerLink() const { return link.get(); }
    void focusPatientName();

    void retranslate() override;
    bool getSeriesWasRetrieved(const QString& seriesKey) override;
    SplitterKeys splitterSettingsKeys() const override;
    void updatePacsButtonAvailability(const QList<QModelIndex>& patientIndexes, const QModelIndex& currentSeries) override;

    bool getSelectedWasRetrieved(bool useLastSelection);
    void retrieveMultipleSeries(const SeriesSelection& series, int from, int to);
    void retrieveSeries(const QModelIndex& seriesRow, int from, int to);
    void retrieveSeries(const QString& seriesKey, const QString& studyKey, int from, int to);

    // The form's values as the search reads them.
    krv::PacsSearchForm searchForm() const;

public slots:
    void queryPACS();
    RetrievalState retrieveSelectedSeries(bool retrieveForImport);
    RetrievalState retrieveSelectedSeries() { return retrieveSelectedSeries(false); }
    void retrieveSelectedPatient();
    void seriesViewDoubleClicked(const QModelIndex& idx) override;
    void abortRetrieveQuery();
    void handleCheckboxEnabled();
    void handleQuickDateSelection(int index);

private:
    void buildForm();
    // Start and end of a retrieval: the flags, the buttons and the signals.
    void beginRetrieval(const QString& text, bool cancelable, bool lockPatients);
    void endRetrieval(bool lockPatients);
    QModelIndexList selectedSeriesRows() const;

    std::unique_ptr<krv::DcmPACSScanner> queryScanner;
    std::unique_ptr<krv::DcmPACSScannerLink> link;
    krv::PacsQueryRun* queryRun = nullptr;
    bool abortRequested = false;

    QCheckBox* checkBoxPatientName = nullptr;
    QLineEdit* lineEditName = nullptr;
    QCheckBox* checkBoxDoB = nullptr;
    QLineEdit* lineEditDoB = nullptr;
    QCheckBox* checkBoxPatientID = nullptr;
    QLineEdit* lineEditID = nullptr;
    QPushButton* pushButtonScan = nullptr;
    QCheckBox* checkBoxDate = nullptr;
    QDateEdit* dateEditFrom = nullptr;
    QDateEdit* dateEditUntil = nullptr;
    QComboBox* comboBoxQuickDate = nullptr;
    QCheckBox* checkBoxModality = nullptr;
    QFrame* frameModality = nullptr;
    QCheckBox* modalityBoxes[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QCheckBox* checkBoxOnlyWholeWords = nullptr;
    QPushButton* pushButtonPatientRetrieve = nullptr;
    QPushButton* pushButtonSeriesRetrieve = nullptr;
    // Says when the lists are not the PACS's whole answer; hidden otherwise.
    QLabel* labelQueryNotice = nullptr;
};
