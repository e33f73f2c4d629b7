/*
 * Shows one mesh's wireframe state, surface mode, texture pictures and texture scale, and writes
 * the user's changes into the case record. setStructure reads the record into the m_initial fields
 * and the two slots, and showScale then puts those values on the controls. applyProperties
 * compares the controls with these fields and writes what differs. A chosen picture waits in its
 * slot, marked pending, until applyProperties runs with ChangeAll and storePending hands it to the
 * texture database. Modes on the controls use the views' numbering and are converted when read and
 * when written.
 */
#include "datasetsui/MeshPropertiesDialog.h"

#include "caselayer/CaseEntries.h"
#include "datasetsui/MeshSurfaceModes.h"
#include "pictures/TextureImageDatabase.h"

#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "project/CaseRecordQueries.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/SurfaceColorModes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <climits>
#include <cmath>

namespace {

// With no current entry, or data that is not a number, this gives 0, which stands for uniform
// colour in one box and for no normal mapping in the other.
int boxValue(const QComboBox* box)
{
    bool ok = false;
    const int value = box->currentData(Qt::UserRole).toInt(&ok);
    return ok ? value : 0;
}

// Matches on the item data rather than the position. A value that no entry carries leaves the
// selection as it was.
void selectValue(QComboBox* box, int value)
{
    // Changing the index emits currentIndexChanged, so once the constructor has connected the
    // boxes this also refreshes the enabled controls through updateTextureControls.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i, Qt::UserRole).toInt() == value) {
            box->setCurrentIndex(i);
            return;
        }
}

// A stored scale shown on the 1 to 300 controls; NaN, 0 or negative show 1.
int scaleOnControls(double scale)
{
    // The comparison is negated on purpose: NaN fails every comparison, so a plain "scale < 1.0"
    // would let it through to the integer cast below, which is undefined for NaN.
    if (!(scale >= 1.0))
        return 1;
    // The upper limit is tested before the cast, so a huge value cannot overflow int. Fractions
    // are cut off: 2.7 shows 2, and 450 shows 300.
    return scale > 300.0 ? 300 : static_cast<int>(scale);
}

}  // namespace

