/*
 * Edits one mask: its clipping flag and an optional base material whose limits come from a
 * histogram. setStructure() loads a tree item into the controls, and applyProperties() compares
 * them with the stored state and writes what differs. The material buttons change only the
 * controls, so the record follows when applyProperties(ChangeAll) runs. Two flags track clipping,
 * the state at opening and the state last written, because a toggle is applied at once but must
 * still count at the end.
 */
#include "datasetsui/MaskPropertiesDialog.h"

#include "caselayer/CaseEntries.h"
#include "datasetops/OpsDispatch.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "materials/HistogramWidget.h"
#include "project/CaseRecordQueries.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/thresholds/ThresholdEstimator.h"
#include "trees/TreeWidgetItem.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <climits>

namespace {

QPushButton* tabButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // A dynamic property like this one can be matched by style sheet selectors, which lets the
    // button be styled without a class of its own.
    button->setProperty("LayoutType", QStringLiteral("TabWidgetButton"));
    return button;
}

}  // namespace

MaskPropertiesDialog::MaskPropertiesDialog(QWidget* parent) : TreeItemPropertiesDialog(parent)
{
    m_materialPage = new QWidget;
    m_materialPage->setObjectName(QStringLiteral("MaskPropertiesMaterialTab"));
    m_materialPage->setWindowTitle(QStringLiteral("MaskPropertiesMaterialTab"));
    m_materialPage->resize(457, 300);
    m_materialPage->setProperty("Type", QStringLiteral("DialogTab"));
    auto* layout = new QVBoxLayout(m_materialPage);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* top = new QVBoxLayout;
    top->setObjectName(QStringLiteral("verticalLayout_2"));
    top->setSpacing(12);
    top->setContentsMargins(top->contentsMargins().left(), top->contentsMargins().top(),
                            top->contentsMargins().right(), 6);
    m_resetMaterial = tabButton(m_materialPage, "resetMaterialPushButton");
    top->addWidget(m_resetMaterial);
    m_separator = new QFrame(m_materialPage);
    m_separator->setObjectName(QStringLiteral("frame"));
    m_separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_separator->setMinimumSize(0, 1);
    m_separator->setProperty("LayoutType", QStringLiteral("background"));
    top->addWidget(m_separator);
    layout->addLayout(top);
    m_rangeLabel = new QLabel(m_materialPage);
    m_rangeLabel->setObjectName(QStringLiteral("label"));
    QFont bold = m_rangeLabel->font();
    bold.setWeight(75);
    m_rangeLabel->setFont(bold);
    layout->addWidget(m_rangeLabel);
    m_histogramHolder = new QWidget(m_materialPage);
    m_histogramHolder->setObjectName(QStringLiteral("materialHistogramWidget"));
    layout->addWidget(m_histogramHolder);
    m_boundingBox = tabButton(m_materialPage, "boundingBoxPushButton");
    layout->addWidget(m_boundingBox);
    m_estimate = tabButton(m_materialPage, "estimateThresholdPushButton");
    layout->addWidget(m_estimate);
    layout->addItem(new QSpacerItem(436, 128, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The title is passed as a function rather than a text, so it can be asked for again in
    // another language.
    insertPage(m_materialPage, [] { return KRVStandardStructurePropertiesDialog::tr("Material"); }, -1);

    m_histogram = new HistogramWidget(this);
    m_histogram->connectSignals(false);
    auto* grid = new QGridLayout(m_histogramHolder);
    // Adding the histogram to this grid makes m_histogramHolder its parent in place of the dialog,
    // so from here on it belongs to the material page.
    grid->addWidget(m_histogram);

    m_clipLabel = new QLabel(this);
    m_clipBox = new QCheckBox(this);
    m_clipBox->setObjectName(QStringLiteral("clipCheckBox"));
    setExtraRows({{m_clipLabel, true, 0, 1}, {m_clipBox, false, 1, 1}});

    // toggled also fires when code changes the box, not just on a user's click, so code that fills
    // the box has to reckon with a call to applyProperties().
    connect(m_clipBox, &QCheckBox::toggled, this, [this] { applyProperties(ChangeClipping); });
    connect(m_resetMaterial, &QPushButton::clicked, this, &MaskPropertiesDialog::resetMaterial);
    connect(m_boundingBox, &QPushButton::clicked, this, &MaskPropertiesDialog::computeBoundingBoxThreshold);
    connect(m_estimate, &QPushButton::clicked, this, &MaskPropertiesDialog::estimateAutoThreshold);
    // Every label and button must exist by now, since retranslate() sets their texts without null
    // checks.
    retranslate();
    showMaterialControls(false);
}

MaskPropertiesDialog::~MaskPropertiesDialog()
{
    // The histogram lives in the material page, which the base may still own.
    delete m_histogram;
    m_histogram = nullptr;
}

void MaskPropertiesDialog::retranslate()
{
    KRVStandardStructurePropertiesDialog::retranslate();
    m_rangeLabel->setText(tr("Intensity Range"));
    m_boundingBox->setText(tr("Full Segmentation Range"));
    m_estimate->setText(tr("Optimum Segmentation Range"));
    // This text depends on m_materialEnabled as well as on the language, so it has a function of
    // its own that is also called when the flag changes.
    setMaterialButtonText();
    m_clipLabel->setText(tr("Volume Clipping: "));
}

void MaskPropertiesDialog::setMaterialButtonText()
{
    m_resetMaterial->setText(m_materialEnabled ? tr("Delete Material") : tr("Create Material"));
}

void MaskPropertiesDialog::showMaterialControls(bool shown)
{
    // The create/delete button is left out: it must stay in view without a material, as it is the
    // way to get one.
    for (QWidget* w : {static_cast<QWidget*>(m_histogram), static_cast<QWidget*>(m_boundingBox),
                       static_cast<QWidget*>(m_estimate), static_cast<QWidget*>(m_separator),
                       static_cast<QWidget*>(m_rangeLabel)})
        w->setVisible(shown);
}

void MaskPropertiesDialog::setReadOnly(bool readOnly)
{
    KRVStandardStructurePropertiesDialog::setReadOnly(readOnly);
    // Disabling the holder disables the histogram inside it too, as Qt widgets follow their
    // parent.
    for (QWidget* w : {m_histogramHolder, static_cast<QWidget*>(m_resetMaterial),
                       static_cast<QWidget*>(m_boundingBox), static_cast<QWidget*>(m_estimate)})
        w->setEnabled(!readOnly);
}

void MaskPropertiesDialog::setStructure(TreeWidgetItem* item, vorl::ImageDataset* dataset,
                                        HistogramWidget* sourceHistogram)
{
    // A null item or a row that is no mask clears the dialog, so it does not go on editing the
    // mask shown before.
    if (!item || item->category() != TreeWidgetItem::Mask) {
        dropItem();
        return;
    }
    takeItem(item, dataset);
    m_initialClipping = item->attribute(QStringLiteral("TW_ATT_CLIP")).toBool();
    // Both flags are set before the box is filled. If showProperties() then toggles the box,
    // applyProperties() finds it equal to m_appliedClipping and writes no clipping.
    m_appliedClipping = m_initialClipping;
    // The copy comes before the limits are set, because the code below takes its fallback values
    // from this histogram.
    if (sourceHistogram)
        m_histogram->copyFrom(*sourceHistogram);

    kernel::CRSegmentedStructure* structure = item->structure();
    if (structure && kernel::hasBaseMaterial(structure)) {
        kernel::CRMaterial* material = kernel::getBaseMaterial(structure);
        const kernel::ITDoubleAttribute* low = kernel::getMin(material);
        const kernel::ITDoubleAttribute* high = kernel::getMax(material);
        showMaterialControls(true);
        // A limit the material lacks is replaced by the histogram's own end on that side.
        m_histogram->setValue(low ? low->getValue() : m_histogram->minimumValue(),
                              high ? high->getValue() : m_histogram->maximumValue());
        m_materialEnabled = true;
    } else {
        showMaterialControls(false);
        // Without a material the hidden histogram is put back to its full range, so no limits of
        // an earlier mask remain in it.
        m_histogram->setValue(m_histogram->minimumValue(), m_histogram->maximumValue());
        m_materialEnabled = false;
    }
    setMaterialButtonText();
    showProperties();
    resetProperties();
}

// Two results are kept apart: "written" means this call changed something and leads to the signal,
// "changed" means the mask differs from its opening state and decides the return value. Say
// clipping was off at opening and is switched on: that call writes it. At OK nothing is left to
// write for it, yet the box still differs from m_initialClipping, so the result is NoError.
KRVStandardStructurePropertiesDialog::StructurePropertiesError
MaskPropertiesDialog::applyProperties(ChangeType p)
{
    StructurePropertiesError why = NoError;
    // When there is no structure to write to, the reason is returned through "why" and nothing is
    // touched.
    kernel::CRSegmentedStructure* structure = writableStructure(why);
    if (!structure)
        return why;
    bool written = false;
    bool changed = false;
    const bool all = p == ChangeAll;
    applyAppearance(p, structure, written, changed);
    // The name is checked before clipping, descriptions and material; a refused name ends the
    // call, and those three stay as they were.
    if (all) {
        if (const StructurePropertiesError refused =
                applyName(structure, kernel::isMaskNameUnique, MaskNameNotUnique, written, changed))
            return refused;
    }
    if (all || p == ChangeClipping) {
        const bool clip = m_clipBox->isChecked();
        if (clip != m_appliedClipping) {
            // setStructure() reads this attribute back with toBool(), where 2 gives true and 0
            // gives false. The item is written first, since the record's clipping is then stored
            // from the item's attribute.
            writeItem(QStringLiteral("TW_ATT_CLIP"), clip ? 2 : 0);
            storeItemText(kernel::getClipping(structure), QStringLiteral("TW_ATT_CLIP"));
            m_appliedClipping = clip;
            written = true;
        }
        // Measured against the opening state, so a clip-only change that
        // was applied live still counts as a modification at OK.
        changed = changed || clip != m_initialClipping;
    }
    if (all) {
        applyDescriptions(structure, written, changed);
        // isVisible() is false as soon as a parent widget is hidden, for instance when the dialog
        // is closed, so m_materialEnabled has to be tested as well.
        if (m_materialEnabled || m_histogram->isVisible()) {
            if (!kernel::hasBaseMaterial(structure)) {
                auto* material = new kernel::CRMaterial(std::string());
                if (auto* origin = kernel::getOriginMaterial(material))
                    origin->setValue("specialMaterial_custom");
                // The new material is attached under the name "BaseMaterial" before its limits are
                // set, because the lines below fetch it again from the structure.
                structure->setNamedChild("BaseMaterial", material);
                changed = written = true;
            }
            kernel::CRMaterial* material = kernel::getBaseMaterial(structure);
            const double low = m_histogram->getLowValue();
            const double high = m_histogram->getHighValue();
            // Only a limit that differs is written, so OK with equal limits does not count as a
            // change. Comparing with the record is enough here, as this dialog writes the limits
            // in no other place.
            if (kernel::ITDoubleAttribute* min = kernel::getMin(material); min && min->getValue() != low) {
                min->setValue(low);
                changed = written = true;
            }
            if (kernel::ITDoubleAttribute* max = kernel::getMax(material); max && max->getValue() != high) {
                max->setValue(high);
                changed = written = true;
            }
        } else if (kernel::hasBaseMaterial(structure)) {
            // Reached after "Delete Material" was pressed for a mask that had one: the button only
            // cleared the flag, and the child is removed here.
            structure->deleteChild("BaseMaterial");
            changed = written = true;
        }
    }
    // The signal can go out although the result is Unchanged: switching clipping on and then off
    // again writes on the second call too, but ends in the opening state.
    if (written)
        emit maskStructureChanged(structure);
    return changed ? NoError : Unchanged;
}

void MaskPropertiesDialog::resetMaterial()
{
    // The button works as a switch, and pressing it twice before OK keeps the material but loses
    // its old limits, because the range is set to full each time.
    m_materialEnabled = !m_materialEnabled;
    m_histogram->setValue(m_histogram->minimumValue(), m_histogram->maximumValue());
    showMaterialControls(m_materialEnabled);
    setMaterialButtonText();
}

const vorl::ImageDataset* MaskPropertiesDialog::maskVoxels()
{
    kernel::CRSegmentedStructure* structure = m_item ? m_item->structure() : nullptr;
    kernel::CRSegmentationMask* mask = structure ? structure->getMask() : nullptr;
    // The main dataset is not read here, but both callers measure its values under the mask, so
    // this test spares them their own null check.
    if (!m_dataset)
        return nullptr;
    KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(m_resources, mask);
    // A missing resource and one of another kind both end as null, which the callers take as
    // nothing to compute.
    auto* maskResource = dynamic_cast<KRV_ResourceMask*>(resource.get());
    // The manager keeps the resource alive after this holder is gone.
    return maskResource ? maskResource->dataset() : nullptr;
}

void MaskPropertiesDialog::computeBoundingBoxThreshold()
{
    const vorl::ImageDataset* mask = maskVoxels();
    if (!mask)
        return;
    double range[2] = {0.0, 0.0};
    // If the dataset's values under the mask run from 40 to 900, the histogram's limits become 40
    // and 900.
    ImageDatasetOps::valueRangeInMask(range, m_dataset, mask);
    // An empty mask reports (max, min): no range to show, so none is set.
    if (range[0] > range[1])
        return;
    m_histogram->setValue(range[0], range[1]);
}

void MaskPropertiesDialog::estimateAutoThreshold()
{
    const vorl::ImageDataset* mask = maskVoxels();
    if (!mask)
        return;
    ThresholdEstimator estimator;
    estimator.setImageDataset(m_dataset);
    estimator.setMaskDataset(mask);
    const std::pair<double, double> interval = estimator.estimate(false);
    // A reversed interval is ignored, and the histogram keeps the range it had.
    if (interval.first > interval.second)
        return;
    m_histogram->setValue(interval.first, interval.second);
}

void MaskPropertiesDialog::showProperties()
{
    KRVStandardStructurePropertiesDialog::showProperties();
    // Signals are not blocked here. If clipping was switched on live and the mask opened with it
    // off, this toggles the box and applyProperties() writes the opening state back.
    m_clipBox->setChecked(m_initialClipping);
}

void MaskPropertiesDialog::resetProperties()
{
    showDescriptionTab();
    KRVStandardStructurePropertiesDialog::resetProperties();
    // The base class has reset its own controls by now; what follows needs an item.
    if (!m_item)
        return;
    if (kernel::CRSegmentedStructure* structure = m_item->structure())
        if (const kernel::ITStringAttribute* structureName = kernel::getName(structure))
            setImageOwnerName(QString::fromStdString(structureName->getValue()));
    setHeaderText(tr("Segmentation: "));
    // Blocked so that setting the box only changes what is shown and does not call
    // applyProperties(). The earlier blocking state is kept and restored, in case a caller had
    // already blocked the box.
    const bool blocked = m_clipBox->blockSignals(true);
    m_clipBox->setChecked(m_initialClipping);
    m_clipBox->blockSignals(blocked);
    if (m_item->structure())
        loadDescription(currentDescriptionLanguage());
}

#include "moc_MaskPropertiesDialog.cpp"
