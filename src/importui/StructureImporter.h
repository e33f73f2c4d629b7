#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "structuretrees/TreeItemCreationInteraction.h"

class KRV_Resource;
class KRV_ResourceManager;
class KRV_TaskManager;
class QWidget;
class TextureImageDatabase;
class TreeWidgetWrapper;
namespace kernel {
class MedicalCaseRecord;
}
namespace vorl {
class Progress;
}

namespace krv {

// Base of the controls that bring files into the open case as structures:
// reads every file into new, unregistered resources, lets the owner confirm
// them, then adds them one by one through the tree's item-creation
// interaction. Resources are kept in file order, and within a file in the
// order the file gave them (not in the order of their addresses); whatever
// is not handed to the resource manager is deleted when the import ends,
// also when it stops early. Problems go out through errorOccured. GUI
// thread only; with a task manager set, the long part of reading the files
// runs as a task the user can follow and cancel while the window keeps
// painting.
class StructureImporter : public QObject {
    Q_OBJECT
public:
    // The item-creation settings: title, option rows, import without asking,
    // the "several structures" flag (offerApplyToAll) and the dialog parent.
    using ImportOptions = TreeItemCreationInteraction;
    using Loaded = std::vector<QPair<KRV_Resource*, QVariant>>;
    using PreAddCheck = std::function<bool(const QList<KRV_Resource*>& resources)>;

    StructureImporter(TreeWidgetWrapper* tree, std::function<kernel::MedicalCaseRecord*()> caseRecordProvider,
                      KRV_ResourceManager* resources, TextureImageDatabase* textures, QWidget* parentWindow,
                      QObject* parent = nullptr);
    ~StructureImporter() override;

    void setAcceptCallback(PreAddCheck check) { preAddCheck = std::move(check); }
    // The manager that runs readInBackground as a cancelable task; none:
    // it runs on the calling thread.
    void setTaskManager(KRV_TaskManager* manager) { taskManager = manager; }

    // Reads the (file name, format word) pairs, then adds what they gave
    // under parent; true when every structure was added. A cancelled
    // reading adds nothing and gives false.
    bool importFiles(const QList<QPair<QString, QString>>& files, const QModelIndex& parent,
                     vorl::Progress* progress = nullptr);

    // The file's base name (up to its first "."), then a blank and the part
    // name when there is one.
    static QString structureName(const QString& fileName, const QString& partName);

signals:
    void errorOccured(const QString& icon, const QString& title, const QString& message, const QString& details);

protected:
    // The long part of reading the files, before readFile is called for
    // each: on a worker thread of the task when a task manager is set, so it
    // touches no resource, widget or tree. Reports to progress and stops
    // early once it is cancelled. The default does nothing.
    virtual void readInBackground(const QList<QPair<QString, QString>>& files, vorl::Progress* progress);
    // New resources of one file with what adding each needs; ownership
    // passes to the caller.
    virtual Loaded readFile(const QString& fileName, const QString& format, vorl::Progress* progress) = 0;
    // Adds one resource (ownership passes: registered or deleted); false
    // stops the import.
    virtual bool addStructure(const std::shared_ptr<ImportOptions>& options, const QModelIndex& parent,
                              KRV_Resource* resource, const QVariant& value) = 0;
    virtual std::shared_ptr<ImportOptions> importOptions();

    TreeWidgetWrapper* tree;
    KRV_ResourceManager* resources;
    TextureImageDatabase* textures;
    ImportOptions options;
    PreAddCheck preAddCheck;

private:
    // False when the reading was cancelled.
    bool runReadInBackground(const QList<QPair<QString, QString>>& files);

    KRV_TaskManager* taskManager = nullptr;
};

}  // namespace krv
