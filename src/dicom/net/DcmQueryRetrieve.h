#pragma once

#include <QObject>
#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scu.h>

#include <atomic>
#include <list>
#include <memory>

#include "dicom/net/KRV_TLSSCU.h"
#include "dicom/net/PacsSettings.h"

class DcmDataset;
class ThreadProgress;

namespace krv {

using FindResponses = std::list<std::shared_ptr<QRResponse>>;
using MoveResponses = std::list<std::shared_ptr<RetrieveResponse>>;

// The network client towards the one configured archive: association,
// C-ECHO, C-FIND, C-MOVE to our own storage server, C-STORE, and the ping
// that wakes our storage server. Driven from a thread of its own: each slot
// leaves its outcome in the last condition and message and ends by emitting
// queryDone.
class DcmQueryRetrieve : public QObject {
    Q_OBJECT
public:
    DcmQueryRetrieve();
    ~DcmQueryRetrieve() override;

    void setFindQuery(DcmDataset* query) { m_findQuery = query; }
    void setMoveQuery(DcmDataset* query) { m_moveQuery = query; }
    int setStoreFiles(const OFList<OFString>& files);
    void setThreadProgress(ThreadProgress* progress);

    FindResponses getLastFindResult() const { return m_lastFindResult; }
    MoveResponses getLastMoveResult() const { return m_lastMoveResult; }
    OFCondition getLastCondition() const { return m_lastCondition; }
    QString getLastMessage() const { return m_lastMessage; }
    // Why the last C-FIND's list is not the archive's whole answer (cut at
    // the match or time bound), for the user; empty when it is whole.
    QString getLastCutNotice() const { return m_lastCutNotice; }
    // What the last upload came to, counted per file, for the user: how many
    // of how many were stored, refused, not sent; empty when none started.
    QString getLastStoreSummary() const { return m_lastStoreSummary; }
    bool lastStoreStopped() const { return m_lastStoreStopped; }
    bool isConnected() const { return m_client.isConnected(); }
    // The service user itself, for its TLS parameters.
    KRV_TLSSCU& serviceUser() { return m_client; }

signals:
    void queryDone();

public slots:
    void connect();
    void disconnect();
    void doEcho();
    void doFind();
    void doMove();
    void doStore();
    void doStopStore();
    void pingLocalSCP();
    void updateSettings();

public:
    // Uses the given values in place of the stored ones until the next update.
    void useSettings(const PacsSettings& settings);

private:
    void echo(DcmSCU* client);
    void find(DcmSCU* client);
    void move(DcmSCU* client);
    // After a find or move: true, with the condition cleared and the message
    // a stop's, where the user's stop ended the wait for a silent archive.
    bool stoppedWhileSilent(DcmSCU* client, const char* operation);
    void store(DcmStorageSCU* client);
    void initNetwork(DcmSCU* client);
    void disconnectNetwork(DcmSCU* client);
    unsigned char findUncompressedPC(const OFString& abstractSyntax, DcmSCU* client);
    void addDefaultPresentationContexts();
    void updateServerParams();
    void updateAuthenticationSettings();
    void fail(const OFCondition& condition, const QString& message);
    bool checkAddress(const QString& aet, const QString& aetWhat, int port, const QString& portWhat);

    std::atomic<bool> m_cancelled{false};
    KRV_TLSSCU m_client;
    DcmDataset* m_findQuery = nullptr;
    DcmDataset* m_moveQuery = nullptr;
    OFCondition m_lastCondition = EC_Normal;
    QString m_lastMessage;
    QString m_lastCutNotice;
    QString m_lastStoreSummary;
    bool m_lastStoreStopped = false;
    FindResponses m_lastFindResult;
    MoveResponses m_lastMoveResult;
    PacsSettings m_settings;
};

}  // namespace krv
