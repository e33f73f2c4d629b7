/*
 * Turns a search form into DICOM find requests, moves chosen series into the local storage server
 * and sends local files out. Work handed to runInBackground() finds the running session in
 * m_session; without one, finds, moves and uploads log an error and send nothing. A search flows
 * through two queues: scanForPatients() fills m_openQueries, scan() sends those and queues one
 * series query per study found, and scanForNextSeries() works that queue off one entry per call.
 * Retrieval is retrieveSeries() followed by evaluateNextReceivedDataset(), which lists the files
 * that arrived. Most methods return no error, so a caller learns of trouble from isConnected(),
 * the notices and the retrieval counts.
 */
#include "dicom/net/DcmPACSScanner.h"

#include <QCoreApplication>
#include <QSettings>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmnet/dimse.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/services/DebugLogFile.h"
#include "app/services/FunctionTrace.h"
#include "core/ParallelFor.h"
#include "dicom/PatientModule.h"
#include "dicom/Prescanner.h"
#include "dicom/net/DcmStorage.h"
#include "dicom/net/PACSNetworkModule.h"
#include "dicom/net/PacsSession.h"
#include "dicom/net/PacsSettings.h"

namespace krv {

namespace {

// The final true replaces an element already present, so putting a tag twice leaves the later
// value.
void put(DcmDataset& d, const DcmTagKey& tag, const char* value) { d.putAndInsertString(DcmTag(tag), value, true); }

// Used for dates and UIDs, which fit Latin-1. Patient names take the route through PatientModule,
// since characters outside Latin-1 would be lost here.
void put(DcmDataset& d, const DcmTagKey& tag, const QString& value)
{
    const QByteArray latin1 = value.toLatin1();
    d.putAndInsertString(DcmTag(tag), latin1.constData(), static_cast<Uint32>(latin1.size()), true);
}

// A null item and an absent tag both give an empty string, so callers need no check of their own.
// Of a multi-valued element only the first value is returned.
OFString stringOf(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    if (item)
        item->findAndGetOFString(tag, value);
    return value;
}

// The lines of one find or move response; `kind` is "Found" or "Moved".
void logResponse(const QRResponse& response, const char* kind, const char* statusText)
{
    const QString k = QString::fromLatin1(kind);
    netLog(k + " Dataset: " + (response.m_dataset ? "YES" : "NO"));
    netLog(k + " Dataset SOP Class: " + QString::fromLatin1(response.m_affectedSOPClassUID.c_str()));
    netLog(k + " Dataset Status: " + QString::fromLatin1(statusText));
    // Status detail is optional in a response, hence the check. DCMTK prints a dataset to a
    // stream, so the text is collected in a string stream before it goes to the log.
    if (response.m_statusDetail) {
        std::ostringstream printed;
        response.m_statusDetail->print(printed);
        netLog(k + " Dataset Status Detail: " + QString::fromStdString(printed.str()));
    }
}

}  // namespace

DcmPACSScanner::DcmPACSScanner(PACSNetworkModule* network) : m_network(network)
{
    FunctionTrace trace("__cdecl krv::DcmPACSScanner::DcmPACSScanner(PACSNetworkModule *)");
}

DcmPACSScanner::~DcmPACSScanner()
{
    FunctionTrace trace("virtual __cdecl krv::DcmPACSScanner::~DcmPACSScanner(void)");
    if (m_network) {
        // This must come first: the work of a run uses this scanner's members, so it has to be
        // over before the lists below are cleared and the object goes away.
        m_network->abandonSession(this);
        // Another caller's session keeps the association it uses.
        if (!m_network->isBusy()) {
            netLog("About to disconnect from SCU");
            m_network->disconnectNow();
        }
    }
    netLog("Delete open find queries");
    m_openQueries.clear();
    m_pendingSeriesQueries.clear();
    m_imagesToRetrieve.clear();
}

// Wraps the work so that m_session points to the session exactly while the work runs. The other
// methods take no session argument and depend on this, so network calls belong inside `work`; in
// `done` the pointer is null again.
bool DcmPACSScanner::runInBackground(const char* operation, std::function<void()> work, std::function<void()> done,
                                     bool needsStorageServer)
{
    // The QPointer turns null when the module is destroyed, so this also covers a scanner that
    // outlives it.
    if (!m_network)
        return false;
    return m_network->startSession(
        this, operation,
        [this, work](PacsSession& session) {
            m_session = &session;
            work();
            // The session is lent by the module for this call, so the pointer is dropped as soon
            // as the work returns.
            m_session = nullptr;
        },
        std::move(done), needsStorageServer);
}

void DcmPACSScanner::cancelRun()
{
    if (m_network)
        m_network->cancelSession(this);
}

void DcmPACSScanner::abandonRun()
{
    if (m_network)
        m_network->abandonSession(this);
}

// Finds that feed the lists of a search go through here, so that a shortened answer is remembered
// for cutNotice(). On false no notice is added.
bool DcmPACSScanner::findAndNoteCut(DcmDataset* identifier, FindResponses& responses)
{
    // The atomic is read once into a local, so the null check and the calls below see the same
    // pointer.
    PacsSession* session = m_session;
    if (!session) {
        netLog("Error: find outside a PACS session");
        return false;
    }
    if (session->find(identifier, responses).bad())
        return false;
    // The client holds the notice of its last find, so it is read right after that find. Several
    // queries cut at the same bound give the same text, which is kept once: three equal cuts show
    // the user one line.
    const QString notice = session->client().getLastCutNotice();
    if (!notice.isEmpty() && !m_cutNotices.contains(notice))
        m_cutNotices << notice;
    return true;
}

QString DcmPACSScanner::cutNotice() const { return m_cutNotices.join(QLatin1Char('\n')); }

QString DcmPACSScanner::lastUploadSummary() const
{
    // Both the module and its client may be absent; either case gives an empty string, the same as
    // no upload.
    return m_network && m_network->client() ? m_network->client()->getLastStoreSummary() : QString();
}

// Inside a run the answer comes from the run's own session. Outside one the module is asked, but
// only while idle, so during another caller's session this scanner counts as not connected.
bool DcmPACSScanner::isConnected()
{
    FunctionTrace trace("virtual bool __cdecl krv::DcmPACSScanner::isConnected(void)");
    if (PacsSession* session = m_session)
        return session->client().isConnected();
    return m_network && !m_network->isBusy() && m_network->isSCUConnected();
}

// Opens the association and then proves it with an echo, since a peer may accept a connection and
// still not answer requests. Nothing is returned: after a failure the session is disconnected, and
// the scan and retrieve methods check isConnected() before they start.
void DcmPACSScanner::establishConnection()
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::establishConnection(void)");
    PacsSession* session = m_session;
    if (!session) {
        netLog("Error: connection outside a PACS session");
        return;
    }
    if (session->connect().bad()) {
        netLog("Error: Connection failed: Disconnect from SCU");
        session->disconnect();
        return;
    }
    netLog("Connection OK");
    if (session->echo().bad()) {
        netLog("Error: Echo failed: Disconnect from SCU");
        session->disconnect();
        return;
    }
    netLog("Echo OK");
}

