#pragma once

// What the settings window needs of the PACS network module: re-reading its
// settings, passing on the read-only change, and a C-ECHO test of values
// that need not be saved. The module answers a test with
// closePleaseBePatient (the wait box may close) and then cEchoTested.

#include <QObject>
#include <QString>

#include <optional>

namespace krv::settings {

// The values a C-ECHO test uses, as the PACS page shows them.
struct PacsEchoParameters {
    QString certDir;
    QString privateKeyPath;
    QString ownCertPath;
    QString aetScu;
    QString aetPacs;
    QString hostPacs;
    int portPacs = 0;
    bool secure = false;
    // The pass phrase typed on the page; none: the stored one.
    std::optional<QString> privateKeyPassphrase;
};

class PacsModuleLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void updateFromSettings() = 0;
    virtual void readConfigurationChanged() = 0;
    // Starts the test; the answer comes through the two signals.
    virtual void testCEcho(const PacsEchoParameters& parameters) = 0;

signals:
    void closePleaseBePatient(bool success);
    void cEchoTested(bool success);
};

}  // namespace krv::settings
