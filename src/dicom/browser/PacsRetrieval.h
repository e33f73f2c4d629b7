#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace krv {

// What retrieving needs of the PACS scanner. A retrieval runs as one piece
// of work handed to runInBackground; the other calls are made from inside
// it and block its thread.
class PacsRetrieveScanner {
public:
    virtual ~PacsRetrieveScanner() = default;
    // As PacsQueryScanner's runInBackground, for a retrieval: the storage
    // server is started for it first.
    virtual bool runRetrievalInBackground(std::function<void()> work, std::function<void()> done)
    {
        work();
        done();
        return true;
    }
    // C-MOVE of one series to the program's storage server.
    virtual void retrieveSeries(const QString& seriesUid, const QString& studyUid, const QString& patientId) = 0;
    // Hears, during the moves that follow, how many files of the series
    // under way have been sent of how many.
    virtual void setMoveProgress(std::function<void(int done, int total)> progress) { (void)progress; }
    // Prescans the next received file into the store; false when none is left.
    virtual bool evaluateNextReceivedDataset() = 0;
};

// Outcome of retrieving the selected series, as the import acts on it.
enum class RetrievalState : int {
    RetrievalIncomplete = -1,   // nothing to retrieve, or a selected series is still remote
    RetrievalComplete = 0,      // all retrieved, the series list as long as before
    RetrievalAddedSeries = 1,   // all retrieved, but the received files formed further series
};

RetrievalState retrievalState(bool allSelectedRetrieved, bool anySelected, int rowsBefore, int rowsAfter);

// The value between `from` and `to` for `done` of `total` files.
int progressWithin(int from, int to, int done, int total);

struct SeriesIds {
    QString patientId;
    QString seriesUid;
    QString studyUid;
};

// Moves the series not yet retrieved one after the other, progress stepping
// from `from` towards `to` and within a series' step following its files as
// they arrive; an abort skips the remaining moves. The received
// files of all series are evaluated after the last move. Called inside the
// scanner's run; the callbacks are called on the run's thread.
void retrieveSeriesList(PacsRetrieveScanner& scanner, const QList<SeriesIds>& ids, int from, int to,
                        const std::function<bool(const QString& seriesUid)>& wasRetrieved,
                        const std::function<bool()>& abortRequested, const std::function<void(int)>& progress,
                        const std::function<void()>& received);

}  // namespace krv