// Appends one patient level identifier to m_openQueries and sends nothing. The queue is not
// cleared here; scanForPatients() does that beforehand.
void DcmPACSScanner::convertToPatientQuery(const QueryData& query)
{
    FunctionTrace trace(
        "virtual void __cdecl krv::DcmPACSScanner::convertToPatientQuery(const struct krv::DcmPACSScanner::QueryData &)");
    netLog("Create patient query");
    auto identifier = std::make_shared<DcmDataset>();
    put(*identifier, DCM_QueryRetrieveLevel, "PATIENT");
    put(*identifier, DCM_SpecificCharacterSet, "");
    // The module object works on the dataset through the pointer it is given, so the two setters
    // below fill the identifier itself.
    dcm::PatientModule patient(identifier.get());
    patient.setPatientName(query.patientName, true);
    patient.setPatientId(query.patientId, true);
    put(*identifier, DCM_PatientBirthDate, query.patientBirthDate);
    m_openQueries.push_back(identifier);
}

// Appends one study level identifier per modality. With the modalities CT and MR and three
// patients found, scanForPatients() calls this three times and six queries are queued. A null
// `patientResponse` stands for the study root search, where no patient was looked up first.
void DcmPACSScanner::convertToStudyQuery(const QueryData& query, const std::shared_ptr<QRResponse>& patientResponse)
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::convertToStudyQuery(const struct "
                        "krv::DcmPACSScanner::QueryData &,const class std::shared_ptr<class QRResponse> &)");
    // The patient the response names, else whatever the form asked for.
    QString patientId = query.patientId;
    if (patientResponse && patientResponse->m_dataset) {
        OFString id;
        // The id from the form is replaced only when the response really carries one.
        if (patientResponse->m_dataset->findAndGetOFString(DCM_PatientID, id).good())
            patientId = QString::fromUtf8(id.c_str());
    }
    // Worked on as a copy, because an empty list gets one blank entry below. That makes the loop
    // run once, for a query without a modality, and leaves the caller's `query` as it was.
    std::list<OFString> modalities = query.modalities;
    if (modalities.empty())
        modalities.push_back(OFString());
    for (const OFString& modality : modalities) {
        netLog("Create study query for modality: " + QString::fromLatin1(modality.c_str()));
        auto identifier = std::make_shared<DcmDataset>();
        put(*identifier, DCM_QueryRetrieveLevel, "STUDY");
        put(*identifier, DCM_SpecificCharacterSet, "");
        put(*identifier, DCM_StudyInstanceUID, "");
        put(*identifier, DCM_StudyID, "");
        put(*identifier, DCM_StudyDescription, "");
        put(*identifier, DCM_StudyTime, "");
        put(*identifier, DCM_StudyDate, query.studyDate);
        dcm::PatientModule patient(identifier.get());
        patient.setPatientId(patientId, true);
        put(*identifier, DCM_ModalitiesInStudy, modality.c_str());
        // In a study root search this is the only query that can narrow by name and birth date.
        // Under the patient root the patient query has already matched them, and a study query
        // there identifies its patient by id alone.
        if (!patientResponse) {
            patient.setPatientName(query.patientName, true);
            put(*identifier, DCM_PatientBirthDate, query.patientBirthDate);
        }
        m_openQueries.push_back(identifier);
    }
}

