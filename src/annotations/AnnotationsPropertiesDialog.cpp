#include "annotations/AnnotationsPropertiesDialog.h"

#include "annotations/AnnotationsTreeItem.h"
#include "kernel/TypedChild.h"

#include "actors/DistanceActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "app/services/Language.h"
#include "app/services/LocalizationControl.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "project/CaseRecordQueries.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <vtkProp.h>

namespace {

using kernel::readableChild;
using kernel::writableChild;

std::string languageCode(int language)
{
    return krv::LocalizationControl::languageCode(krv::Language(language)).toStdString();
}

int levelOf(double transparency)
{
    return transparency <= 0.34 ? 0 : transparency <= 0.67 ? 1 : 2;
}

}  // namespace

AnnotationsPropertiesDialog::AnnotationsPropertiesDialog(QWidget* parent)
    : KRVStandardStructurePropertiesDialog(parent)
{
    m_captionLabel = new QLabel(this);
    m_captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_caption = new QPlainTextEdit(this);
    setExtraRows({{m_captionLabel, true, 0, 1}, {m_caption, false, 1, 1}});
    retranslate();
}

kernel::CRAnnotationLeaf* AnnotationsPropertiesDialog::leaf() const
{
    return m_item ? m_item->leaf() : nullptr;
}

void AnnotationsPropertiesDialog::retranslate()
{
    KRVStandardStructurePropertiesDialog::retranslate();
    if (m_captionLabel)
        m_captionLabel->setText(tr("Caption"));
}

void AnnotationsPropertiesDialog::setItem(AnnotationsTreeItem* item)
{
    m_item = item;
    kernel::CRAnnotationLeaf* l = leaf();
    if (!l)
        return;
    auto* name = readableChild<kernel::ITStringAttribute>(l, "Name");
    m_storedName = name ? QString::fromStdString(name->getValue()) : QString();
    m_storedColor = item->color();
    m_storedTransparency = levelOf(item->transparency());
    m_storedVisibility = item->visibilityState() == Qt::Checked;
    m_appliedName = m_storedName;
    m_appliedColor = m_storedColor;
    m_appliedTransparency = m_storedTransparency;
    m_appliedVisibility = m_storedVisibility;
    showProperties();
    resetProperties();
}

void AnnotationsPropertiesDialog::setReadOnly(bool readOnly)
{
    KRVStandardStructurePropertiesDialog::setReadOnly(readOnly);
    m_caption->setReadOnly(readOnly);
}

void AnnotationsPropertiesDialog::resetProperties()
{
    showDescriptionTab();
    KRVStandardStructurePropertiesDialog::resetProperties();
    kernel::CRAnnotationLeaf* l = leaf();
    if (!l)
        return;
    m_caption->setReadOnly(true);
    setHeaderText(AnnotationsTreeItem::kindName(m_item->kind()) + QStringLiteral(":"));
    auto* name = readableChild<kernel::ITStringAttribute>(l, "Name");
    setImageOwnerName(name ? QString::fromStdString(name->getValue()) : QString());
    const bool captioned = m_item->kind() != Path && m_item->kind() != NoAnnotation;
    auto* text = readableChild<kernel::ITStringAttribute>(l, "AnnotationText");
    m_caption->setPlainText(captioned && text ? QString::fromStdString(text->getValue()) : QString());
    m_captionLabel->setVisible(captioned);
    m_caption->setVisible(captioned);
    loadDescription(currentDescriptionLanguage());
}

void AnnotationsPropertiesDialog::loadDescription(int language)
{
    auto* description =
        leaf() ? readableChild<kernel::CRDetailedDescription>(leaf(), "Description") : nullptr;
    setDescriptionText(description ? QString::fromStdString(description->getDescription(languageCode(language)))
                                   : QString());
}

KRVStandardStructurePropertiesDialog::StructurePropertiesError
AnnotationsPropertiesDialog::applyProperties(ChangeType change)
{
    if (!m_caseRecord)
        return NoCaseRecord;
    kernel::CRAnnotationLeaf* l = leaf();
    if (!l)
        return NoStructure;
    if (change == ChangeWireframe || change == ChangeClipping)
        return Unchanged;
    bool written = false;
    bool changed = false;
    const bool all = change == ChangeAll;
    const bool restore = change == RestoreAppearance;
    if (all || restore || change == ChangeColor) {
        const QColor c = color();
        if (c.isValid()) {
            if (c.rgba() != m_appliedColor.rgba()) {
                // The row writes "Color" and recolours the actors.
                m_item->setData(2, Qt::DecorationRole, c);
                m_appliedColor = c;
                written = true;
            }
            changed = c.rgba() != m_storedColor.rgba();
        }
    }
    if (all || restore || change == ChangeVisibility) {
        const bool v = visibility();
        if (v != m_appliedVisibility) {
            m_item->setData(0, Qt::CheckStateRole, v ? Qt::Checked : Qt::Unchecked);
            m_appliedVisibility = v;
            written = true;
        }
        changed = changed || v != m_storedVisibility;
    }
    if (all || restore || change == ChangeTransparency) {
        const int level = transparency();
        if (level != m_appliedTransparency) {
            m_item->setData(3, Qt::EditRole, transparencyValue());
            m_appliedTransparency = level;
            written = true;
        }
        changed = changed || level != m_storedTransparency;
    }
    if (all) {
        const QString n = name();
        if (n != m_appliedName) {
            if (!kernel::isAnnotationNameUnique(m_caseRecord, n, false))
                return AnnotationNameNotUnique;
            m_item->setData(1, Qt::EditRole, n);
            m_appliedName = n;
            written = changed = true;
        }
        const QString caption = m_caption->toPlainText();
        auto* text = writableChild<kernel::ITStringAttribute>(l, "AnnotationText");
        if (text && m_caption->isVisible() && caption.toStdString() != text->getValue()) {
            text->setValue(caption.toStdString());
            for (int view = 0; view < 4; ++view) {
                vtkProp* actor = m_item->actor(view);
                if (auto* distance = krv::DistanceActor::SafeDownCast(actor))
                    distance->setLabelVisible(!caption.isEmpty());
                if (auto* line = krv::View2DDistanceMeasurementActor::SafeDownCast(actor))
                    line->setUpperLabelVisible(!caption.isEmpty());
                if (auto* points = PointsActor::SafeDownCast(actor))
                    points->setText(caption.toStdString());
            }
            written = changed = true;
        }
        bool described = false;
        if (auto* description = writableChild<kernel::CRDetailedDescription>(l, "Description")) {
            const QMap<int, QString> texts = descriptions();
            for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
                const std::string code = languageCode(it.key());
                if (description->getDescription(code) != it.value().toStdString()) {
                    description->setDescription(it.value().toStdString(), code);
                    described = true;
                }
            }
        }
        if (described) {
            emit descriptionChanged();
            written = changed = true;
        }
    }
    if (written)
        emit annotationTreeUpdateNeeded(true);
    return changed ? NoError : Unchanged;
}

#include "moc_AnnotationsPropertiesDialog.cpp"
