#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scu.h>
#include <dcmtk/ofstd/oflist.h>
#include <dcmtk/ofstd/ofstring.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>

#include "dicom/DcmAbstractScanner.h"
#include "dicom/PersonName.h"
#include "dicom/net/PACSNetworkModule.h"

class DcmDataset;
class ThreadProgress;

namespace krv {

class PacsSession;

// Fills the scanner store from a PACS: the query browser's search becomes
// patient, study and series queries whose matches are listed as not
// retrieved; retrieved series are moved into our storage server and listed
// from their files; local files are uploaded. Every call runs on the GUI
// thread and blocks in the network module, which announces failures for the
// browser to show; the scanner only logs and goes on.
class DcmPACSScanner : public DcmAbstractScanner {
public:
    struct QueryData {
        dcm::PersonName patientName;
        QString patientBirthDate;
        QString patientId;
        QString studyDate;
        // One study query per entry; empty for one without a modality.
        std::list<OFString> modalities;
    };

    struct SeriesQueryData {
        OFString patientId;
        OFString studyInstanceUID;
        OFString modality;
        QString studyKey;
    };

    // `network` is not owned; with null, every call does nothing.
    explicit DcmPACSScanner(PACSNetworkModule* network);
    ~DcmPACSScanner() override;

    void scan() override;

    // Runs `work` as one session of the network module; the network calls
    // the work makes through this scanner use that session. `done` follows
    // on the GUI thread. False (nothing runs) without a module or while the
    // module runs another session. `needsStorageServer` for a retrieval.
    bool runInBackground(const char* operation, std::function<void()> work, std::function<void()> done,
                         bool needsStorageServer = false);
    // The running session of this scanner ends after its current network
    // operation (an upload after the instance in transfer).
    void cancelRun();
    // For the owner's destructor: cancels a run of this scanner and waits
    // for it, handling no event; its `done` is dropped.
    void abandonRun();

    virtual bool isConnected();
    virtual void establishConnection();
    // Starts a new search: whatever an earlier, interrupted search left to
    // do is dropped, so its studies' series never mix into this result.
    virtual void scanForPatients(QueryData& query);
    virtual bool scanForNextSeries();
    virtual int numberOfStudiesToScan();
    virtual void retrieveSeries(const QString& seriesInstanceUID, const QString& studyInstanceUID,
                                const QString& patientId);
    // Hears, on the run's thread, how many files of the series under way the
    // archive has sent of how many.
    void setMoveProgress(std::function<void(int done, int total)> progress) { m_moveProgress = std::move(progress); }
    virtual void setSeriesToRetrieve(const QString& seriesInstanceUID);
    virtual bool retrieveNextDataset();
    virtual int numberOfDatasetsToRetrieve();
    virtual bool evaluateNextReceivedDataset();
    virtual void uploadFiles(const QStringList& files, ThreadProgress* progress);
    virtual void stopUpload();
    virtual void scanForSeries(SeriesQueryData& seriesQuery);
    virtual void retrieveImage(OFString& sopInstanceUID);
    virtual void convertToPatientQuery(const QueryData& query);
    virtual void convertToStudyQuery(const QueryData& query, const std::shared_ptr<QRResponse>& patientResponse);
    virtual void evaluateDataset(OFList<OFString>& files);

    // What a search left open, for the browser's checks.
    const std::list<std::shared_ptr<DcmDataset>>& openQueries() const { return m_openQueries; }
    const std::list<SeriesQueryData>& pendingSeriesQueries() const { return m_pendingSeriesQueries; }

    // Why the lists of the last search are not all the PACS holds (an
    // answer cut at the match or time bound), for the user; empty when whole.
    QString cutNotice() const;
    // What the last upload came to, for the user; empty when none ran.
    QString lastUploadSummary() const;

    // Files of the retrievals since the last reset: listed from the storage
    // server, and removed as their series did not arrive whole (a stop, a
    // failed move). Written by the run, read after it. Undelivered are the
    // series whose move the archive ended as done while fewer of their
    // instances than it reported sent reached the storage server (its move
    // destination for our AE title points elsewhere): not retrieved, and what
    // did arrive of them is among the discarded files.
    struct RetrievalCount {
        int received = 0;
        int discarded = 0;
        int undeliveredSeries = 0;
        int reportedSent = 0;  // of those series, as the archive counted them
        int arrived = 0;       // of those series, here
        QString destinationAE;
    };
    void resetRetrievalCount() { m_retrievalCount = RetrievalCount(); }
    RetrievalCount retrievalCount() const { return m_retrievalCount; }
    // What the user is told of the undelivered moves of the retrievals since
    // the last reset; an empty text when there were none.
    PacsNotice undeliveredNotice() const;

    // Status texts of the debug log's response lines.
    static const char* findStatusText(Uint16 status);
    static const char* moveStatusText(Uint16 status);

private:
    // A C-FIND through the module; true when it succeeded, its cut noted.
    bool findAndNoteCut(DcmDataset* identifier, std::list<std::shared_ptr<QRResponse>>& responses);

    // Not owned; may go first (the program's end), then every call does nothing.
    QPointer<PACSNetworkModule> m_network;
    // The session of the running work; set and read on its thread.
    std::atomic<PacsSession*> m_session{nullptr};
    std::function<void(int, int)> m_moveProgress;
    QStringList m_cutNotices;
    std::list<std::shared_ptr<DcmDataset>> m_openQueries;
    std::list<SeriesQueryData> m_pendingSeriesQueries;
    std::list<OFString> m_imagesToRetrieve;
    RetrievalCount m_retrievalCount;
};

}  // namespace krv
