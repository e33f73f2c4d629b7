/*
 * Builds a page of grouped setting rows, each bound to its key through the helpers of
 * SettingsFormBase, so this class has no load or save code of its own. The constructor runs top to
 * bottom: group() starts a section and points form at its layout, and the rows that follow go into
 * that layout. The setting widgets carry their key as object name. The size type combo box also
 * drives a stacked layout that shows either three voxel or three spacing fields.
 */
#include "settingsui/ImportExportForm.h"

#include "settingsui/SettingEnumModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace krv::settings {

namespace {

// Has to equal the literal context in the QT_TRANSLATE_NOOP calls below: they mark texts for
// extraction under it, and the look-up at run time uses this constant.
constexpr const char* importContext = "krv::settings::ImportExportForm";

using TypeModel = EnumClassListModel<vorl::addons::TypeId>;
using SizeTypeModel = EnumClassListModel<DefaultSizeType>;


// Puts three widgets side by side without margins. The row's layout makes the page their parent,
// and the page itself has no parent until the caller adds it to a layout.
QWidget* triple(QWidget* a, QWidget* b, QWidget* c)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {a, b, c})
        row->addWidget(w);
    return page;
}

}  // namespace

ImportExportForm::ImportExportForm(QWidget* parent) : SettingsFormBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Null until the first group() call, which hands it by reference to addSettingsGroup(); a
    // flag() before that would dereference null.
    QFormLayout* form = nullptr;
    auto label = [this](const char* source) { return addRowLabel(translated(importContext, source)); };
    auto group = [&](const char* source) { layout->addWidget(addSettingsGroup(form, translated(importContext, source))); };
    auto flag = [&](const char* source, const BoolSetting& setting) {
        QCheckBox* box = addBoolSetting(setting);
        box->setObjectName(QLatin1String(setting.key));
        form->addRow(label(source), box);
    };

    group(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "#SNAPSHOTBEHAVIOUR"));
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "#RESTOREFIRSTSNAPSHOT"), RestoreFirstSnapshot);

    group(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "DICOM Import"));
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Convert Colors to Greyscale"), ImportColor);
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm",
                           "Convert 4D Datasets Into 3D Datasets (First Point In Time)"),
         Import4D);
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Stack slices without world embedding"), StackSlices);

    group(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Structure Import"));
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Automatic Mask Loading"), ImportMasks);
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Automatic Mesh Loading"), ImportMeshes);
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Recognise Multi Segmentation Automatically"),
         MultiSegmentation);
    QSpinBox* maxMulti = addIntSetting(MaxMultiSegmentation);
    maxMulti->setObjectName(QLatin1String(MaxMultiSegmentation.key));
    form->addRow(label(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Maximal Number of Multi Segmentations: ")),
                 maxMulti);

    group(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Structure Export"));
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "Export Segmentations in Full Dataset Size"),
         FullSizeSegmentationExport);

    group(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###Mesh Import"));
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###Center Meshes"), MeshCentered);
    QDoubleSpinBox* scale = addDoubleSetting(MeshScaleFactor);
    scale->setObjectName(QLatin1String(MeshScaleFactor.key));
    form->addRow(label(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###ScaleFactor")), scale);
    flag(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###Cubic Dataset"), MeshCubicDataset);

    // The two functions convert between the selected value and what is kept under the key: the
    // type's name as text, not its row, so a reordered model does not change the meaning of a
    // stored value.
    QComboBox* dataType = addSettingComboBox(
        QLatin1String(DefaultDatatype.key),
        [](QComboBox* b) { return QVariant(QLatin1String(typeIdName(TypeModel::currentValue(b)))); },
        [](QComboBox* b, const QVariant& v) { selectValue(b, typeIdFromName(v.toString())); },
        QVariant::fromValue(vorl::addons::Int8));
    // setModel() does not take ownership; with the combo box as parent, the model is deleted with
    // it.
    dataType->setModel(new TypeModel(dataType));
    dataType->setObjectName(QLatin1String(DefaultDatatype.key));
    form->addRow(label(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###DefaultDatatype")), dataType);

    QComboBox* sizeType = addSettingComboBox(
        QLatin1String(DefaultSizeTypeSetting.key),
        [](QComboBox* b) { return QVariant(defaultSizeTypeName(SizeTypeModel::currentValue(b))); },
        [](QComboBox* b, const QVariant& v) { selectValue(b, defaultSizeTypeFromName(v.toString())); },
        QVariant::fromValue(Count));
    sizeType->setModel(new SizeTypeModel(sizeType));
    sizeType->setObjectName(QLatin1String(DefaultSizeTypeSetting.key));
    form->addRow(label(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###DefaultSizeType")), sizeType);

    // Both pages exist at once and one of them shows. The page number is the combo box's row, so
    // the order of the addWidget() calls has to follow the order of SizeTypeModel: row 0 shows the
    // voxel fields, row 1 the spacing fields.
    auto* sizes = new QWidget;
    auto* pages = new QStackedLayout(sizes);
    pages->setContentsMargins(0, 0, 0, 0);
    auto field = [](QWidget* w, const char* key) {
        w->setObjectName(QLatin1String(key));
        return w;
    };
    pages->addWidget(triple(field(addIntSetting(DefaultSizeVoxelX), DefaultSizeVoxelX.key),
                            field(addIntSetting(DefaultSizeVoxelY), DefaultSizeVoxelY.key),
                            field(addIntSetting(DefaultSizeVoxelZ), DefaultSizeVoxelZ.key)));
    pages->addWidget(triple(field(addDoubleSetting(DefaultSizeSpacingX), DefaultSizeSpacingX.key),
                            field(addDoubleSetting(DefaultSizeSpacingY), DefaultSizeSpacingY.key),
                            field(addDoubleSetting(DefaultSizeSpacingZ), DefaultSizeSpacingZ.key)));
    // The signal reports changes only, so the page for the present row is set by hand first; the
    // model has to be in place by then.
    pages->setCurrentIndex(sizeType->currentIndex());
    connect(sizeType, QOverload<int>::of(&QComboBox::currentIndexChanged), pages, &QStackedLayout::setCurrentIndex);
    form->addRow(label(QT_TRANSLATE_NOOP("krv::settings::ImportExportForm", "###DefaultSizeValue")), sizes);

    // Stretch 1 gives the spare height to this last frame, so the groups stay together at the top.
    layout->addWidget(createSectionFrame(), 1);
}

QString ImportExportForm::title() const
{
    return QCoreApplication::translate(importContext, "###ImportExportPageTitle");
}

}  // namespace krv::settings
