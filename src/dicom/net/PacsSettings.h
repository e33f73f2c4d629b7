#pragma once

#include <QString>

#include <functional>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/ofstring.h>

namespace krv {

// The "pacs/" user settings that the network client and the storage server
// read, as one snapshot.
struct PacsSettings {
    QString aetScu;
    QString aetPacs;
    QString hostPacs;
    int portPacs = 0;
    QString aetScp;
    int portScp = 0;
    int informationModel = 0;
    bool secure = false;
    QString certDir;
    QString privateKeyPath;
    QString ownCertPath;
    // Of the private key at privateKeyPath; empty for a key without one.
    // Handed to the TLS layer only, never logged nor shown. Stored
    // enciphered, so read through the secret reader below.
    QString privateKeyPassphrase;
    // Waits on a silent peer, in seconds: association set-up and release,
    // and each DIMSE message.
    int acseTimeout = 30;
    int dimseTimeout = 60;
    // Bounds on one C-FIND: matches kept (the archive is asked to cancel
    // beyond), and seconds for the whole of it; a C-MOVE has seconds of its
    // own, since moving a large series takes long.
    int maxQueryMatches = 5000;
    int queryTimeLimit = 300;
    int retrieveTimeLimit = 3600;
    // The storage server refuses instances while less than this many MB are
    // free where it writes.
    int minFreeDiskMB = 256;
    // In receive mode, where any sender may push, instances larger than
    // this many MB are refused; 0 takes any size.
    int maxInstanceMB = 4096;

    static PacsSettings read();

    // Reads one secret value of the store (the key's pass phrase), deciphered;
    // empty when absent or when it does not decipher. This layer knows no
    // cipher: the program installs the settings cipher's reader at start.
    // Until then, and after an empty reader, secrets read as empty, never as
    // the stored text. Any thread.
    using SecretReader = std::function<QString(const QString& key)>;
    static void setSecretReader(SecretReader reader);

    // Study root for every model value but 0: the settings page and the
    // scanner have always read it that way.
    bool studyRoot() const { return informationModel != 0; }
};

// A user-facing reason why a peer address cannot be used, or empty.
QString aeTitleProblem(const QString& title, const QString& what);
QString portProblem(int port, const QString& what);

inline OFString toOF(const QString& text) { return OFString(text.toUtf8().constData()); }
inline QString fromOF(const OFString& text) { return QString::fromUtf8(text.c_str()); }

// One line of the debug log.
void netLog(const QString& line);
void netLog(const QString& prefix, const OFCondition& condition);

// Turns Nagle's algorithm off on the DICOM sockets made from now on, through
// DCMTK's own switch (the environment variable TCP_NODELAY), unless the user
// set that variable. Debian's DCMTK leaves the algorithm on: a C-STORE
// response, written as a PDU header and its body, then waits for the
// peer's delayed acknowledgement, some 40 ms per instance received. Called
// before the client or the server makes its first socket.
void useUndelayedSockets();

// The conditions of this layer's own checks (DCMTK has none for them).
OFCondition peerRefusedCondition(const QString& text);

}  // namespace krv
