#pragma once

#include <atomic>
#include <functional>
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
// A query or a retrieval is one background run of the scanner on the network
// module's thread; the slots start it and return, and the browser finishes
// it when the run's end arrives on the GUI thread (searchEnded of the query
// run, retrievalFinished). A second query or retrieval while one runs is
// refused (`isBusy`); the buttons are disabled for that time as well. An
// abort ends the run between two network operations, never inside one, so
// the store always holds complete answers; a series whose move was cut
// short is dropped, not listed as retrieved. Deleting the browser waits
// for its run, handling no event.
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

    // The form's values as the search reads them.
    krv::PacsSearchForm searchForm() const;

public slots:
    void queryPACS();
    // Starts retrieving the selected series; false when nothing started
    // (busy, nothing selected, the run refused). retrievalFinished follows.
    bool retrieveSelectedSeries(bool retrieveForImport);
    bool retrieveSelectedSeries() { return retrieveSelectedSeries(false); }
    void retrieveSelectedPatient();
    void seriesViewDoubleClicked(const QModelIndex& idx) override;
    void abortRetrieveQuery();
    void handleCheckboxEnabled();
    void handleQuickDateSelection(int index);

signals:
    // The end of a retrieval of the selected series, on the GUI thread:
    // what it came to, and whether an abort cut it short.
    void retrievalFinished(krv::RetrievalState state, bool cancelled);
    // The end of a retrieval of a patient.
    void patientRetrievalFinished(bool cancelled);

private:
    // Called inside the retrieval's run.
    void retrieveSeries(const QString& seriesKey, const QString& studyKey, int from, int to);
    // What a query run's end leaves to the browser.
    void searchEnded(bool sent);
    // Runs `moves` as the one retrieval; `finish` on the GUI thread after
    // it. False when the scanner refused the run (nothing changed then).
    bool startRetrieval(const QString& text, bool cancelable, bool lockPatients, std::function<void()> moves,
                        std::function<void()> finish);
    // A call from the run's thread, made on the GUI thread; dropped once the
    // browser is gone.
    void toGui(std::function<void()> call);
    void buildForm();
    // Start and end of a retrieval: the flags, the buttons and the signals.
    void beginRetrieval(bool lockPatients);
    void endRetrieval(bool lockPatients);
    // After a halted retrieval: how many files came and which were removed.
    void tellRetrievalStopped();
    QModelIndexList selectedSeriesRows() const;

    std::unique_ptr<krv::DcmPACSScanner> queryScanner;
    std::unique_ptr<krv::DcmPACSScannerLink> link;
    krv::PacsQueryRun* queryRun = nullptr;
    // Set on the GUI thread, read by the run.
    std::atomic<bool> abortRequested{false};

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
