#pragma once

#include "kernel/FileFormatVersion.h"
#include "project/XMLStatus.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace kernel {

class InformationTreeNode;
class KRVXMLReader;
class MedicalCaseRecord;
class ProjectResourceManager;

// Owns the current case record: opens XML projects, lists and checks their
// resource files, runs the format updaters and small services on the record.
class MedicalCaseRecordModule : public QObject {
    Q_OBJECT
public:
    MedicalCaseRecordModule();
    ~MedicalCaseRecordModule() override;

    bool hasCaseRecord() const { return m_caseRecord != nullptr; }
    MedicalCaseRecord* caseRecord() const { return m_caseRecord.get(); }
    const FileFormatVersion& version() const { return m_version; }

    void resetCaseRecord();
    // Takes a modified copy of the record in its place (GUI thread) and
    // hands the previous record back: readers may still hold its nodes.
    std::unique_ptr<MedicalCaseRecord> replaceCaseRecord(std::unique_ptr<MedicalCaseRecord> record);
    void deleteCaseRecord();
    bool openCaseRecord(const QString& fileName);
    bool openCaseRecordFromData(const QString& fileName, const QByteArray& document);
    bool updateCaseRecord(ProjectResourceManager* resources);
    bool loadResources(ProjectResourceManager* resources, const QString& folder,
                       std::function<void(bool complete)> finished);
    bool getResourceList(const QString& folder, std::map<QString, int>& files);
    bool getHashMap(std::map<QString, QStringList>& hashes);
    bool removeDuplicates();
    void assignResourceIdToCaseRecord(int resourceId, const QString& resourceName);
    std::uint64_t estimateByteSize();
    void setNewDataset(const QString& resourceName);

    // The message and details shown for a read outcome.
    static std::pair<QString, QString> describeReadResult(const XMLStatus& status, const QString& fileName);
    // Resource type id by element class (0: decided from the file name).
    static int resourceTypeOf(const InformationTreeNode* node);
    static std::string describeNode(const InformationTreeNode* node);

signals:
    void errorOccured(const QString& message, const QString& details);
    void warningOccured(const QString& message, const QString& details);

private:
    bool adoptCaseRecord(KRVXMLReader& reader, const QString& fileName);

    std::unique_ptr<MedicalCaseRecord> m_caseRecord;
    FileFormatVersion m_version;
};

}  // namespace kernel
