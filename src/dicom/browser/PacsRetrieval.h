#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace krv {

// What retrieving needs of the PACS scanner.
class PacsRetrieveScanner {
public:
    virtual ~PacsRetrieveScanner() = default;
    // C-MOVE of one series to the program's storage server.
    virtual void retrieveSeries(const QString& seriesUid, const QString& studyUid, const QString& patientId) = 0;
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

struct SeriesIds {
    QString patientId;
    QString seriesUid;
    QString studyUid;
};

// Moves the series not yet retrieved one after the other, progress stepping
// from `from` towards `to`; an abort skips the remaining moves. The received
// files of all series are evaluated after the last move.
void retrieveSeriesList(PacsRetrieveScanner& scanner, const QList<SeriesIds>& ids, int from, int to,
                        const std::function<bool(const QString& seriesUid)>& wasRetrieved,
                        const std::function<bool()>& abortRequested, const std::function<void(int)>& progress,
                        const std::function<void()>& received);

}  // namespace krv
