#include "settingsui/DisplaySettingsForm.h"

#include "app/services/ColorManager.h"
#include "settingsui/SettingEnumModels.h"
#include "settingsui/SettingsHost.h"
#include "views/InteractorStyleCommon.h"  // completes a type View3D.h only names
#include "views/View3D.h"
#include "widgets/ColorWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vtkMultiThreader.h>

Q_DECLARE_METATYPE(krv::Background3D)

template <>
struct EnumClassTraits<krv::Background3D> {
    static constexpr int count = 7;
    static const char* context() { return "krv::Background3D"; }
    static const char* sourceText(int value)
    {
        static const char* const names[count] = {
            QT_TRANSLATE_NOOP("krv::Background3D", "Dark Gradient"),  QT_TRANSLATE_NOOP("krv::Background3D", "Grey Gradient"),
            QT_TRANSLATE_NOOP("krv::Background3D", "Bright Gradient"), QT_TRANSLATE_NOOP("krv::Background3D", "Black"),
            QT_TRANSLATE_NOOP("krv::Background3D", "White"),          QT_TRANSLATE_NOOP("krv::Background3D", "Grey"),
            QT_TRANSLATE_NOOP("krv::Background3D", "Beige")};
        return names[value >= 0 && value < count ? value : 0];
    }
};

const char* EnumClassTraits<Stereo3DParameters::StereoType>::sourceText(int value)
{
    static const char* const names[count] = {
        QT_TRANSLATE_NOOP("Stereo3DParameters", "Interlaced"),
        QT_TRANSLATE_NOOP("Stereo3DParameters", "Red-Blue-Anaglyph"),
        QT_TRANSLATE_NOOP("Stereo3DParameters", "Red-Cyan-Anaglyph"),
        QT_TRANSLATE_NOOP("Stereo3DParameters", "Green-Magenta-Anaglyph"),
        QT_TRANSLATE_NOOP("Stereo3DParameters", "Crystal Eyes")};
    return names[value >= 0 && value < count ? value : 0];
}

namespace {

constexpr const char* displayContext = "DisplaySettingsForm";
using BackgroundModel = EnumClassListModel<krv::Background3D>;
using StereoType = Stereo3DParameters::StereoType;
using krv::settings::selectValue;


}  // namespace

Qt::ItemFlags DisplaySettingsForm::StereoTypeModel::flags(const QModelIndex& index) const
{
    if (index.row() == Stereo3DParameters::QuadBuffer && !m_stereoBuffers)
        return Qt::NoItemFlags;
    return EnumClassListModel::flags(index);
}

struct DisplaySettingsForm::Form {
    QComboBox* interpolation = new QComboBox;
    QCheckBox* worldCoords = new QCheckBox;
    QComboBox* background = new QComboBox;
    QCheckBox* parallel = new QCheckBox;
    QCheckBox* clipMeshes = new QCheckBox;
    QCheckBox* closeClipped = new QCheckBox;
    QComboBox* vrType = new QComboBox;
    QLabel* vrNotice = new QLabel;
    QLabel* vrQualityLabel = new QLabel;
    QSlider* vrQuality = new QSlider(Qt::Horizontal);
    QLabel* vrLow = new QLabel;
    QLabel* vrHigh = new QLabel;
    QCheckBox* maskBlending = new QCheckBox;
    QCheckBox* highQuality = new QCheckBox;
    QComboBox* lineWidth = new QComboBox;
    ColorWidget* toolColor = new ColorWidget;
    QCheckBox* logo = new QCheckBox;
    QComboBox* stereoType = new QComboBox;
    QLabel* saturationLabel = nullptr;
    QFrame* saturationFrame = new QFrame;
    QSlider* saturation = new QSlider(Qt::Horizontal);
    QLabel* bestStereo = new QLabel;
    QLabel* keepColors = new QLabel;
    QCheckBox* invertEyes = new QCheckBox;
};

