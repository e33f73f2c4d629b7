/*
 * Edits one annotation leaf with the help of two snapshots of its name, colour, transparency level
 * and visibility. setItem fills both from the record; the stored one keeps the values from the
 * moment the row was set, while the applied one follows every write the case layer accepts.
 * applyProperties compares the controls with the applied values to find what must be written, and
 * colour, level and visibility with the stored ones to choose between NoError and Unchanged.
 * Caption and descriptions have no snapshot and are compared with the record itself. All changes
 * are gathered first and handed to the case layer in one call.
 */
#include "annotations/AnnotationsPropertiesDialog.h"

#include "annotations/AnnotationsTreeItem.h"
#include "caselayer/CaseLayer.h"
#include "kernel/TypedChild.h"

#include "app/services/Language.h"
#include "app/services/LocalizationControl.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "project/CaseRecordQueries.h"

#include <QLabel>
#include <QPlainTextEdit>


namespace {

using kernel::readableChild;

// Reading and writing a description both take their key from here, so a text goes back under the
// code it was read from.
std::string languageCode(int language)
{
    return krv::LocalizationControl::languageCode(krv::Language(language)).toStdString();
}

// Upper bounds belong to the lower level: 0.34 gives 0, 0.5 gives 1 and 1.0 gives 2.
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
    // Asked from the row on each call, not kept. It is null without a row and for a group's row,
    // so callers test it first.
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
    // With no leaf the snapshots keep their former values; applyProperties does not use them then,
    // because it returns NoStructure first.
    kernel::CRAnnotationLeaf* l = leaf();
    if (!l)
        return;
    auto* name = readableChild<kernel::ITStringAttribute>(l, "Name");
    m_storedName = name ? QString::fromStdString(name->getValue()) : QString();
    m_storedColor = item->color();
    m_storedTransparency = levelOf(item->transparency());
    m_storedVisibility = item->visibilityState() == Qt::Checked;
    // Both snapshots start equal, so applying untouched controls writes nothing.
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
    // The editor of a shortened caption holds only a part of the text and a notice, so it stays
    // locked even when the other fields open.
    m_caption->setReadOnly(readOnly || m_captionShortened);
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
    // For these two kinds the caption row is hidden and its editor emptied, whatever text the leaf
    // holds.
    const bool captioned = m_item->kind() != Path && m_item->kind() != NoAnnotation;
    auto* text = readableChild<kernel::ITStringAttribute>(l, "AnnotationText");
    QString caption = captioned && text ? QString::fromStdString(text->getValue()) : QString();
    // Laying out a text of millions of characters holds the window for
    // minutes: a long one is shown in part.
    constexpr int shownCharacters = 20000;
    m_captionShortened = caption.size() > shownCharacters;
    // A caption of 25000 characters becomes its first 20000 and a last line that names 25000:
    // size() still counts the full text, as the assignment comes after the right side is built.
    if (m_captionShortened)
        caption = caption.left(shownCharacters) + QLatin1Char('\n') +
                  tr("... (%1 characters in all, shown in part)").arg(caption.size());
    m_caption->setPlainText(caption);
    m_captionLabel->setVisible(captioned);
    m_caption->setVisible(captioned);
    loadDescription(currentDescriptionLanguage());
}

void AnnotationsPropertiesDialog::loadDescription(int language)
{
    auto* description =
        leaf() ? readableChild<kernel::CRDetailedDescription>(leaf(), "Description") : nullptr;
    // A missing description clears the field, so the text of the annotation shown before does not
    // stay.
    setDescriptionText(description ? QString::fromStdString(description->getDescription(languageCode(language)))
                                   : QString());
}

