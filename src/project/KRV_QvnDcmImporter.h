#pragma once

// Opens a project kept as a DICOM archive: the container project bytes of
// the private project data element go to the container importer, which
// rebuilds the case record as when a container file is opened. Runs on any
// one thread.

#include <QObject>
#include <QString>

#include <functional>

namespace kernel {

class KRV_QvnCryptoImporter;
class MedicalCaseRecordModule;
class ProjectResourceManager;

class KRV_QvnDcmImporter : public QObject {
    Q_OBJECT
public:
    explicit KRV_QvnDcmImporter(ProjectResourceManager* resources, QObject* parent = nullptr);

    bool import(const QString& path, MedicalCaseRecordModule* holder);
    // Asked after the archive is read and between the project's entries; a
    // stopped import returns false with no error text.
    void setStopCheck(std::function<bool()> stopped);
    QString errorText() const { return m_errorText; }
    // Set when the size element and the data disagree (the smaller was used).
    QString warningText() const { return m_warningText; }

signals:
    void progressUpdated(double progress);

private:
    KRV_QvnCryptoImporter* m_importer;
    std::function<bool()> m_stopped;
    QString m_errorText;
    QString m_warningText;
};

}  // namespace kernel
