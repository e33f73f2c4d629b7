/*
 * Writes the edited name, colour, visibility, transparency and transfer function into a live
 * material, and undoes them from a copy taken when the material was set. Two sets of values drive
 * this: the stored ones keep the state at opening, the applied ones what was last written to the
 * material. setMaterial has to come first, since it fills both sets, the copy and the
 * transfer-function controller. After that applyProperties does the writing, while edits in the
 * ranges page reach the material through the controller and are noted here only as a flag.
 */
#include "materialsui/MaterialPropertiesDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "materials/TFController.h"
#include "materials/TFWidget.h"
#include "project/CaseRecordQueries.h"
#include "volumerender/ui/Material.h"
#include "widgets/ColorWidget.h"

MaterialPropertiesDialog::MaterialPropertiesDialog(QWidget* parent)
    : KRVStandardStructurePropertiesDialog(parent),
      m_backup(std::make_unique<Material>()),
      m_controller(new TFController(this)),
      m_editor(new TFWidget(false)),
      m_page(new QWidget)
{
    m_page->setProperty("Type", "DialogTab");
    auto* layout = new QVBoxLayout(m_page);
    layout->addWidget(m_editor);
    m_editor->setupConnections();
    m_controller->setTFWidget(m_editor);
    // Slots run in the order they were connected, so the controller has updated before
    // materialVisibilityChanged goes out to the listeners.
    connect(m_controller, &TFController::transferFunctionChanged, m_controller, &TFController::update);
    connect(m_controller, &TFController::transferFunctionChanged, this,
        &MaterialPropertiesDialog::materialVisibilityChanged);
    connect(m_controller, &TFController::transferFunctionChanged, this,
        &MaterialPropertiesDialog::markTransferFunctionAsChanged);
    connect(this, &KRVStandardStructurePropertiesDialog::structureColorChanged, m_controller, &TFController::update);
    connect(this, &KRVStandardStructurePropertiesDialog::structureTransparencyChanged, m_controller,
        &TFController::update);
    connect(this, &KRVStandardStructurePropertiesDialog::tabChanged, this,
        &MaterialPropertiesDialog::initForDifferentTab);
    // The title is passed as a function, so each call looks the text up in the language then
    // installed. The context is named in full because tr() would search under this class instead
    // of the base class.
    insertPage(m_page, [] {
        return QCoreApplication::translate("KRVStandardStructurePropertiesDialog", "#MaterialThresholdsTabLabel");
    }, -1);
    updatePages();
    // The shared dialog leaves its texts to the one who builds it: without
    // them the rows of the display tab had no names.
    retranslate();
}

// The controller is bound to the material: it goes first.
MaterialPropertiesDialog::~MaterialPropertiesDialog()
{
    // As a child of the dialog the controller would otherwise live until the QObject base is
    // destroyed, after members such as the backup. Deleting it here also takes it off the child
    // list, so it is not deleted twice.
    delete m_controller;
}

// Maps an opacity to one of three levels. The limits lie a little above the values opacityOfLevel
// returns, so a level survives the round trip: level 1 gives about 0.66, which is above 0.34 and
// not above 0.67, hence 1 again.
int MaterialPropertiesDialog::levelOfOpacity(double opacity)
{
    return opacity <= 0.34 ? 0 : (opacity <= 0.67 ? 1 : 2);
}

double MaterialPropertiesDialog::opacityOfLevel(int level)
{
    // Levels out of range are clamped: -1 counts as 0 and gives about 0.33, 5 counts as 2 and
    // gives 1.0.
    const float percent = level <= 0 ? 33.0f : (level == 1 ? 66.0f : 100.0f);
    return double(percent / 100.0f);
}

void MaterialPropertiesDialog::setMaterial(Material* material, const vorl::ImageDataset* dataset)
{
    m_material = material;
    if (!material)
        return;
    m_storedName = m_appliedName = material->name();
    m_storedColor = m_appliedColor = material->color();
    m_storedTransparency = m_appliedTransparency = levelOfOpacity(material->opacity());
    // Only the fully checked state counts as visible; a partially checked material is taken as
    // hidden.
    m_storedVisibility = m_appliedVisibility = material->checkState() == 2;
    // Copied before the controller gets the material, so that nothing done through the editor can
    // be in the backup.
    m_backup->copyFrom(material, false);
    m_controller->setMaterial(material);
    m_controller->updateDataset(dataset);
    // Cleared after the controller was loaded, so a change signal sent during loading does not
    // count as an edit.
    m_tfChanged = false;
    m_visibilityForced = false;
    showProperties();
    resetProperties();
}