// Builds the Textures page and the wireframe row first and connects the signals last, so filling
// the boxes and setting ranges cannot reach applyProperties or setTextureScale while the dialog is
// half built.
MeshPropertiesDialog::MeshPropertiesDialog(KRV_ResourceManager* resources, TextureImageDatabase* textures,
                                           QWidget* parent)
    : TreeItemPropertiesDialog(parent), m_textures(textures)
{
    // A member of the base class, so it cannot stand in the initializer list. writableStructure
    // refuses every write while it is null.
    m_resources = resources;
    m_texturePage = new QWidget;
    m_texturePage->setProperty("Type", QStringLiteral("DialogTab"));
    auto* grid = new QGridLayout(m_texturePage);
    grid->setAlignment(Qt::AlignTop);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(12);
    m_colorModes = new ColorModeModel(this);
    auto* normalModes = new EnumClassListModel<krv::NormalMappingMode>(this);
    // Each slot takes two grid rows, the mode box in the first and the button, name and preview in
    // the second. The colour slot starts at row 0 and the normal slot at row 2, which leaves row 4
    // for the scale.
    auto makeSlot = [&](TextureSlot& slot, int row, const QString& title, const QString& load) {
        slot.titleLabel = new QLabel(title, m_texturePage);
        slot.modeBox = new QComboBox(m_texturePage);
        slot.loadButton = new QPushButton(load, m_texturePage);
        slot.loadButton->setProperty("LayoutType", QStringLiteral("TabWidgetButton"));
        slot.loadButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        slot.nameLabel = new QLabel(QStringLiteral(" "), m_texturePage);
        slot.preview = new QLabel(m_texturePage);
        slot.preview->setFixedSize(32, 32);
        slot.preview->setFrameShape(QFrame::Box);
        slot.preview->setScaledContents(true);
        grid->addWidget(slot.titleLabel, row, 0);
        grid->addWidget(slot.modeBox, row, 1, 1, 3);
        grid->addWidget(slot.loadButton, row + 1, 1);
        grid->addWidget(slot.nameLabel, row + 1, 2, 1, 2);
        grid->addWidget(slot.preview, row + 1, 3);
    };
    makeSlot(m_color, 0, tr("Surface: "), tr("Import color texture "));
    makeSlot(m_normal, 2, tr("Normal mapping: "), tr("Import normal texture "));
    // The models must be set before the loop below, which numbers the entries by position.
    // boxValue and selectValue rely on these numbers being equal to the view modes.
    m_color.modeBox->setModel(m_colorModes);
    m_normal.modeBox->setModel(normalModes);
    // Plain ints as item data keep the conversions free of the meta-type.
    for (QComboBox* box : {m_color.modeBox, m_normal.modeBox})
        for (int i = 0; i < box->count(); ++i)
            box->setItemData(i, i, Qt::UserRole);
    m_scaleLabel = new QLabel(tr("Texture Scaling: "), m_texturePage);
    m_scaleSlider = new QSlider(Qt::Horizontal, m_texturePage);
    m_scaleSlider->setRange(1, 300);
    m_scaleSlider->setTickPosition(QSlider::TicksAbove);
    m_scaleSlider->setValue(1);
    m_scaleBox = new QSpinBox(m_texturePage);
    m_scaleBox->setRange(1, 300);
    m_scaleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(m_scaleLabel, 4, 0);
    grid->addWidget(m_scaleSlider, 4, 1);
    grid->addWidget(m_scaleBox, 4, 2);
    insertPage(m_texturePage, [] { return KRVStandardStructurePropertiesDialog::tr("Textures"); }, 1);

    m_wireframeLabel = new QLabel(tr("Wireframe: "), this);
    m_wireframe = new QCheckBox(this);
    m_wireframe->setObjectName(QStringLiteral("wireframeCheckBox"));
    setExtraRows({{m_wireframeLabel, true, 0, 1}, {m_wireframe, false, 1, 1}});

    // Nothing is connected yet, so the enabled state that fits the initial box entries has to be
    // set by hand.
    updateTextureControls();
    // The wireframe is written as soon as the box changes. Code that only displays a state must
    // block the signals of the box, as showScale does.
    connect(m_wireframe, &QCheckBox::stateChanged, this, [this] { applyProperties(ChangeWireframe); });
    connect(m_color.loadButton, &QPushButton::clicked, this, [this] { choosePicture(0); });
    connect(m_normal.loadButton, &QPushButton::clicked, this, [this] { choosePicture(1); });
    for (QComboBox* box : {m_color.modeBox, m_normal.modeBox})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &MeshPropertiesDialog::updateTextureControls);
    connect(m_scaleSlider, &QSlider::valueChanged, this, &MeshPropertiesDialog::setTextureScale);
    connect(m_scaleBox, qOverload<int>(&QSpinBox::valueChanged), this, &MeshPropertiesDialog::setTextureScale);
    // Dragging only moves m_currentScale; the record is written on release. ChangeAll covers more
    // than the scale: a new name, changed descriptions and pending pictures are written at the
    // same moment.
    connect(m_scaleSlider, &QSlider::sliderReleased, this, [this] { applyProperties(ChangeAll); });
    connect(m_scaleBox, &QSpinBox::editingFinished, this, [this] { applyProperties(ChangeAll); });
    // The base labels its general rows only here, as the mask dialog has it.
    retranslate();
}

MeshPropertiesDialog::~MeshPropertiesDialog() = default;

// Texture attributes are read from and written to the structure's mesh 0 only. The result is null
// without an item or without a structure behind it.
kernel::InformationTreeNode* MeshPropertiesDialog::firstMesh() const
{
    kernel::CRSegmentedStructure* structure = m_item ? m_item->structure() : nullptr;
    return structure ? structure->getMesh(0) : nullptr;
}

// The scale serves both pictures, so it is enabled when either is in use, while each load button
// follows its own box. With vertex colours (1) and normal mapping off (0), all four controls are
// disabled.
void MeshPropertiesDialog::updateTextureControls()
{
    const int colorMode = boxValue(m_color.modeBox);
    const int normalMode = boxValue(m_normal.modeBox);
    const bool texture = colorMode == int(krv::ColorTextureMode::TextureTriplanar) ||
                         colorMode == int(krv::ColorTextureMode::TextureUV);
    const bool normalMap = normalMode != 0;
    m_scaleSlider->setEnabled(texture || normalMap);
    m_scaleBox->setEnabled(texture || normalMap);
    m_color.loadButton->setEnabled(texture);
    m_normal.loadButton->setEnabled(normalMap);
}

