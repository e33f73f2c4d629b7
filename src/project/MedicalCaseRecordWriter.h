#pragma once

#include "project/XMLStatus.h"

#include <QObject>
#include <QString>

#include <map>

namespace kernel {

class InformationTreeNode;
class ProjectResourceManager;

// Saves a case record as an XML project: the resource files first, in the
// background, then the document with the hashes of those files. One per
// process, on the GUI thread. A save ends in caseRecordWritten or in
// caseRecordFailed (errorOccured first when there is a message).
class MedicalCaseRecordWriter : public QObject {
    Q_OBJECT
public:
    static MedicalCaseRecordWriter& instance();

    void setResourceSaveMode(int mode) { m_saveMode = mode; }
    int resourceSaveMode() const { return m_saveMode; }
    bool isBusy(const QString& file, const QString& folder) const;
    // True when the resource save was started; a busy target gives false
    // without a signal.
    bool saveCaseRecord(const QString& targetFile, const QString& resourceFolder, InformationTreeNode* caseRecord,
                        ProjectResourceManager* resources);

    // The caller's tree is going away: a save still running from it fails
    // instead of reading freed memory.
    void abandon(const InformationTreeNode* caseRecord);

    // The message for a write outcome.
    static QString resultMessage(const XMLStatus& status, const QString& targetFile);
    // The project document of a tree behind its "Generator" header.
    static bool writeDocument(XMLStatus& status, std::string& text, InformationTreeNode* tree);
    // Product title and twelve-digit revision stored in the "Generator" header.
    static void setGeneratorInfo(const QString& productTitle, const QString& revision);

    // Resource names that the record refers to by id: each element's
    // "Filename" becomes the bare name; resource id → bare name.
    static void extractResources(InformationTreeNode* tree, ProjectResourceManager* resources,
                                 std::map<int, QString>& names);

signals:
    void errorOccured(const QString& message);
    void caseRecordWritten();
    void caseRecordFailed();

public slots:
    bool writeCaseRecord();

private:
    MedicalCaseRecordWriter() = default;
    void resourcesSaved(int token, int outcome, const QStringList& errors);
    bool fail(const QString& message);

    QString m_targetFile;
    QString m_folder;
    InformationTreeNode* m_caseRecord = nullptr;
    ProjectResourceManager* m_resources = nullptr;
    int m_saveMode = 0;
    int m_nextToken = 1;
    std::map<QString, int> m_busyFiles;
    std::map<QString, int> m_busyFolders;
    std::map<int, std::map<int, QString>> m_taskPaths;
};

}  // namespace kernel