void DcmPACSScanner::scanForPatients(QueryData& query)
{
    FunctionTrace trace(
        "virtual void __cdecl krv::DcmPACSScanner::scanForPatients(struct krv::DcmPACSScanner::QueryData &)");
    // Checked before anything is cleared, so a search without a connection leaves the queues and
    // notices of the previous one untouched.
    if (!isConnected()) {
        netLog("Error: connection failed: abort scan for patients");
        return;
    }
    netLog("Connection OK");
    // 0 is the patient root model; any other value study root, as the client
    // and the settings page read it.
    const int informationModel = QSettings().value("pacs/informationModel", 0).toInt();
    const dcm::Prescanner prescanner;
    netLog("About to clear open queries");
    m_openQueries.clear();
    // Notices are cleared here and not in scan() or scanForSeries(), so cutNotice() covers the
    // whole search, including the series queries that follow it.
    m_cutNotices.clear();
    // A search cut short leaves studies and images behind; running them now
    // would add the old search's series to this result.
    m_pendingSeriesQueries.clear();
    m_imagesToRetrieve.clear();

    if (informationModel != 0) {
        convertToStudyQuery(query, nullptr);
    } else {
        convertToPatientQuery(query);
        // Patient matches are collected first and turned into study queries after the loop. Were
        // study queries appended inside it, this same loop would send them as patient queries.
        FindResponses patients;
        while (!m_openQueries.empty()) {
            const std::shared_ptr<DcmDataset> identifier = m_openQueries.front();
            netLog("Start patient query evalutation");
            if (identifier) {
                FindResponses responses;
                if (findAndNoteCut(identifier.get(), responses))
                    patients.insert(patients.end(), responses.begin(), responses.end());
            }
            // The patient query is removed whether or not it succeeded. scan() sends whatever is
            // in m_openQueries, so by then the queue must hold study queries only.
            m_openQueries.pop_front();
        }
        QStringList patientKeys;
        for (const std::shared_ptr<QRResponse>& response : patients) {
            // Responses without a dataset, such as the closing status of a find, describe no
            // patient.
            if (!response || !response->m_dataset)
                continue;
            const dcm::PrescanDigest digest = prescanner.digestFromQuery(*response->m_dataset, QString());
            addPatient(digest);
            // Keys are remembered so that the check after the scan looks only at patients this
            // search added or matched again.
            patientKeys << digest.patient.key;
            convertToStudyQuery(query, response);
        }
        // Sends the study queries queued in the loop above. It has to run before the removal
        // below, which judges a patient by the studies found.
        scan();
        // A study date or modality narrows the search to studies: a patient
        // none of whose studies matched is no match, and listing him would
        // offer a patient with nothing in it.
        if (!query.studyDate.isEmpty() || !query.modalities.empty()) {
            for (const QString& key : patientKeys)
                if (studiesOfPatient(key).isEmpty())
                    removePatient(key);
            // scan() has already applied the filter, but with the removed patients still in the
            // store, so it is applied once more.
            applyFilter();
        }
        // Leaving here matters: scan() does not empty m_openQueries, so reaching the call below
        // would send each study query a second time.
        return;
    }
    scan();
}

