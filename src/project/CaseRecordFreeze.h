#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace kernel {
class InformationTreeNode;
class ProjectResourceManager;
}  // namespace kernel

// One background save of an XML project from a deep copy of the case record
// taken at construction, so that edits made during the save do not reach the
// file. Every save() ends in exactly one of savingComplete or savingFailed
// (errorOccured first when there is a message).
class CaseRecordFreeze : public QObject {
    Q_OBJECT
public:
    CaseRecordFreeze(kernel::InformationTreeNode* caseRecord, const QString& projectFile,
                     kernel::ProjectResourceManager* resources);
    ~CaseRecordFreeze() override;

    void setSaveMode(int mode) { m_saveMode = mode; }
    void save();
    kernel::InformationTreeNode* frozenCopy() const { return m_copy.get(); }
    // The folder "<base name>.data" beside the project file.
    static QString dataFolder(const QString& projectFile);

signals:
    void savingComplete();
    void savingFailed();
    void errorOccured(QString error);

public slots:
    void saveFinished();
    void disconnectSignalSlots();
    void connectSignalSlots();

private slots:
    void saveFailed();

private:
    QString m_projectFile;
    std::unique_ptr<kernel::InformationTreeNode> m_copy;
    kernel::ProjectResourceManager* m_resources;
    int m_saveMode = 0;
    bool m_ended = false;
    QMetaObject::Connection m_failedConnection;
};
