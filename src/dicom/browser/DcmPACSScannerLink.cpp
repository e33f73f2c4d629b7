/*
 * Hands the calls of the search, the retrieval and the upload on to one PACS scanner held by plain
 * pointer, which must outlive its use here. Each call checks the pointer first: with none, actions
 * do nothing and questions answer false, zero or an empty string, so callers need no check of
 * their own. Only the search converts anything, from the form's values to the scanner's query
 * data.
 */
#include "dicom/browser/DcmPACSScannerLink.h"

#include "dicom/net/DcmPACSScanner.h"

namespace krv {

// Without a scanner the result is false and both functions are dropped uncalled, so a caller must
// not wait for `done` after a false.
bool DcmPACSScannerLink::runInBackground(std::function<void()> work, std::function<void()> done)
{
    return m_scanner && m_scanner->runInBackground("PACS operation", std::move(work), std::move(done));
}

bool DcmPACSScannerLink::runRetrievalInBackground(std::function<void()> work, std::function<void()> done)
{
    // The last argument, true, and the name are all that set a retrieval apart from the run above.
    return m_scanner && m_scanner->runInBackground("retrieval", std::move(work), std::move(done), true);
}

void DcmPACSScannerLink::cancelRun()
{
    if (m_scanner)
        m_scanner->cancelRun();
}

void DcmPACSScannerLink::abandonRun()
{
    if (m_scanner)
        m_scanner->abandonRun();
}

bool DcmPACSScannerLink::isConnected() { return m_scanner && m_scanner->isConnected(); }

void DcmPACSScannerLink::establishConnection()
{
    if (m_scanner)
        m_scanner->establishConnection();
}

void DcmPACSScannerLink::scanForPatients(const PacsQueryValues& query)
{
    if (!m_scanner)
        return;
    DcmPACSScanner::QueryData data;
    data.patientName = query.patientName;
    data.patientBirthDate = query.patientBirthDate;
    data.patientId = query.patientId;
    data.studyDate = query.studyDate;
    // OFString copies the bytes, so the temporary Latin-1 array may go at the end of the
    // statement.
    for (const QString& modality : query.modalities)
        data.modalities.push_back(OFString(modality.toLatin1().constData()));
    m_scanner->scanForPatients(data);
}

int DcmPACSScannerLink::numberOfStudiesToScan() { return m_scanner ? m_scanner->numberOfStudiesToScan() : 0; }

bool DcmPACSScannerLink::scanForNextSeries() { return m_scanner && m_scanner->scanForNextSeries(); }

void DcmPACSScannerLink::retrieveSeries(const QString& seriesUid, const QString& studyUid, const QString& patientId)
{
    if (m_scanner)
        m_scanner->retrieveSeries(seriesUid, studyUid, patientId);
}

void DcmPACSScannerLink::setMoveProgress(std::function<void(int done, int total)> progress)
{
    if (m_scanner)
        m_scanner->setMoveProgress(std::move(progress));
}

bool DcmPACSScannerLink::evaluateNextReceivedDataset()
{
    return m_scanner && m_scanner->evaluateNextReceivedDataset();
}

void DcmPACSScannerLink::uploadFiles(const QStringList& files, ThreadProgress* progress)
{
    if (m_scanner)
        m_scanner->uploadFiles(files, progress);
}

void DcmPACSScannerLink::stopUpload()
{
    if (m_scanner)
        m_scanner->stopUpload();
}

QString DcmPACSScannerLink::cutNotice() { return m_scanner ? m_scanner->cutNotice() : QString(); }

QString DcmPACSScannerLink::lastUploadSummary() { return m_scanner ? m_scanner->lastUploadSummary() : QString(); }

}  // namespace krv
