#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;
namespace kernel {
class MedicalCaseRecord;
class UniqueNameIndex;
}

// A double setting of the creation dialog (key, default and range); an
// empty key means the setting is not asked.
struct CreationDoubleSetting {
    QString key;
    double defaultValue = 1.0, minimum = 0.0, maximum = 1.0, step = 0.1;
    int decimals = 2;
};
struct CreationBoolSetting {
    QString key;
    bool defaultValue = false;
};

struct TreeItemCreationResult {
    bool accepted = false;
    CreationDoubleSetting scaleFactorSetting;
    double scaleFactor = 1.0;
    CreationBoolSetting centerMeshesSetting;
    bool centerMeshes = false;
};

// Asks for the name (and colour) of a new mask, mesh, material, annotation
// or group, and returns a name unique among the case record's names of that
// kind. One object serves one series of creations: after the dialog's apply
// to all button, later calls answer at once from the remembered name. A copy
// starts without that memory.
class TreeItemCreationInteraction {
public:
    // Runs the dialog; tests replace it. Answers QDialog::Accepted or
    // Rejected; the dialog is given as a QWidget to keep this header light.
    using DialogRunner = std::function<int(QWidget* dialog)>;

    TreeItemCreationInteraction() = default;
    TreeItemCreationInteraction(const TreeItemCreationInteraction& other);
    TreeItemCreationInteraction& operator=(const TreeItemCreationInteraction& other);

    TreeItemCreationResult askForNewItem(int category, bool isGroup, QString& name, QColor& color);

    // The entry and group defaults of a category, translated.
    static QString defaultEntryName(int category);
    static QString defaultGroupName(int category);
    static int nameKind(int category);

    bool offerApplyToAll = false;
    bool skipDialog = false;
    CreationDoubleSetting scaleFactorSetting;
    double scaleFactor = 1.0;
    CreationBoolSetting centerMeshesSetting;
    bool centerMeshes = false;
    QWidget* dialogParent = nullptr;
    std::function<kernel::MedicalCaseRecord*()> caseRecordProvider;
    QString headline;
    DialogRunner runDialog;
    // Names proposed without the dialog come from this index when it serves
    // the record and kind (not owned; for imports of many items).
    kernel::UniqueNameIndex* nameIndex = nullptr;

    bool applyToAllChosen() const { return m_applyToAllChosen; }
    QString rememberedName() const { return m_rememberedName; }

private:
    bool m_applyToAllChosen = false;
    QString m_rememberedName;
};