DisplaySettingsForm::DisplaySettingsForm(krv::SettingsHost& host, QWidget* parent)
    : SettingsFormBase(parent), m_form(std::make_unique<Form>()), m_host(host)
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("DisplaySettingsForm"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    QGridLayout* grid = nullptr;
    auto group = [&](const char* header) {
        QVBoxLayout* box = nullptr;
        QFrame* frame = addTitledFrame(box, translated(displayContext, header));
        grid = new QGridLayout;
        box->addLayout(grid);
        layout->addWidget(frame);
    };
    auto row = [&](const char* labelText, QWidget* editor, const char* name) -> QLabel* {
        editor->setObjectName(QLatin1String(name));
        const int r = grid->rowCount();
        QLabel* label = labelText ? addRowLabel(translated(displayContext, labelText)) : nullptr;
        if (label)
            grid->addWidget(label, r, 0);
        grid->addWidget(editor, r, 1);
        return label;
    };

    group(QT_TRANSLATE_NOOP("DisplaySettingsForm", "2D Views"));
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Interpolation:"), f.interpolation, "interpolationComboBox");
    f.interpolation->addItems({QString(), QString()});
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Display World Coordinates"), f.worldCoords, "worldCoordsCheckBox");

    group(QT_TRANSLATE_NOOP("DisplaySettingsForm", "3D View"));
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "3D Background:"), f.background, "backgroundComboBox");
    f.background->setModel(new BackgroundModel(this));
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Parallel Projection"), f.parallel, "parallelCheckbox");
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Clip 3D Models"), f.clipMeshes, "clipMeshesCheckBox");
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Close Clipped Surfaces"), f.closeClipped, "closeClippedSurfaceBox");
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Volume Renderer"), f.vrType, "vrTypeComboBox");
    f.vrType->addItems({QString(), QString()});
    row(nullptr, f.vrNotice, "vrNoticeLabel");
    grid->addWidget(f.vrQualityLabel, grid->rowCount(), 0);
    row(nullptr, f.vrQuality, "vrQualitySlider");
    f.vrQuality->setRange(32, 1024);
    f.vrQuality->setSingleStep(2);
    f.vrQuality->setValue(200);
    f.vrQuality->setTickPosition(QSlider::TicksBelow);
    f.vrQuality->setTickInterval(64);
    for (QWidget* hidden : std::initializer_list<QWidget*>{f.vrNotice, f.vrQualityLabel, f.vrQuality, f.vrLow, f.vrHigh})
        hidden->hide();
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Mask Dataset Blending"), f.maskBlending, "maskDatasetBlendingCheckBox");
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "High Quality Rendering"), f.highQuality, "checkBoxHighQuality");
    f.highQuality->setChecked(true);

    group(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Views"));
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Line Width:"), f.lineWidth, "lineComboBox");
    f.lineWidth->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")});
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Tool Color:"), f.toolColor, "toolColorWidget");
    f.toolColor->setFixedSize(13, 13);
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Show Logo"), f.logo, "logoCheckBox");

    group(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Stereo 3D"));
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Stereo 3D type:"), f.stereoType, "combo3DStereoType");
    f.stereoType->setMinimumSize(200, 20);
    f.stereoType->setModel(new StereoTypeModel(host.gpuHasStereoBuffers(), this));
    auto* saturationBox = new QGridLayout(f.saturationFrame);
    saturationBox->setContentsMargins(0, 0, 0, 0);
    saturationBox->addWidget(f.saturation, 0, 0, 1, 2);
    saturationBox->addWidget(f.bestStereo, 1, 0, Qt::AlignLeft);
    saturationBox->addWidget(f.keepColors, 1, 1, Qt::AlignRight);
    f.saturation->setMinimumSize(280, 30);
    // To 100, not the slider's own 99: a stored full saturation stays full.
    f.saturation->setRange(0, 100);
    f.saturationLabel = row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Anaglyph Saturation:"), f.saturationFrame,
                            "frameAnaglyphSaturation");
    f.saturation->setObjectName(QStringLiteral("sliderAnaglyphSaturation"));
    row(QT_TRANSLATE_NOOP("DisplaySettingsForm", "Invert left/right picture"), f.invertEyes, "checkboxInvertEyes");

    auto* last = createSectionFrame();
    last->setObjectName(QStringLiteral("frameLast"));
    layout->addWidget(last, 1);
    retranslateUi();
}