// Sends each query in m_openQueries, adds the studies found to the store and queues a series query
// for each. The open queries stay in the list until the next search clears it, so a second call
// would repeat them and queue their series again.
void DcmPACSScanner::scan()
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::scan(void)");
    if (!isConnected()) {
        netLog("Error: connection failed: abort scan");
        return;
    }
    const dcm::Prescanner prescanner;
    for (const std::shared_ptr<DcmDataset>& identifier : m_openQueries) {
        netLog("Start query evalutation");
        if (!identifier)
            continue;
        FindResponses responses;
        if (!findAndNoteCut(identifier.get(), responses)) {
            // One failed query costs its own matches only; the remaining ones are still sent.
            netLog("Error: find query is bad!");
            continue;
        }
        netLog("Find query OK");
        debugLogSection("LISTING FOUND DATASETS");
        for (const std::shared_ptr<QRResponse>& response : responses) {
            if (!response)
                continue;
            if (response->m_dataset) {
                SeriesQueryData series;
                series.studyInstanceUID = stringOf(response->m_dataset, DCM_StudyInstanceUID);
                // Modality and patient id come from the request, not from the answer, so the
                // series query keeps the limits of the search. A study with CT and SR series found
                // by a CT query is later asked for its CT series only.
                series.modality = stringOf(identifier.get(), DCM_ModalitiesInStudy);
                series.patientId = stringOf(identifier.get(), DCM_PatientID);
                const dcm::PrescanDigest digest = prescanner.digestFromQuery(*response->m_dataset, QString());
                addStudy(digest);
                // The key under which the study was stored travels with the query, so that
                // scanForSeries() can attach the series it finds to that study.
                series.studyKey = digest.study.key;
                // A study matched by both a CT and an MR query is queued twice, each entry limited
                // to its own modality.
                m_pendingSeriesQueries.push_back(series);
            }
            logResponse(*response, "Found", findStatusText(response->m_status));
        }
    }
    applyFilter();
}

// True means an entry was taken from the queue, not that its query succeeded. The entry is removed
// before it is sent, so a failing one is not tried again and a loop on this method comes to an
// end.
bool DcmPACSScanner::scanForNextSeries()
{
    FunctionTrace trace("virtual bool __cdecl krv::DcmPACSScanner::scanForNextSeries(void)");
    if (m_pendingSeriesQueries.empty()) {
        netLog("No more series: exiting");
        return false;
    }
    // A copy, because pop_front() destroys the entry at the front.
    SeriesQueryData next = m_pendingSeriesQueries.front();
    m_pendingSeriesQueries.pop_front();
    scanForSeries(next);
    return true;
}

int DcmPACSScanner::numberOfStudiesToScan() { return static_cast<int>(m_pendingSeriesQueries.size()); }

