/*
 * Works through the blocking moves of a series list on the run's thread and sorts a finished
 * retrieval into one of three outcomes. Each series gets an equal share of the progress span, and
 * progressWithin maps the file counts heard during its move into that share. Received datasets are
 * evaluated only after the last move.
 */
#include "dicom/browser/PacsRetrieval.h"

#include <algorithm>

namespace krv {

RetrievalState retrievalState(bool allSelectedRetrieved, bool anySelected, int rowsBefore, int rowsAfter)
{
    if (!anySelected || !allSelectedRetrieved)
        return RetrievalState::RetrievalIncomplete;
    return rowsBefore == rowsAfter ? RetrievalState::RetrievalComplete : RetrievalState::RetrievalAddedSeries;
}

int progressWithin(int from, int to, int done, int total)
{
    if (total <= 0 || to <= from)
        return from;
    // Multiplied in 64 bits before dividing: from 20 to 40 with 3 of 8 files, 20 * 3 / 8 is 7 and
    // the value 27.
    const qint64 share = qint64(to - from) * std::clamp(done, 0, total) / total;
    return from + int(share);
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
        if (!wasRetrieved(id.seriesUid) && !abortRequested()) {
            const int start = from;
            const int end = std::min(to, from + step);
            int shown = start;
            scanner.setMoveProgress([&](int done, int total) {
                const int value = progressWithin(start, end, done, total);
                if (value != shown)
                    progress(shown = value);
            });
            scanner.retrieveSeries(id.seriesUid, id.studyUid, id.patientId);
            // The handler holds references to locals of this block, so it must be gone before they
            // are.
            scanner.setMoveProgress({});
        }
        from += step;
        progress(std::min(to, from));
    }
    while (scanner.evaluateNextReceivedDataset()) {
        progress(to);
        received();
    }
}

}  // namespace krv
