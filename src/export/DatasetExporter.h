#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QString>

#include <memory>

class KRV_ResourceManager;
class KRV_Task;
class KRV_TaskManager;

namespace vorl {
class ImageDataset;
}

// Writes the current image dataset to a file in a background save task,
// one task per target at a time: a second export to a target that is still
// being written is refused, however the target is spelled. Files written
// besides the chosen one (a MetaImage's data file, the slices of a stack)
// that exist already are replaced only when the user says so in the
// program's message box. The single object lives for the whole process;
// GUI thread only.
class DatasetExporter : public QObject {
    Q_OBJECT
public:
    static DatasetExporter& instance();

    void setTaskManager(KRV_TaskManager* tasks) { m_tasks = tasks; }
    // True when a save task was started. receiver and slot (Qt's string
    // form, e.g. SLOT(saveSucceeded())) are called when the task has ended,
    // also when it was cancelled.
    bool exportDataset(const vorl::ImageDataset* dataset, KRV_ResourceManager* resources, QString fileName,
                       QObject* receiver, const char* slot, QString format);
    bool isPending(const QString& fileName) const;

signals:
    void errorOccured(QString message);
    // When a save task has ended: the file written (for a stack of slices,
    // their folder, count and first and last names), or an empty text when
    // it failed, was stopped or was refused with a message.
    void exportOutcome(QString text);

public slots:
    void writerFinished(KRV_Task* writer);

    // The outcome line of a save to chosen that wrote the files written.
    static QString outcomeText(const QString& chosen, const QStringList& written);

private:
    DatasetExporter() = default;
    // Reports an export that starts no save; false.
    bool refuse(const QString& message);

    // Keyed by the target's absolute, cleaned path.
    QMap<QString, KRV_Task*> m_pending;
    // What each running save writes, for the line that tells it.
    QMap<KRV_Task*, QStringList> m_written;
    KRV_TaskManager* m_tasks = nullptr;
};