// Asks for the series of one study and lists each of them either from the answer or, if its files
// are already here, from those files.
void DcmPACSScanner::scanForSeries(SeriesQueryData& seriesQuery)
{
    FunctionTrace trace(
        "virtual void __cdecl krv::DcmPACSScanner::scanForSeries(struct krv::DcmPACSScanner::SeriesQueryData &)");
    if (!isConnected()) {
        netLog("Error: connection failed: Abort scan for series");
        return;
    }
    DcmDataset identifier;
    put(identifier, DCM_QueryRetrieveLevel, "SERIES");
    put(identifier, DCM_StudyInstanceUID, seriesQuery.studyInstanceUID.c_str());
    put(identifier, DCM_Modality, seriesQuery.modality.c_str());
    put(identifier, DCM_PatientID, seriesQuery.patientId.c_str());
    for (const DcmTagKey& tag : {DCM_SeriesInstanceUID, DCM_SeriesDate, DCM_SeriesTime, DCM_SeriesNumber,
                                 DCM_SeriesDescription, DCM_NumberOfSeriesRelatedInstances})
        put(identifier, tag, "");
    const dcm::Prescanner prescanner;
    FindResponses responses;
    // Unlike scan(), this serves a single query, so a failure ends the call; the caller can go on
    // with the next study.
    if (!findAndNoteCut(&identifier, responses)) {
        netLog("Error: Perform findquery failed");
        return;
    }
    // The find ran, so a session does.
    PacsSession* session = m_session;
    debugLogSection("LISTING FOUND DATASETS");
    for (const std::shared_ptr<QRResponse>& response : responses) {
        if (!response)
            continue;
        if (response->m_dataset) {
            // The storage server may hold files of this series from an earlier retrieval. If so,
            // they are read and listed in place of the answer, which would show the series as not
            // retrieved.
            OFList<OFString> files =
                session->module().getReceivedFilesBySeries(stringOf(response->m_dataset, DCM_SeriesInstanceUID));
            if (files.empty())
                addSeries(prescanner.digestFromQuery(*response->m_dataset, seriesQuery.studyKey));
            else
                evaluateDataset(files);
        }
        logResponse(*response, "Found", findStatusText(response->m_status));
    }
}

