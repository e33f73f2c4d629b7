#pragma once

// Container projects: the description entry "project.xml", the case record
// entry "case_record.qvnm", the exporter that writes a whole project into a
// container (every entry with its SHA-1 in the case record) and the importer
// that reads one back, checking every resource against its digest.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

namespace krv::file {
class ContainerFile;
}

namespace kernel {

class InformationTreeNode;
class MedicalCaseRecordModule;
class ProjectResourceManager;
struct XMLStatus;

class ContainerProjectDescription {
public:
    QString projectName;
    QString keyId;
    int storageType = 0;  // 0 "Open"

    bool write(QByteArray* out) const;
    // Also sets the mesh animation step duration (1 s when not given).
    bool read(const QByteArray& document);

    // The process-wide mesh animation step duration in seconds, kept within
    // 0.1 to 100 s; start-up may bind it to the settings value.
    static double meshAnimationStepDuration();
    static void setMeshAnimationStepDuration(double seconds);
    static constexpr double minStepDuration = 0.1;
    static constexpr double maxStepDuration = 100.0;
};

class KRV_QvnCryptoCaseFile {
public:
    static const char* entryName() { return "case_record.qvnm"; }
    bool write(InformationTreeNode* caseRecord, QByteArray* out);
    static QString statusText(const XMLStatus& status);
    const QString& resultText() const { return m_resultText; }
    const QString& errorText() const { return m_errorText; }

private:
    QString m_resultText;
    QString m_errorText;
};

class KRV_QvnCryptoExporter : public QObject {
    Q_OBJECT
public:
    explicit KRV_QvnCryptoExporter(ProjectResourceManager* resources, QObject* parent = nullptr);

    void setDescription(const QString& projectName, const QString& keyId);
    // The case record is copied at the start unless it is a working copy
    // already (taken on the GUI thread, see takeWorkingCopy); the copy takes
    // the file names and digests, the project never does.
    bool exportToFile(const QString& path, InformationTreeNode* caseRecord, bool isWorkingCopy = false);
    bool exportToStream(std::ostream* stream, InformationTreeNode* caseRecord, bool isWorkingCopy = false);
    bool exportProject(krv::file::ContainerFile& container, InformationTreeNode* caseRecord,
                       bool isWorkingCopy = false);
    static std::unique_ptr<InformationTreeNode> takeWorkingCopy(InformationTreeNode* caseRecord);

    QString errorText() const;
    QString resultText() const { return m_resultText; }
    void addError(const QString& error) { m_errors << error; }

signals:
    void progressUpdated(double progress);

private:
    ProjectResourceManager* m_resources;
    QString m_projectName;
    QString m_keyId;
    QString m_resultText;
    QStringList m_errors;
};

// One container export as the background task runs it. The working copy of
// the case record is taken when the job is made, on the GUI thread, so
// edits made while the export runs neither reach it nor race with it; run
// may then be called on any thread. The task that runs it reports
// errorText (when not empty) before its success, so a save never takes a
// file with errors for a good one.
class ContainerExportJob {
public:
    ContainerExportJob(ProjectResourceManager* resources, InformationTreeNode* caseRecord, QString targetPath,
                       QString projectName);
    ~ContainerExportJob();
    bool run(const std::function<void(double)>& progress = {});
    const QString& errorText() const { return m_errorText; }

private:
    ProjectResourceManager* m_resources;
    std::unique_ptr<InformationTreeNode> m_copy;
    QString m_target;
    QString m_projectName;
    QString m_errorText;
};

class KRV_QvnCryptoImporter : public QObject {
    Q_OBJECT
public:
    explicit KRV_QvnCryptoImporter(ProjectResourceManager* resources, QObject* parent = nullptr);

    bool importFromFile(const QString& path, MedicalCaseRecordModule* module);
    bool importFromStream(std::istream* stream, MedicalCaseRecordModule* module);
    bool importContainer(krv::file::ContainerFile& container, MedicalCaseRecordModule* module);
    const QString& errorText() const { return m_errorText; }
    // Asked between the entries: true stops the import where it is, with
    // nothing to tell (the caller drops what arrived).
    void setStopCheck(std::function<bool()> stopped) { m_stopped = std::move(stopped); }

    // 0 image or mask, 1 mesh, 2 thumbnail, 3 picture, 4 texture, 5 case
    // record, 6 not a resource.
    static int classifyEntryName(const QString& name);
    // Entries read whole are refused above this size.
    static constexpr std::uint64_t maxDocumentBytes = std::uint64_t(256) << 20;

signals:
    void progressUpdated(double progress);

private:
    bool stopped() const { return m_stopped && m_stopped(); }

    ProjectResourceManager* m_resources;
    QString m_errorText;
    std::function<bool()> m_stopped;
};

}  // namespace kernel
