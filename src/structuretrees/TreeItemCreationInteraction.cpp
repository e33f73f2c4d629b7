/*
 * Works out a name and a colour for a new tree entry, then either returns them at once or lets the
 * user change them in a dialog. askForNewItem fills in what the caller left empty, makes the name
 * unique, and writes the dialog's answers both to the caller's variables and to this object. The
 * next call starts from those stored answers, so one object carries the scale factor, the centring
 * and an apply-to-all choice through a series of creations.
 */
#include "structuretrees/TreeItemCreationInteraction.h"

#include "structuretrees/CreateStructureOrGroupDialog.h"

#include "app/services/ColorManager.h"
#include "project/CaseRecordQueries.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>

#include <cmath>

namespace {

// The class is no QObject and has no tr() of its own; the context string here has to match the one
// in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("TreeItemCreationInteraction", text);
}

}  // namespace

TreeItemCreationInteraction::TreeItemCreationInteraction(const TreeItemCreationInteraction& other)
    : offerApplyToAll(other.offerApplyToAll), skipDialog(other.skipDialog),
      scaleFactorSetting(other.scaleFactorSetting), scaleFactor(other.scaleFactor),
      centerMeshesSetting(other.centerMeshesSetting), centerMeshes(other.centerMeshes),
      dialogParent(other.dialogParent), caseRecordProvider(other.caseRecordProvider), headline(other.headline),
      runDialog(other.runDialog)
{
}

// Assigning ends a running series in the target: its apply-to-all choice and remembered name are
// reset, not copied. nameIndex is left as the target had it.
TreeItemCreationInteraction& TreeItemCreationInteraction::operator=(const TreeItemCreationInteraction& other)
{
    if (this == &other)
        return *this;
    offerApplyToAll = other.offerApplyToAll;
    skipDialog = other.skipDialog;
    scaleFactorSetting = other.scaleFactorSetting;
    scaleFactor = other.scaleFactor;
    centerMeshesSetting = other.centerMeshesSetting;
    centerMeshes = other.centerMeshes;
    dialogParent = other.dialogParent;
    caseRecordProvider = other.caseRecordProvider;
    headline = other.headline;
    runDialog = other.runDialog;
    m_applyToAllChosen = false;
    m_rememberedName.clear();
    return *this;
}

int TreeItemCreationInteraction::nameKind(int category)
{
    switch (category) {
    case 1: return kernel::MaskName;
    case 2: return kernel::MeshName;
    case 3: return kernel::MaterialName;
    case 4: return kernel::AnnotationName;
    default: return 0;
    }
}

QString TreeItemCreationInteraction::defaultEntryName(int category)
{
    switch (category) {
    case 1: return tr("Mask");
    case 2: return tr("Mesh");
    case 3: return tr("Material");
    case 4: return tr("Annotation");
    default: return QString();
    }
}

QString TreeItemCreationInteraction::defaultGroupName(int category)
{
    QString base;
    switch (category) {
    case 1: base = tr("Mask Group"); break;
    case 2: base = tr("Mesh Group"); break;
    case 3: base = tr("Material Group"); break;
    case 4: base = tr("Annotation Group"); break;
    default: break;
    }
    return base + QStringLiteral(" 1");
}

// `name` and `color` go in and out. They already hold the proposal when the dialog opens, so after
// a cancel they may differ from what was passed in, and the caller has to look at `accepted`
// before using them.
TreeItemCreationResult TreeItemCreationInteraction::askForNewItem(int category, bool isGroup, QString& name,
                                                                  QColor& color)
{
    kernel::MedicalCaseRecord* caseRecord = caseRecordProvider ? caseRecordProvider() : nullptr;
    // A new mask or model does not take the colour of one already there (a
    // case opened from a file, a colour chosen by hand).
    if (!color.isValid())
        color = category == 1 || category == 2 ? ColorManager::getNextIndexedColor(kernel::structureColors(caseRecord))
                                               : ColorManager::getNextIndexedColor();
    const int kind = nameKind(category);
    // A remembered name goes before the defaults. After apply to all with "Liver", the next call
    // with an empty name starts from "Liver" again, and the step below makes it unique.
    if (name.isEmpty())
        name = !m_rememberedName.isEmpty() ? m_rememberedName
               : isGroup                   ? defaultGroupName(category)
                                           : defaultEntryName(category);
    if (!name.isEmpty())
        name = nameIndex && nameIndex->serves(caseRecord, kind, isGroup)
                   ? nameIndex->makeUnique(name)
                   : kernel::makeUniqueName(caseRecord, name, kind, isGroup);

    // A stored scale factor that is no number (a damaged settings file)
    // falls back to the setting's default rather than scaling meshes by NaN.
    if (!std::isfinite(scaleFactor))
        scaleFactor = scaleFactorSetting.defaultValue;
    TreeItemCreationResult result;
    result.scaleFactorSetting = scaleFactorSetting;
    result.centerMeshesSetting = centerMeshesSetting;
    result.scaleFactor = scaleFactor;
    result.centerMeshes = centerMeshes;
    // Accepted without asking: the name and colour are the proposals from above, the scale factor
    // and centring the values stored in this object.
    if (skipDialog || m_applyToAllChosen) {
        result.accepted = true;
        return result;
    }

    CreateStructureOrGroupDialog::Settings settings;
    settings.name = name;
    settings.color = color;
    settings.title = headline;
    settings.kind = category;
    settings.isGroup = isGroup;
    settings.offerSaveAll = offerApplyToAll;
    settings.nameKind = kind;
    CreateStructureOrGroupDialog dialog(caseRecord, settings, dialogParent);
    QDoubleSpinBox* scale = nullptr;
    if (!scaleFactorSetting.key.isEmpty()) {
        scale = new QDoubleSpinBox(&dialog);
        scale->setObjectName(QStringLiteral("scaleFactor"));
        // Decimals and range come before the value, since the spin box rounds and clamps what it
        // is given: with two decimals and a maximum of 1, a stored 1.256 shows as 1.00.
        scale->setDecimals(scaleFactorSetting.decimals);
        scale->setRange(scaleFactorSetting.minimum, scaleFactorSetting.maximum);
        scale->setSingleStep(scaleFactorSetting.step);
        scale->setValue(scaleFactor);
        dialog.addRow(tr("###ScaleFactor"), scale);
    }
    QCheckBox* centre = nullptr;
    if (!centerMeshesSetting.key.isEmpty()) {
        centre = new QCheckBox(&dialog);
        centre->setObjectName(QStringLiteral("centerMeshes"));
        centre->setChecked(centerMeshes);
        dialog.addRow(tr("###Center Meshes"), centre);
    }
    const int answer = runDialog ? runDialog(&dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return result;
    result.accepted = true;
    // The name as the user typed it; the dialog takes only a free one, and
    // a number is added only to a name that has become taken meanwhile.
    const QString typed = dialog.name();
    name = !typed.isEmpty() && kernel::isElementNameUnique(caseRecord, typed, kind, isGroup)
               ? typed
               : kernel::makeUniqueName(caseRecord, typed, kind, isGroup);
    if (dialog.color().isValid())
        color = dialog.color();
    // Stored in the object as well, so the next call offers this value. Without the row `scale` is
    // null and the stored factor stays as it was.
    if (scale)
        result.scaleFactor = scaleFactor = scale->value();
    if (centre)
        result.centerMeshes = centerMeshes = centre->isChecked();
    if (dialog.clickedButton() == QDialogButtonBox::SaveAll) {
        m_applyToAllChosen = true;
        // Remembers the final name, after any number was added, and not the text as typed.
        m_rememberedName = name;
    }
    return result;
}