// Runs in three steps: the move itself, a look at its final status, and a comparison of what the
// archive counted as sent with what was stored here. Files of a series that fails either check are
// discarded, so evaluateNextReceivedDataset() should be called only after this returns.
void DcmPACSScanner::retrieveSeries(const QString& seriesInstanceUID, const QString& studyInstanceUID,
                                    const QString& patientId)
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::retrieveSeries(const class QString &,const class "
                        "QString &,const class QString &)");
    if (!isConnected()) {
        netLog("Error: connection failed: abort retrieve series");
        return;
    }
    DcmDataset identifier;
    put(identifier, DCM_QueryRetrieveLevel, "SERIES");
    dcm::PatientModule(&identifier).setPatientId(patientId, true);
    put(identifier, DCM_SeriesInstanceUID, seriesInstanceUID);
    put(identifier, DCM_StudyInstanceUID, studyInstanceUID);
    MoveResponses responses;
    PacsSession* session = m_session;
    const OFString seriesUid(seriesInstanceUID.toUtf8().constData());
    // A retry after a move of it that broke off takes its files again; what
    // else arrives while the retrieval runs is no part of it and refused.
    if (session)
        session->module().beginMove(seriesUid);
    // Without a session this is false, and the null checks further down keep that case away from
    // the module.
    const bool moved = session && session->move(&identifier, responses, m_moveProgress).good();
    // A move that broke off (the PACS stopped answering, the association
    // aborted) or ended in failure or cancel leaves part of the series: its
    // files are dropped so the series stays on the PACS instead of opening
    // half. Warnings (some sub-operations failed) are the PACS's own answer
    // and kept as before.
    const Uint16 last = !responses.empty() && responses.back() ? responses.back()->m_status : Uint16(0xFFFF);
    // The mask accepts the whole warning range: 0xB000 gives 0xB000 and passes, while 0xA702 gives
    // 0xA000 and 0xFE00 gives 0xF000, and both fail. An empty response list was set to 0xFFFF and
    // fails too, so past this check a last response exists, which the count below relies on.
    const bool finished = moved && (last == STATUS_Success || (last & 0xF000) == 0xB000);
    if (!finished) {
        netLog(moved ? "Error: move ended without success" : "Error: bad move query");
        if (session)
            m_retrievalCount.discarded += session->module().discardRecentlyReceived(seriesUid);
        // Such a series counts as discarded but not as undelivered, because the archive itself did
        // not claim success.
        return;
    }
    debugLogSection("LISTING MOVED DATASETS");
    for (const std::shared_ptr<RetrieveResponse>& response : responses)
        if (response)
            logResponse(*response, "Moved", moveStatusText(response->m_status));
    // The archive's last answer comes after its last sub-operation was
    // answered here, so what it counts as sent has been stored by now.
    const int reported = responses.back()->m_numberOfCompletedSubops;
    const int arrived = session->module().storedOfMove();
    // With 120 reported, 120 arrived is whole and 118 is not. Nothing arrived is a failure even
    // when 0 was reported, hence the separate test for more than zero.
    if (arrived > 0 && arrived >= reported)
        return;
    netLog(QStringLiteral("Error: the archive reported %1 instances sent, %2 arrived").arg(reported).arg(arrived));
    // What did arrive of an incomplete series is removed, so it is not listed as if it were the
    // whole.
    if (arrived > 0)
        m_retrievalCount.discarded += session->module().discardRecentlyReceived(seriesUid);
    ++m_retrievalCount.undeliveredSeries;
    // The counts add up over the undelivered series since the last reset; whole series do not
    // enter them.
    m_retrievalCount.reportedSent += reported;
    m_retrievalCount.arrived += arrived;
    // The title comes from the running storage server, so the notice names the one the archive was
    // to send to. Without a server the field keeps its earlier value.
    if (KRV_SCP* server = session->module().storageServer() ? &session->module().storageServer()->server() : nullptr)
        m_retrievalCount.destinationAE = fromOF(server->getConfig().getAETitle());
}

// Builds one message from the sums of all undelivered series. Two series with 40 and 60 reported
// and 0 and 10 arrived give 100 sent and 10 arrived.
PacsNotice DcmPACSScanner::undeliveredNotice() const
{
    PacsNotice notice;
    const RetrievalCount& c = m_retrievalCount;
    if (c.undeliveredSeries == 0)
        return notice;
    if (c.reportedSent == 0) {
        notice.text = QCoreApplication::translate(
            "PACSNetworkModule", "The PACS reported the retrieval as done, but sent no images.");
    } else if (c.arrived == 0) {
        notice.text = QCoreApplication::translate(
            "PACSNetworkModule", "The PACS reported %n image(s) as sent, but none arrived here.", nullptr,
            c.reportedSent);
    } else {
        // The two numbers are filled in by different means: translate() puts the count into %n and
        // picks the plural form by it, then arg() replaces %1.
        notice.text = QCoreApplication::translate("PACSNetworkModule",
                                                  "The PACS reported %n image(s) as sent, but only %1 arrived here; "
                                                  "they were removed, as the series did not arrive whole.",
                                                  nullptr, c.reportedSent)
                          .arg(c.arrived);
    }
    // The hint at a wrong move destination makes sense only if the archive says it sent something,
    // so it is left out when 0 was reported.
    if (c.reportedSent > 0)
        notice.text += QLatin1Char(' ') + QCoreApplication::translate("PACSNetworkModule",
                                                                      "Its move destination for this program's AE "
                                                                      "title \"%1\" may point to another computer "
                                                                      "or port.")
                                              .arg(c.destinationAE);
    // `received` grows in evaluateNextReceivedDataset(), so the notice has to be built after that
    // ran. Earlier, a retrieval that was partly successful would be shown as failed altogether.
    const bool nothing = c.received == 0;
    notice.title = nothing ? QCoreApplication::translate("PACSNetworkModule", "Retrieval Failed")
                           : QCoreApplication::translate("PACSNetworkModule", "Retrieval Incomplete");
    notice.iconType = nothing ? QStringLiteral("Critical") : QStringLiteral("Warning");
    return notice;
}