DisplaySettingsForm::~DisplaySettingsForm() = default;

void DisplaySettingsForm::setupConnections()
{
    connect(m_form->stereoType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DisplaySettingsForm::stereoTypeSpecificFormSettings);
}

QString DisplaySettingsForm::title() const
{
    return QCoreApplication::translate(displayContext, "###DisplaySettingsPageTitle");
}

void DisplaySettingsForm::retranslateUi()
{
    Form& f = *m_form;
    SettingsFormBase::retranslateUi();
    auto tr = [](const char* source) { return QCoreApplication::translate(displayContext, source); };
    f.interpolation->setItemText(0, tr("Linear"));
    f.interpolation->setItemText(1, tr("Nearest"));
    f.vrType->setItemText(0, tr("GPU RayCaster"));
    f.vrType->setItemText(1, tr("CPU RayCaster"));
    f.vrNotice->setText(tr("Changes to the Volume Renderer Technique will take effect only after the Volume "
                           "Renderering is updated."));
    f.vrQualityLabel->setText(tr("Volume Renderer Quality:"));
    f.vrLow->setText(tr("Low"));
    f.vrHigh->setText(tr("High"));
    f.bestStereo->setText(tr("Best Stereo"));
    f.keepColors->setText(tr("Keep Colors"));
}

void DisplaySettingsForm::restoreSettings()
{
    Form& f = *m_form;
    const QSettings settings;
    ApplicationState& state = m_host.applicationState();
    const int interpolation = settings.value(QStringLiteral("ui/viewport2d_interpolation"), 1).toInt();
    if (interpolation == 0 || interpolation == 1)
        f.interpolation->setCurrentIndex(1 - interpolation);
    f.worldCoords->setChecked(state.displayWorldCoords());
    selectValue(f.background, m_host.viewportBackground3D());
    f.parallel->setChecked(settings.value(QStringLiteral("ui/parallel_projection"), false).toBool());
    f.highQuality->setChecked(settings.value(QStringLiteral("ui/high_quality_rendering"), true).toBool());
    f.clipMeshes->setChecked(settings.value(QStringLiteral("ui/meshclipping"), true).toBool());
    f.closeClipped->setChecked(settings.value(QStringLiteral("ui/closed_surface_clipping"), false).toBool());
    const VolumeRenderOptions& options = state.volumeRenderOptions();
    f.vrQuality->setValue(options.resolution <= 0 ? f.vrQuality->maximum() : options.resolution);
    if (options.rendererType >= 0 && options.rendererType < f.vrType->count())
        f.vrType->setCurrentIndex(options.rendererType);
    // The application page offers no more threads than VTK reports; a larger
    // stored count is saved as the count it shows.
    m_threads = std::clamp(options.threads, 0, vtkMultiThreader::GetGlobalDefaultNumberOfThreads());
    f.maskBlending->setChecked(m_host.maskDatasetBlendingEnabled());
    const int width = m_host.viewportLineWidth();
    if (width >= 1 && width <= 7)
        f.lineWidth->setCurrentIndex((width - 1) / 2);
    f.toolColor->setColor(ColorManager::getStoredAnnotationColor());
    f.logo->setChecked(settings.value(QStringLiteral("ui/logovisibility"), true).toBool());
    const Stereo3DParameters stereo = state.stereo3DParameters();
    f.stereoType->setCurrentIndex(std::clamp(int(stereo.stereoType()), 0, Stereo3DParameters::stereoTypeCount - 1));
    f.saturation->setValue(int(std::floor(stereo.anaglyphSaturation() * 100.0 + 0.5)));
    f.invertEyes->setChecked(stereo.isEyeInversion());
    stereoTypeSpecificFormSettings();
}