void MaterialPropertiesDialog::resetProperties()
{
    KRVStandardStructurePropertiesDialog::resetProperties();
    if (m_material)
        setHeaderText(tr("Material: ") + m_material->name());
}

void MaterialPropertiesDialog::retranslate()
{
    KRVStandardStructurePropertiesDialog::retranslate();
    m_editor->retranslate();
}

// "applied" says that this call wrote something and listeners must be told; "differs" says that a
// value is no longer the one at opening and decides the result. Turning a red material blue and
// then red again writes on the second call too, yet returns Unchanged.
KRVStandardStructurePropertiesDialog::StructurePropertiesError MaterialPropertiesDialog::applyProperties(
    ChangeType p)
{
    if (!m_caseRecord)
        return NoCaseRecord;
    if (!m_material)
        return NoStructure;
    bool applied = false;
    bool differs = false;
    const bool all = p == ChangeAll, revert = p == RestoreAppearance;

    if (all || p == ChangeColor || revert) {
        const QColor c = color();
        if (c.isValid() && c != m_appliedColor) {
            m_material->setColor(c);
            m_backup->setColor(c);
            m_appliedColor = c;
            applied = true;
        }
        differs = differs || m_appliedColor != m_storedColor;
    }
    if (all || p == ChangeVisibility || revert) {
        const bool v = visibility();
        // A forced material is checked although the applied value still says hidden. Comparing the
        // values alone would find hidden equal to hidden and leave it showing, so the flag makes
        // the write happen.
        if (v != m_appliedVisibility || m_visibilityForced) {
            v ? m_material->check() : m_material->uncheck();
            m_appliedVisibility = v;
            m_visibilityForced = false;
            applied = true;
        }
        differs = differs || m_appliedVisibility != m_storedVisibility;
    }
    if (all || p == ChangeTransparency || revert) {
        const int level = transparency();
        if (level != m_appliedTransparency) {
            m_material->setOpacity(opacityOfLevel(level));
            m_material->updateTransferFunction();
            m_appliedTransparency = level;
            applied = true;
        }
        differs = differs || m_appliedTransparency != m_storedTransparency;
    }
    if (all) {
        // The name is taken over with ChangeAll only, not while other properties are being tried
        // out. An unchanged name skips both checks.
        const QString n = name();
        if (n != m_appliedName) {
            // Nothing would tell a nameless material apart in the list.
            if (n.trimmed().isEmpty())
                return NameEmpty;
            if (!kernel::isMaterialNameUnique(m_caseRecord, n))
                return MaterialNameNotUnique;
            m_material->setName(n);
            m_appliedName = n;
            applied = true;
        }
        differs = differs || m_appliedName != m_storedName;
        // Edits of the transfer function are not part of the stored and applied comparison, so the
        // flag alone is enough to report a change.
        if (m_tfChanged) {
            emit materialVisibilityChanged();
            return NoError;
        }
    }
    if (revert) {
        // Comes after the single properties were written, so the backup has the last word on
        // whatever it copies.
        m_material->copyFrom(m_backup.get(), false);
        m_material->updateTransferFunction();
        emit materialVisibilityChanged();
        return differs || m_tfChanged ? NoError : Unchanged;
    }
    if (applied)
        emit materialVisibilityChanged();
    return differs ? NoError : Unchanged;
}

// Shows a hidden material while the ranges page is open and hides it again on any other tab.
// m_appliedVisibility stays false throughout, because the user has not asked for the material to
// be visible; a material that is already visible keeps its state.
void MaterialPropertiesDialog::initForDifferentTab(QWidget* newTab)
{
    if (!m_material)
        return;
    if (!m_appliedVisibility) {
        // The ranges can only be judged on a visible material.
        if (newTab == m_page) {
            m_material->check();
            m_visibilityForced = true;
        } else {
            m_material->uncheck();
            m_visibilityForced = false;
        }
    }
    emit materialVisibilityChanged();
    m_controller->update();
}

#include "moc_MaterialPropertiesDialog.cpp"