// Asks for the instance UIDs of a series and appends them to m_imagesToRetrieve, from which
// retrieveNextDataset() takes one per call. UIDs already waiting stay in the queue.
void DcmPACSScanner::setSeriesToRetrieve(const QString& seriesInstanceUID)
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::setSeriesToRetrieve(const class QString &)");
    if (!isConnected()) {
        netLog("Error: connection failed: abort setting series to retrieve");
        return;
    }
    DcmDataset identifier;
    put(identifier, DCM_QueryRetrieveLevel, "IMAGE");
    put(identifier, DCM_SeriesInstanceUID, seriesInstanceUID);
    put(identifier, DCM_SOPInstanceUID, "");
    FindResponses responses;
    PacsSession* session = m_session;
    // The find is sent directly and not through findAndNoteCut(), so a cut answer here adds
    // nothing to cutNotice(), which speaks of the search lists.
    if (!session || session->find(&identifier, responses).bad()) {
        netLog("Error: find query failed");
        return;
    }
    debugLogSection("LISTING FOUND DATASETS");
    for (const std::shared_ptr<QRResponse>& response : responses) {
        if (!response)
            continue;
        if (response->m_dataset)
            m_imagesToRetrieve.push_back(stringOf(response->m_dataset, DCM_SOPInstanceUID));
        logResponse(*response, "Found", findStatusText(response->m_status));
    }
}

// As with scanForNextSeries(), true means an entry was used up, not that the image arrived; a
// failed one is not put back.
bool DcmPACSScanner::retrieveNextDataset()
{
    FunctionTrace trace("virtual bool __cdecl krv::DcmPACSScanner::retrieveNextDataset(void)");
    if (m_imagesToRetrieve.empty()) {
        netLog("No more datasets: exiting");
        return false;
    }
    OFString uid = m_imagesToRetrieve.front();
    m_imagesToRetrieve.pop_front();
    retrieveImage(uid);
    return true;
}

int DcmPACSScanner::numberOfDatasetsToRetrieve() { return static_cast<int>(m_imagesToRetrieve.size()); }

// Moves a single instance. Unlike retrieveSeries(), it leaves m_retrievalCount alone, and the
// status of the move goes to the log only.
void DcmPACSScanner::retrieveImage(OFString& sopInstanceUID)
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::retrieveImage(class OFString &)");
    if (!isConnected()) {
        netLog("Error: connection failed: abort retrieving image");
        return;
    }
    DcmDataset identifier;
    put(identifier, DCM_QueryRetrieveLevel, "IMAGE");
    put(identifier, DCM_SOPInstanceUID, sopInstanceUID.c_str());
    MoveResponses responses;
    PacsSession* session = m_session;
    if (!session || session->move(&identifier, responses).bad()) {
        netLog("Error: bad move query");
        return;
    }
    debugLogSection("LISTING MOVED DATASETS");
    for (const std::shared_ptr<RetrieveResponse>& response : responses)
        if (response)
            logResponse(*response, "Moved", moveStatusText(response->m_status));
}

// Lists what the storage server has recently received. False means there was no session or no
// file.
bool DcmPACSScanner::evaluateNextReceivedDataset()
{
    FunctionTrace trace("virtual bool __cdecl krv::DcmPACSScanner::evaluateNextReceivedDataset(void)");
    PacsSession* session = m_session;
    if (!session)
        return false;
    OFList<OFString> files = session->module().getRecentlyReceivedFiles();
    if (files.empty()) {
        netLog("Warning: No files to evaluate");
        return false;
    }
    // Counted before the files are read, so this is the number of files handed over, whatever the
    // reading yields.
    m_retrievalCount.received += int(files.size());
    evaluateDataset(files);
    return true;
}