void DisplaySettingsForm::save()
{
    Form& f = *m_form;
    QSettings settings;
    ApplicationState& state = m_host.applicationState();
    if (f.interpolation->currentIndex() >= 0) {
        const int interpolation = f.interpolation->currentIndex() == 0 ? 1 : 0;
        state.setVoxelInterpolation(interpolation);
        settings.setValue(QStringLiteral("ui/viewport2d_interpolation"), interpolation);
    }
    state.setDisplayWorldCoords(f.worldCoords->isChecked());
    settings.setValue(QStringLiteral("ui/display_world_coordinates"), f.worldCoords->isChecked());
    const krv::Background3D background = BackgroundModel::currentValue(f.background);
    m_host.setViewportBackground3D(background);
    settings.setValue(QStringLiteral("ui/backgroundcolor"), QLatin1String(krv::View3D::background3DToString(background)));
    m_host.setParallelProjection(f.parallel->isChecked());
    settings.setValue(QStringLiteral("ui/parallel_projection"), f.parallel->isChecked());
    m_host.setHighQualityRendering(f.highQuality->isChecked());
    settings.setValue(QStringLiteral("ui/high_quality_rendering"), f.highQuality->isChecked());
    m_host.setMeshClippingActive(f.clipMeshes->isChecked());
    m_host.setClosedSurfaceClipping(f.closeClipped->isChecked());
    settings.setValue(QStringLiteral("ui/meshclipping"), f.clipMeshes->isChecked());
    settings.setValue(QStringLiteral("ui/closed_surface_clipping"), f.closeClipped->isChecked());
    VolumeRenderOptions options;
    options.resolution = f.vrQuality->value() == f.vrQuality->maximum() ? -1 : f.vrQuality->value();
    options.threads = m_threads;
    options.rendererType = std::max(0, f.vrType->currentIndex());
    state.setVolumeRenderOptions(options);  // writes its keys only when they changed
    m_host.setMaskDatasetBlendingEnabled(f.maskBlending->isChecked());
    settings.setValue(QStringLiteral("ui/mask_dataset_blending"), f.maskBlending->isChecked());
    const int width = 2 * std::max(0, f.lineWidth->currentIndex()) + 1;
    m_host.setViewportLineWidth(width);
    settings.setValue(QStringLiteral("ui/linewidth"), width);
    ColorManager::setAnnotationColor(f.toolColor->color());
    m_host.toggleShowLogo(f.logo->isChecked());
    settings.setValue(QStringLiteral("ui/logovisibility"), f.logo->isChecked());
    Stereo3DParameters stereo = state.stereo3DParameters();
    const StereoType type = EnumClassListModel<StereoType>::currentValue(f.stereoType);
    stereo.setStereoType(type);
    stereo.setColorMasks(Stereo3DParameters::leftColorMaskFor(type), Stereo3DParameters::rightColorMaskFor(type));
    stereo.setAnaglyphSaturation(f.saturation->value() / 100.0);
    stereo.setEyeInversion(f.invertEyes->isChecked());
    state.setStereo3DParameter(stereo);
}

void DisplaySettingsForm::set3DBackgroundForStyle(ApplicationState::StylesheetId style)
{
    selectValue(m_form->background, style == 2 ? krv::Background3D::DarkGradient : krv::Background3D::BrightGradient);
}

void DisplaySettingsForm::updateComputationThreads(int threadCount)
{
    m_threads = threadCount;
}

void DisplaySettingsForm::stereoTypeSpecificFormSettings()
{
    const StereoType type = EnumClassListModel<StereoType>::currentValue(m_form->stereoType);
    const bool colourMasks = type == Stereo3DParameters::RedCyanAnaglyph || type == Stereo3DParameters::GreenMagentaAnaglyph;
    m_form->saturationLabel->setVisible(colourMasks);
    m_form->saturationFrame->setVisible(colourMasks);
}