// Slot of both the slider and the spin box, keeping the two equal: moving the slider to 40 stores
// 40.0 in m_currentScale and shows 40 in the box. Nothing is written to the record here.
void MeshPropertiesDialog::setTextureScale(int value)
{
    m_currentScale = value;
    // Only a change the user makes counts; showing a mesh moves the
    // controls too.
    if (!m_showing)
        m_scaleChanged = true;
    // Without the blockers, setting the other control would emit valueChanged and enter this slot
    // again.
    const QSignalBlocker slider(m_scaleSlider);
    const QSignalBlocker box(m_scaleBox);
    m_scaleSlider->setValue(value);
    m_scaleBox->setValue(value);
}

// Loads a slot from the texture database by hash. An unknown hash or a missing database empties
// the slot and clears available, which makes applyProperties refuse a mode that needs the picture.
// The pending flag is left alone; setStructure clears it.
void MeshPropertiesDialog::fillSlot(TextureSlot& slot, const std::string& hash)
{
    kernel::InformationTreeNode* texture = m_textures ? m_textures->findTexture(hash) : nullptr;
    if (texture) {
        const kernel::ITStringAttribute* file = kernel::getFilename(texture);
        const kernel::ITStringAttribute* name = kernel::getName(texture);
        slot.path = file ? QString::fromStdString(file->getValue()) : QString();
        slot.name = name ? QString::fromStdString(name->getValue()) : QString();
        slot.available = true;
        slot.picture = m_textures->textureImage(hash);
    } else {
        slot.path.clear();
        slot.name.clear();
        slot.available = false;
        slot.picture = QImage();
    }
    slot.preview->setPixmap(slot.picture.isNull() ? QPixmap() : QPixmap::fromImage(slot.picture));
}

// The label shows the short name and keeps the full path in its tool tip. A slot without a name
// gets the same single space the constructor starts with.
void MeshPropertiesDialog::updateNameLabel(TextureSlot& slot)
{
    slot.nameLabel->setText(slot.name.isEmpty() ? QStringLiteral(" ") : slot.name);
    slot.nameLabel->setToolTip(slot.path);
}

// Switches the dialog to another item. Anything but a mesh item, null included, drops the current
// one and empties the slots. The order matters: takeItem sets m_item, which firstMesh needs, and
// the m_initial fields must be filled before showScale displays them.
void MeshPropertiesDialog::setStructure(TreeWidgetItem* item, vorl::ImageDataset* dataset)
{
    if (item && item->category() == TreeWidgetItem::Mesh) {
        takeItem(item, dataset);
        if (kernel::CRSegmentedStructure* structure = item->structure()) {
            const kernel::ITBoolAttribute* wireframe = kernel::getWireframe(structure);
            m_initialWireframe = wireframe && wireframe->getValue();
            kernel::InformationTreeNode* mesh = firstMesh();
            const kernel::ITUIntAttribute* method = kernel::getTextureMethod(mesh);
            const kernel::ITUIntAttribute* normal = kernel::getNormalMapMethod(mesh);
            const kernel::ITDoubleAttribute* scale = kernel::getTextureScale(mesh);
            // The record numbers the modes differently from the views: a stored 3 (vertex colours)
            // becomes 1 here. A missing attribute counts as 0.
            m_initialColorMode = toViewportColorTextureMode(method ? int(method->getValue()) : 0);
            m_initialNormalMode = toViewportNormalMappingMode(normal ? int(normal->getValue()) : 0);
            m_initialScale = scale ? scale->getValue() : 1.0;
            m_currentScale = m_initialScale;
            // The record already holds this state, so applyProperties has nothing to write until
            // the box differs from it.
            m_appliedWireframe = m_initialWireframe;
            const kernel::ITStringAttribute* textureHash = kernel::getTextureFileHash(mesh);
            const kernel::ITStringAttribute* normalHash = kernel::getNormalMapFileHash(mesh);
            fillSlot(m_color, textureHash ? textureHash->getValue() : std::string());
            fillSlot(m_normal, normalHash ? normalHash->getValue() : std::string());
            KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(m_resources, mesh);
            const auto* meshResource = dynamic_cast<const KRV_ResourceMesh*>(resource.get());
            // Vertex colours are offered only if the mesh resource is there and carries colours.
            // The cast gives null for a resource of another kind, which counts as having none.
            m_colorModes->vertexColorsAvailable = meshResource && meshResource->hasColors();
        }
    } else {
        dropItem();
        for (TextureSlot* slot : {&m_color, &m_normal}) {
            slot->path.clear();
            slot->name.clear();
            slot->picture = QImage();
            slot->available = false;
        }
    }
    // A picture chosen for the previous mesh but not applied must not be stored in the one shown
    // now.
    m_color.pending = false;
    m_normal.pending = false;
    m_scaleChanged = false;
    // Calls the base version by name, because the override in this class would set the wireframe
    // box without blocking its signal.
    KRVStandardStructurePropertiesDialog::showProperties();
    showScale();
    resetProperties();
    updateNameLabel(m_color);
    updateNameLabel(m_normal);
}