// Reads the headers on several threads, then adds the digests on the calling thread, so the store
// itself is not touched in parallel.
void DcmPACSScanner::evaluateDataset(OFList<OFString>& files)
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::evaluateDataset(class OFList<class OFString> &)");
    std::vector<QString> names;
    for (const OFString& file : files)
        names.push_back(QString::fromUtf8(file.c_str()));
    if (names.empty())
        return;
    // A retrieved series is hundreds of files, each opened and read up to
    // its pixel data: a few threads read them side by side. The digests
    // enter the store in the files' order, as one after the other would.
    const dcm::Prescanner prescanner;
    // Sized in advance so that each thread writes to its own slots by index. No lock is needed,
    // and the vector must not grow while they run.
    std::vector<dcm::PrescanDigest> digests(names.size());
    constexpr std::size_t filesPerPiece = 8;
    // Rounds up so that the last, shorter piece is counted: 20 files give (20 + 7) / 8 = 3 pieces,
    // covering 0 to 7, 8 to 15 and 16 to 19.
    const std::size_t pieces = (names.size() + filesPerPiece - 1) / filesPerPiece;
    vorl::parallelPieces(pieces, std::min(4u, vorl::hardwareThreads()), [&](std::size_t k) {
        // The end is capped for the last piece; in the example above it would otherwise be 24 and
        // run past the 20 names.
        const std::size_t end = std::min(names.size(), (k + 1) * filesPerPiece);
        for (std::size_t i = k * filesPerPiece; i < end; ++i)
            digests[i] = prescanner.prescan(names[i]);
    });
    // Relies on the pieces having all finished when parallelPieces() returns, since the digests
    // are read here without further waiting.
    for (const dcm::PrescanDigest& digest : digests)
        addDigest(digest, false);
}

void DcmPACSScanner::uploadFiles(const QStringList& files, ThreadProgress* progress)
{
    FunctionTrace trace(
        "virtual void __cdecl krv::DcmPACSScanner::uploadFiles(const class QStringList &,class ThreadProgress *)");
    PacsSession* session = m_session;
    if (!session) {
        netLog("Error: upload outside a PACS session");
        return;
    }
    OFList<OFString> paths;
    for (const QString& file : files)
        paths.push_back(OFString(file.toUtf8().constData()));
    // Nothing is returned from here; lastUploadSummary() tells afterwards what the upload came to.
    session->store(paths, progress);
}

// Cancels whatever run this scanner has under way, not just an upload.
void DcmPACSScanner::stopUpload()
{
    FunctionTrace trace("virtual void __cdecl krv::DcmPACSScanner::stopUpload(void)");
    cancelRun();
}

// Codes are matched exactly, so a neighbour such as 0xC001 gets the default text. The strings are
// literals and stay valid for the caller.
const char* DcmPACSScanner::findStatusText(Uint16 status)
{
    switch (status) {
    case 0x0000: return "Success";
    case 0xA700: return "Refused: Out Of Resources";
    case 0xA800: return "Refused: SOP Class Not Supported";
    case 0xA900: return "Failed: Identifier Does Not Match SOP Class";
    case 0xC000: return "Failed: Unable To Process";
    case 0xFE00: return "Cancel: Matching Terminated Due To Cancel Request";
    case 0xFF00: return "Pending";
    case 0xFF01: return "Pending Warning: Unsupported Optional Keys";
    default: return "Error: Unknown Code";
    }
}

// Serves the log only and decides nothing: retrieveSeries() tests the status range itself, so
// 0xB001 counts as a warning there although it has no text of its own here.
const char* DcmPACSScanner::moveStatusText(Uint16 status)
{
    switch (status) {
    case 0x0000: return "Success";
    case 0xA701: return "Refused: Out Of Resources Number Of Matches";
    case 0xA702: return "Refused: Out Of Resources Sub Operations";
    case 0xA800: return "Failed: SOP Class Not Supported";
    case 0xA801: return "Failed: Move Destination Unknown";
    case 0xA900: return "Failed: Identifier Does Not Match SOP Class";
    case 0xB000: return "Warning: Sub Operations Complete One Or More Failures";
    case 0xC000: return "Failed: Unable To Process";
    case 0xFE00: return "Cancel: Sub Operations Terminated Due To Cancel Indication";
    case 0xFF00: return "Pending";
    default: return "Error: Unknown Code";
    }
}

}  // namespace krv
