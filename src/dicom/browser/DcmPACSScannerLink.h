#pragma once

#include "dicom/browser/PacsQueryRun.h"
#include "dicom/browser/PacsRetrieval.h"
#include "dicom/browser/PacsUpload.h"

namespace krv {

class DcmPACSScanner;

// The query browser's PACS scanner seen through the narrow interfaces of the
// search, the retrieval and the upload: the form's values become the
// scanner's query data, everything else is passed on as it is. Not owning.
class DcmPACSScannerLink : public PacsQueryScanner, public PacsRetrieveScanner, public PacsUploadScanner {
public:
    explicit DcmPACSScannerLink(DcmPACSScanner* scanner) : m_scanner(scanner) {}

    bool runInBackground(std::function<void()> work, std::function<void()> done) override;
    bool runRetrievalInBackground(std::function<void()> work, std::function<void()> done) override;
    // Cancels the scanner's run (a halt), or waits for it (a destructor).
    void cancelRun();
    void abandonRun() override;
    bool isConnected() override;
    void establishConnection() override;
    void scanForPatients(const PacsQueryValues& query) override;
    int numberOfStudiesToScan() override;
    bool scanForNextSeries() override;
    void retrieveSeries(const QString& seriesUid, const QString& studyUid, const QString& patientId) override;
    void setMoveProgress(std::function<void(int done, int total)> progress) override;
    bool evaluateNextReceivedDataset() override;
    void uploadFiles(const QStringList& files, ThreadProgress* progress) override;
    void stopUpload() override;
    QString cutNotice() override;
    QString lastUploadSummary() override;

    DcmPACSScanner* scanner() const { return m_scanner; }

private:
    DcmPACSScanner* m_scanner;
};

}  // namespace krv