KRVStandardStructurePropertiesDialog::StructurePropertiesError
AnnotationsPropertiesDialog::applyProperties(ChangeType change)
{
    if (!m_caseRecord || !m_caseLayer)
        return NoCaseRecord;
    kernel::CRAnnotationLeaf* l = leaf();
    if (!l)
        return NoStructure;
    // Neither change has a counterpart among the properties gathered below, so there is nothing to
    // write.
    if (change == ChangeWireframe || change == ChangeClipping)
        return Unchanged;
    krv::CaseLayer::AnnotationProperties properties;
    bool changed = false;
    bool described = false;
    const bool all = change == ChangeAll;
    const bool restore = change == RestoreAppearance;
    if (all || restore || change == ChangeColor) {
        const QColor c = color();
        if (c.isValid()) {
            // Two questions are asked of each value. If the record held red and blue was
            // previewed, going back to red differs from the applied blue and is written, yet
            // equals the stored red and so does not count as a change. rgba() is compared because
            // QColor's own equality also looks at the colour model.
            if (c.rgba() != m_appliedColor.rgba())
                properties.color = c;
            changed = c.rgba() != m_storedColor.rgba();
        }
    }
    if (all || restore || change == ChangeVisibility) {
        const bool v = visibility();
        if (v != m_appliedVisibility)
            properties.visible = v;
        changed = changed || v != m_storedVisibility;
    }
    if (all || restore || change == ChangeTransparency) {
        const int level = transparency();
        // Levels are compared, not numbers: a stored 0.5 is level 1, and as long as level 1 stays
        // chosen the record keeps its 0.5.
        if (level != m_appliedTransparency)
            properties.transparency = transparencyValue();
        changed = changed || level != m_storedTransparency;
    }
    // Name, caption and descriptions are taken only with ChangeAll; a preview or a restore leaves
    // them alone.
    if (all) {
        const QString n = name();
        if (n != m_appliedName) {
            // An annotation without a name is refused as the tree's rename
            // refuses it: nothing would tell it apart in the list.
            if (n.trimmed().isEmpty())
                return NameEmpty;
            // Asked only for a name that differs from the applied one, so the annotation's own
            // name is not held against it. Both refusals return before the write below, so the
            // other edits of this call are not applied either.
            if (!kernel::isAnnotationNameUnique(m_caseRecord, n, false))
                return AnnotationNameNotUnique;
            properties.name = n;
            changed = true;
        }
        const QString caption = m_caption->toPlainText();
        auto* text = readableChild<kernel::ITStringAttribute>(l, "AnnotationText");
        // A hidden editor is empty and a shortened one incomplete; writing either back would
        // destroy the stored text.
        if (text && m_caption->isVisible() && !m_captionShortened && caption.toStdString() != text->getValue()) {
            properties.text = caption;
            changed = true;
        }
        auto* description = readableChild<kernel::CRDetailedDescription>(l, "Description");
        const QMap<int, QString> texts = descriptions();
        // Only languages whose text differs from the record are passed on. Without a Description
        // child the loop does not run at all.
        for (auto it = texts.constBegin(); description && it != texts.constEnd(); ++it) {
            const std::string code = languageCode(it.key());
            if (description->getDescription(code) != it.value().toStdString())
                properties.descriptions.insert(QString::fromStdString(code), it.value());
        }
        described = !properties.descriptions.isEmpty();
        changed = changed || described;
    }
    const bool written = properties.name || properties.color || properties.visible || properties.transparency ||
                         properties.text || described;
    if (written) {
        // A result that is not empty means the change was refused. The applied values then stay as
        // they were, and the next call tries the same write again.
        if (!m_caseLayer->setAnnotationProperties(l, properties).isEmpty())
            return NoStructure;
        if (properties.color)
            m_appliedColor = *properties.color;
        if (properties.visible)
            m_appliedVisibility = *properties.visible;
        if (properties.transparency)
            m_appliedTransparency = transparency();
        if (properties.name)
            m_appliedName = *properties.name;
        if (described)
            emit descriptionChanged();
        emit annotationTreeUpdateNeeded(true);
    }
    // This can be Unchanged although something was written, as when a preview is taken back to the
    // stored appearance.
    return changed ? NoError : Unchanged;
}

#include "moc_AnnotationsPropertiesDialog.cpp"