// Puts the values the mesh was opened with on the controls, without counting as a change by the
// user.
void MeshPropertiesDialog::showScale()
{
    // While this is set, the valueChanged signals raised below still reach setTextureScale but do
    // not set m_scaleChanged.
    m_showing = true;
    {
        // An unblocked change would run applyProperties(ChangeWireframe) merely because a mesh is
        // being displayed.
        const QSignalBlocker wire(m_wireframe);
        m_wireframe->setChecked(m_initialWireframe);
    }
    selectValue(m_color.modeBox, m_initialColorMode);
    selectValue(m_normal.modeBox, m_initialNormalMode);
    const int shown = scaleOnControls(m_initialScale);
    // This runs setTextureScale, which moves the slider along and overwrites m_currentScale with
    // the whole number shown. For a stored 2.5 that would be 2.0, so the exact value is put back
    // at the end.
    m_scaleBox->setValue(shown);
    m_scaleSlider->setValue(shown);
    m_scaleSlider->setTickInterval(shown);
    // The stored value stays the current one until the user moves the scale.
    m_currentScale = m_initialScale;
    m_showing = false;
}

// Only fills the slot and its preview; the record and the texture database stay untouched until
// applyProperties(ChangeAll). A cancelled dialog or a picture that could not be read leaves the
// slot as it was. Any index other than 0 means the normal map.
void MeshPropertiesDialog::choosePicture(int slotIndex)
{
    TextureSlot& slot = slotIndex == 0 ? m_color : m_normal;
    const std::pair<QString, QImage> chosen = KRV_FileDialog::getOpenImage(this);
    if (chosen.first.isEmpty() || chosen.second.isNull())
        return;
    slot.path = chosen.first;
    // baseName stops at the first dot, so "wood.fine.png" is shown as "wood".
    slot.name = QFileInfo(chosen.first).baseName();
    slot.picture = chosen.second;
    slot.preview->setPixmap(QPixmap::fromImage(chosen.second));
    slot.pending = true;
    updateNameLabel(slot);
}

// Adds the picture to the database first and changes the mesh only once a hash has come back. On
// failure the mesh keeps its old hash and the slot stays pending, so the next ChangeAll tries
// again.
bool MeshPropertiesDialog::storePending(TextureSlot& slot, bool normalMap)
{
    kernel::InformationTreeNode* mesh = firstMesh();
    // The picture chosen is the one stored, whatever became of its file.
    kernel::InformationTreeNode* texture = m_textures ? m_textures->addTexture(slot.path, slot.picture) : nullptr;
    const kernel::ITStringAttribute* hash = texture ? kernel::getMD5Hash(texture) : nullptr;
    kernel::ITStringAttribute* target =
        normalMap ? kernel::getNormalMapFileHash(mesh) : kernel::getTextureFileHash(mesh);
    if (!hash || !target)
        return false;
    // The old picture has to be released before the next line overwrites its hash, the value
    // needed to find it.
    m_textures->releaseImage(target->getValue());
    target->setValue(hash->getValue());
    slot.pending = false;
    slot.available = true;
    return true;
}

