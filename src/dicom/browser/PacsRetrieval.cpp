#include "dicom/browser/PacsRetrieval.h"

#include <algorithm>

namespace krv {

RetrievalState retrievalState(bool allSelectedRetrieved, bool anySelected, int rowsBefore, int rowsAfter)
{
    if (!anySelected || !allSelectedRetrieved)
        return RetrievalState::RetrievalIncomplete;
    return rowsBefore == rowsAfter ? RetrievalState::RetrievalComplete : RetrievalState::RetrievalAddedSeries;
}

void retrieveSeriesList(PacsRetrieveScanner& scanner, const QList<SeriesIds>& ids, int from, int to,
                        const std::function<bool(const QString& seriesUid)>& wasRetrieved,
                        const std::function<bool()>& abortRequested, const std::function<void(int)>& progress,
                        const std::function<void()>& received)
{
    if (ids.isEmpty())
        return;
    const int step = (to - from) / ids.size();
    for (const SeriesIds& id : ids) {
        if (!wasRetrieved(id.seriesUid) && !abortRequested())
            scanner.retrieveSeries(id.seriesUid, id.studyUid, id.patientId);
        from += step;
        progress(std::min(to, from));
    }
    while (scanner.evaluateNextReceivedDataset()) {
        progress(to);
        received();
    }
}

}  // namespace krv