// Appearance and wireframe follow the requested change; name, descriptions, pictures, modes and
// scale are handled for ChangeAll only.
KRVStandardStructurePropertiesDialog::StructurePropertiesError
MeshPropertiesDialog::applyProperties(ChangeType p)
{
    StructurePropertiesError why = NoError;
    kernel::CRSegmentedStructure* structure = writableStructure(why);
    if (!structure)
        return why;
    // The two flags answer different questions. Ticking the wireframe box writes at once; at a
    // later ChangeAll written stays false for it, yet changed is true because the state differs
    // from the opening one. Unticking it again writes, but leaves changed false.
    bool written = false;
    bool changed = false;
    const bool all = p == ChangeAll;
    const bool restore = p == RestoreAppearance;
    applyAppearance(p, structure, written, changed);
    if (all || p == ChangeWireframe || restore) {
        const bool wire = m_wireframe->isChecked();
        // Compared with the last applied state, not the initial one, so that going back to the
        // initial state is written too and a repeated call writes nothing.
        if (wire != m_appliedWireframe) {
            if (kernel::ITBoolAttribute* target = kernel::getWireframe(structure))
                target->setValue(wire);
            m_appliedWireframe = wire;
            written = true;
        }
        changed = changed || wire != m_initialWireframe;
    }
    if (all) {
        if (const StructurePropertiesError refused =
                applyName(structure, kernel::isMeshNameUnique, MeshNameNotUnique, written, changed))
            return refused;
        applyDescriptions(structure, written, changed);
        kernel::InformationTreeNode* mesh = firstMesh();
        const int colorMode = boxValue(m_color.modeBox);
        const bool texture = colorMode == int(krv::ColorTextureMode::TextureTriplanar) ||
                             colorMode == int(krv::ColorTextureMode::TextureUV);
        // A pending picture is stored whatever mode is selected, so it is kept even if the surface
        // is uniform at the moment.
        if (m_color.pending) {
            if (!storePending(m_color, false))
                return TextureMissing;
            changed = written = true;
        } else if (!m_color.available && texture) {
            // A texture mode needs a picture, either stored earlier or pending, and this slot has
            // neither.
            return TextureMissing;
        }
        if (colorMode != m_initialColorMode) {
            // The box uses the views' numbering, so triplanar, 2 in the box, is stored as 1.
            if (kernel::ITUIntAttribute* method = kernel::getTextureMethod(mesh))
                method->setValue(unsigned(toStoredColorTextureMode(colorMode)));
            changed = written = true;
        }
        if (m_scaleChanged && std::fabs(m_currentScale - m_initialScale) > 1e-6) {
            if (kernel::ITDoubleAttribute* scale = kernel::getTextureScale(mesh))
                scale->setValue(m_currentScale);
            changed = written = true;
        }
        const int normalMode = boxValue(m_normal.modeBox);
        if (m_normal.pending) {
            if (!storePending(m_normal, true))
                return NormalMapMissing;
            changed = written = true;
        } else if (!m_normal.available && normalMode != 0) {
            return NormalMapMissing;
        }
        if (normalMode != m_initialNormalMode) {
            if (kernel::ITUIntAttribute* method = kernel::getNormalMapMethod(mesh))
                method->setValue(unsigned(toStoredNormalMappingMode(normalMode)));
            changed = written = true;
        }
    }
    // One signal covers everything this call wrote, so listeners are told once and not per
    // attribute.
    if (written)
        emit meshStructureChanged(structure);
    return changed ? NoError : Unchanged;
}

void MeshPropertiesDialog::showProperties()
{
    KRVStandardStructurePropertiesDialog::showProperties();
    // Signals are not blocked here: if the box differs from the initial state,
    // applyProperties(ChangeWireframe) runs and writes the initial state back to the structure.
    m_wireframe->setChecked(m_initialWireframe);
    showScale();
}

// Runs the base reset first and then sets the header and owner name for a mesh. Without a
// structure it stops after the base part.
void MeshPropertiesDialog::resetProperties()
{
    showDescriptionTab();
    KRVStandardStructurePropertiesDialog::resetProperties();
    kernel::CRSegmentedStructure* structure = m_item ? m_item->structure() : nullptr;
    if (!structure)
        return;
    if (const kernel::ITStringAttribute* structureName = kernel::getName(structure))
        setImageOwnerName(QString::fromStdString(structureName->getValue()));
    setHeaderText(tr("3D Model: "));
    // Fills in the text for the language currently selected in the dialog.
    loadDescription(currentDescriptionLanguage());
}

#include "moc_MeshPropertiesDialog.cpp"
