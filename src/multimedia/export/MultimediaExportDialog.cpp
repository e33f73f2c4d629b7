/*
 * Lets the user choose snapshots, a picture or video mode, size, stereo format and target, and
 * hands the result to the export control. The constructor fills the form, and setupConnections
 * then wires the signals before the stored settings are loaded, so that loading runs through the
 * same slots as user input. Those slots keep the size pairs, the frame-rate list and the Export
 * button consistent. save asks for a destination, packs the widget values into a parameter object
 * with an overwrite callback, and closes the dialog once the control reports a start. The choices
 * go back to QSettings on destruction.
 */
#include "multimedia/export/MultimediaExportDialog.h"

#include "multimedia/SnapshotRecorder.h"
#include "multimedia/VideoExportFormats.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "multimedia/export/MultimediaExportDialogForm.h"
#include "multimedia/export/SnapshotCheckList.h"

#include "widgets/EnumClassListModel.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <limits>

template <>
struct EnumClassTraits<krv::StereoExportFormat> {
    // Rows 0 to 6 are cast straight to StereoExportFormat, so this count, the enum values and the
    // loop in selectStereo have to change together.
    static constexpr int count = 7;
    static const char* context() { return "StereoExportFormat"; }
    static const char* sourceText(int) { return ""; }
};

namespace krv {

namespace {

const char* const settingsGroup = "multimediaexport";

// The stereo formats by their shown names (the English name where the
// catalogue has none).
class StereoFormatListModel : public EnumClassListModel<StereoExportFormat> {
public:
    using EnumClassListModel::EnumClassListModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Replaces the shown text alone. Other roles reach the base class, because stereoOf and
        // selectStereo read the enum value through the edit role. The range check guards the cast,
        // as an invalid index has row -1.
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < rowCount())
            return stereoExportFormatName(StereoExportFormat(index.row()));
        return EnumClassListModel::data(index, role);
    }
};

// A text given by a "###" key: its catalogue wording, else the English one.
QString keyed(const char* key, const char* english)
{
    // Qt returns the key itself when the catalogue has no entry, so an unchanged result means "not
    // translated". Without a catalogue "###ButtonTextAccept" therefore shows as "Export".
    const QString translated = QCoreApplication::translate("krv::MultimediaExportDialog", key);
    return translated == QLatin1String(key) ? QString::fromUtf8(english) : translated;
}

// With no current row the variant is invalid and cannot be converted, which gives Deactivated.
StereoExportFormat stereoOf(const QComboBox* box)
{
    const QVariant v = box->currentData(Qt::EditRole);
    return v.canConvert<StereoExportFormat>() ? v.value<StereoExportFormat>() : StereoExportFormat::Deactivated;
}

// Works in two steps, from the stored key to the enum value and from there to the row holding it,
// so the stored setting does not depend on row order. An unknown or missing key leaves the value
// at 0 and selects that format. If no row holds the value, the selection stays as it was.
void selectStereo(QComboBox* box, const QString& key)
{
    int value = 0;
    for (int i = 0; i <= 6; ++i)
        if (stereoExportFormatKey(StereoExportFormat(i)) == key) {
            value = i;
            break;
        }
    for (int row = 0; row < box->count(); ++row)
        if (box->itemData(row, Qt::EditRole).value<StereoExportFormat>() == StereoExportFormat(value)) {
            box->setCurrentIndex(row);
            return;
        }
}

// Reads the enum stored as item data, not the shown name. With no current item the result is a
// value-initialised VideoExportFormat.
VideoExportFormat formatOf(const QComboBox* box)
{
    return box->currentData().value<VideoExportFormat>();
}

// Both boxes are silenced so that the pair arrives as given. With a locked ratio of 16:9, setting
// 1000 x 1000 unblocked would first turn the height into 562 and then, on setting the height to
// 1000, the width into 1777. Since the size slots do not run, the caller has to renew the stored
// ratio itself.
void setSize(QSpinBox* width, QSpinBox* height, int w, int h)
{
    const QSignalBlocker blockWidth(width);
    const QSignalBlocker blockHeight(height);
    width->setValue(w);
    height->setValue(h);
}

// Drops the fraction, so 562.5 becomes 562. The negated test also sends NaN to 0, and values too
// large for int are capped first because converting them would be undefined behaviour.
int truncatedToInt(double value)
{
    if (!(value > 0))
        return 0;
    return value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(value);
}

}  // namespace

// Builds and fills the form but connects nothing, so none of the slots react to the values set
// here. Stored settings are not read until setupConnections. The control may be null: the snapshot
// list then gets no recorder and exporting stays disabled.
MultimediaExportDialog::MultimediaExportDialog(MultimediaExportControl* control, QWidget* renderWidget,
                                               QWidget* parent)
    : KRV_Dialog(parent), m_form(std::make_unique<Ui::MultimediaExportDialog>()), m_control(control),
      m_renderWidget(renderWidget)
{
    qRegisterMetaType<StereoExportFormat>("krv::StereoExportFormat");
    qRegisterMetaType<VideoExportFormat>("krv::VideoExportFormat");
    Ui::MultimediaExportDialog& f = *m_form;
    f.setupUi(contentWidget);
    m_exportButton = f.buttonBox->button(QDialogButtonBox::Ok);
    m_cancelButton = f.buttonBox->button(QDialogButtonBox::Cancel);
    m_snapshotSelection =
        std::make_unique<SnapshotCheckList>(control ? control->snapshotRecorder() : nullptr, f.frameSnapshotList);
    // Sets the step of the arrows and keys; typed sizes need not be multiples of 8.
    f.resWidthSpinBox->setSingleStep(8);
    f.resHeightSpinBox->setSingleStep(8);
    f.formatComboBox->addItems({QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG")});
    // PNG is the preselection that remains when loadSettings finds no usable stored format.
    f.formatComboBox->setCurrentIndex(f.formatComboBox->findText(QStringLiteral("PNG"), Qt::MatchFixedString));
    // Entries that came with the form are dropped, since the lookups rely on every row carrying
    // its format as item data.
    f.containerComboBox->clear();
    for (const VideoExportFormat& format : videoExportFormats())
        f.containerComboBox->addItem(videoExportFormatName(format), QVariant::fromValue(format));
    f.stereo3DPictureFormatComboBox->setModel(new StereoFormatListModel(this));
    f.stereo3DVideoFormatComboBox->setModel(new StereoFormatListModel(this));
    // Ratios are width divided by height. They need a value before the first size change, because
    // with the ratio locked the size slots use them without computing them.
    m_pictureAspectRatio = double(f.pictureWidthSpinBox->value()) / f.pictureHeightSpinBox->value();
    m_videoAspectRatio = double(f.resWidthSpinBox->value()) / f.resHeightSpinBox->value();
}

// Saving here means the choices are remembered after a cancelled dialog too. The widgets being
// read still exist, as the base class destructor runs later.
MultimediaExportDialog::~MultimediaExportDialog()
{
    saveSettings();
    // Released explicitly while the form is intact, so the order in which the members are declared
    // does not matter.
    m_snapshotSelection.reset();
}

// Must run once, as a second call would double the connections. initializeState comes last on
// purpose: loading settings depends on the connected slots to show the right panel and to fill the
// frame-rate list when the container changes.
void MultimediaExportDialog::setupConnections()
{
    Ui::MultimediaExportDialog& f = *m_form;
    connect(m_exportButton, &QAbstractButton::clicked, this, &MultimediaExportDialog::save);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &MultimediaExportDialog::cancel);
    // The toggled state is passed on directly as the visibility of the panel.
    connect(f.videoExportRadioButton, &QRadioButton::toggled, f.videoSettingsPanel, &QWidget::setVisible);
    connect(f.videoExportRadioButton, &QRadioButton::toggled, this, &MultimediaExportDialog::updateButtonsAndLabels);
    connect(f.pictureExportRadioButton, &QRadioButton::toggled, f.pictureSettingsPanel, &QWidget::setVisible);
    connect(f.pictureExportRadioButton, &QRadioButton::toggled, this,
            &MultimediaExportDialog::updateButtonsAndLabels);
    connect(f.pushButtonAll, &QPushButton::clicked, m_snapshotSelection.get(), &SnapshotCheckList::selectAll);
    connect(f.pushButtonNone, &QPushButton::clicked, m_snapshotSelection.get(), &SnapshotCheckList::selectNone);
    connect(f.containerComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MultimediaExportDialog::changeCodecToContainer);
    // A new snapshot recalculates the duration and thereby replaces a value the user has typed.
    if (m_control && m_control->snapshotRecorder())
        connect(m_control->snapshotRecorder(), &SnapshotRecorder::snapshotCreated, this,
                &MultimediaExportDialog::changeVideoLength);
    connect(m_snapshotSelection.get(), &SnapshotCheckList::snapshotSelectionChanged, this,
            &MultimediaExportDialog::updateButtonsAndLabels);
    connect(f.pictureWidthSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MultimediaExportDialog::updatePictureImageSize);
    connect(f.pictureHeightSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MultimediaExportDialog::updatePictureImageSize);
    connect(f.pushButtonUseCurrentSizePicture, &QPushButton::clicked, this,
            &MultimediaExportDialog::setPictureResolutionToViewportSize);
    connect(f.resWidthSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MultimediaExportDialog::updateVideoImageSize);
    connect(f.resHeightSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MultimediaExportDialog::updateVideoImageSize);
    connect(f.pushButtonUseCurrentSizeVideo, &QPushButton::clicked, this,
            &MultimediaExportDialog::setVideoResolutionToViewportSize);
    // A video of no length would be no video: the export waits for a duration.
    connect(f.durationSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &MultimediaExportDialog::updateButtonsAndLabels);
    initializeState();
}

// Starts from picture mode and then lets the stored settings change it. The duration is set last,
// from the number of snapshots.
void MultimediaExportDialog::initializeState()
{
    Ui::MultimediaExportDialog& f = *m_form;
    f.videoSettingsPanel->hide();
    f.pictureSettingsPanel->hide();
    {
        // With the signal blocked, the connected setVisible does not run, so the panel has to be
        // shown by hand.
        const QSignalBlocker block(f.pictureExportRadioButton);
        f.pictureExportRadioButton->setChecked(true);
        f.pictureSettingsPanel->show();
    }
    updateButtonsAndLabels();
    loadSettings();
    changeVideoLength();
}

// The button texts are set after the form's own texts, and replace the standard wording of the Ok
// and Cancel buttons.
void MultimediaExportDialog::retranslate()
{
    m_form->retranslateUi(contentWidget);
    setTitle(keyed("###MultimediaExportDialogTitle", "Export Multimedia"));
    m_exportButton->setText(keyed("###ButtonTextAccept", "Export"));
    m_cancelButton->setText(keyed("###ButtontextReject", "Cancel"));
}

int MultimediaExportDialog::exec()
{
    // The timer fires from a running event loop, so the refresh sees the state at that time, such
    // as an export that is still running, and fits the size of the dialog to it.
    QTimer::singleShot(10, this, &MultimediaExportDialog::updateButtonsAndLabels);
    return KRV_Dialog::exec();
}

void MultimediaExportDialog::cancel()
{
    reject();
}

// The order matters: each width is set before its height, whose fallback is derived from it, and
// the container before the frame rate, because choosing a container rebuilds the list of rates.
void MultimediaExportDialog::loadSettings()
{
    Ui::MultimediaExportDialog& f = *m_form;
    QSettings settings;
    settings.beginGroup(QLatin1String(settingsGroup));
    f.pictureExportRadioButton->setChecked(settings.value(QStringLiteral("image_export"), false).toBool());
    // The match ignores case. A missing or unknown name gives -1 and leaves the format chosen in
    // the constructor.
    const int formatIndex = f.formatComboBox->findText(settings.value(QStringLiteral("image_format")).toString(),
                                                       Qt::MatchFixedString);
    if (formatIndex >= 0)
        f.formatComboBox->setCurrentIndex(formatIndex);
    f.pictureWidthSpinBox->setValue(settings.value(QStringLiteral("image_width"), 1920).toInt());
    // The fallback uses the width the box accepted and integer arithmetic: 1920 gives 1080, 1000
    // gives 562.
    f.pictureHeightSpinBox->setValue(
        settings.value(QStringLiteral("image_height"), f.pictureWidthSpinBox->value() * 9 / 16).toInt());
    selectStereo(f.stereo3DPictureFormatComboBox, settings.value(QStringLiteral("image_3dformat")).toString());
    f.videoExportRadioButton->setChecked(settings.value(QStringLiteral("video_export"), false).toBool());

    const VideoExportFormat format = videoExportFormatFromKey(
        settings.value(QStringLiteral("video_container"), videoExportFormatKey(defaultVideoExportFormat()))
            .toString());
    // Starting from the current row keeps it when the format is not found. setCurrentIndex emits
    // its signal on a real change alone, hence the direct call of the slot when the row stays the
    // same.
    int containerIndex = f.containerComboBox->currentIndex();
    for (int i = 0; i < f.containerComboBox->count(); ++i)
        if (f.containerComboBox->itemData(i).value<VideoExportFormat>() == format)
            containerIndex = i;
    // Also for a remembered format no longer listed: the frame-rate list is
    // filled for the container shown instead of staying empty.
    if (containerIndex != f.containerComboBox->currentIndex())
        f.containerComboBox->setCurrentIndex(containerIndex);
    else
        changeCodecToContainer(containerIndex);

    bool numeric = false;
    // The check for a finite number matters because text such as "nan" converts successfully. A
    // NaN would make every comparison in changeFramerateByValue false and silently pick the first
    // rate.
    double rate = settings.value(QStringLiteral("video_framerate"), defaultVideoFrameRate()).toDouble(&numeric);
    if (!numeric || !std::isfinite(rate))
        rate = defaultVideoFrameRate();
    // Picks the nearest listed rate, so a stored rate that the container does not offer still
    // leads to a valid choice.
    changeFramerateByValue(rate);
    f.resWidthSpinBox->setValue(settings.value(QStringLiteral("video_width"), 1920).toInt());
    f.resHeightSpinBox->setValue(
        settings.value(QStringLiteral("video_height"), f.resWidthSpinBox->value() * 9 / 16).toInt());
    selectStereo(f.stereo3DVideoFormatComboBox, settings.value(QStringLiteral("video_3dformat")).toString());
    m_exportPath = settings.value(QStringLiteral("export_path"), QDir::homePath()).toString();
    m_fileNameTemplate = settings.value(QStringLiteral("filename_template")).toString();
}

// Stereo formats and the container are stored by key, not by row, so a reordered list still finds
// them. The names used here must match those in loadSettings.
void MultimediaExportDialog::saveSettings()
{
    const Ui::MultimediaExportDialog& f = *m_form;
    QSettings settings;
    settings.beginGroup(QLatin1String(settingsGroup));
    settings.setValue(QStringLiteral("image_export"), f.pictureExportRadioButton->isChecked());
    settings.setValue(QStringLiteral("image_format"), f.formatComboBox->currentText());
    settings.setValue(QStringLiteral("image_width"), f.pictureWidthSpinBox->value());
    settings.setValue(QStringLiteral("image_height"), f.pictureHeightSpinBox->value());
    settings.setValue(QStringLiteral("image_3dformat"),
                      stereoExportFormatKey(stereoOf(f.stereo3DPictureFormatComboBox)));
    settings.setValue(QStringLiteral("video_export"), f.videoExportRadioButton->isChecked());
    settings.setValue(QStringLiteral("video_container"), videoExportFormatKey(formatOf(f.containerComboBox)));
    settings.setValue(QStringLiteral("video_duration"), f.durationSpinBox->value());
    // Six significant digits are enough, since loading picks the nearest rate: 30000/1001 is
    // stored as 29.97 and finds its entry again.
    settings.setValue(QStringLiteral("video_framerate"), QString::number(currentFrameRate(), 'g', 6));
    settings.setValue(QStringLiteral("video_width"), f.resWidthSpinBox->value());
    settings.setValue(QStringLiteral("video_height"), f.resHeightSpinBox->value());
    settings.setValue(QStringLiteral("video_3dformat"),
                      stereoExportFormatKey(stereoOf(f.stereo3DVideoFormatComboBox)));
    settings.setValue(QStringLiteral("export_path"), m_exportPath);
    settings.setValue(QStringLiteral("filename_template"), m_fileNameTemplate);
}

// Reads the number in the item data, because the shown text follows the system locale and may have
// a decimal comma. An empty list gives 0, which changeCodecToContainer takes as "no rate yet".
double MultimediaExportDialog::currentFrameRate() const
{
    const QVariant v = m_form->framerateComboBox->currentData();
    bool ok = false;
    const double rate = v.toDouble(&ok);
    return ok ? rate : 0.0;
}

// Rebuilds the list of rates for the container at this row and keeps the rate as close as possible
// to the previous one. A negative index means that no container is selected.
void MultimediaExportDialog::changeCodecToContainer(int index)
{
    if (index < 0)
        return;
    Ui::MultimediaExportDialog& f = *m_form;
    // Has to be read before the list is cleared, which would lose the selection.
    double previous = currentFrameRate();
    if (!(previous > 0))
        previous = defaultVideoFrameRate();
    const VideoExportFormat format = f.containerComboBox->itemData(index).value<VideoExportFormat>();
    f.framerateComboBox->clear();
    for (double rate : videoExportFrameRates(format))
        f.framerateComboBox->addItem(QLocale::system().toString(rate, 'g', 6), rate);
    changeFramerateByValue(previous);
}

// Selects the entry with the smallest distance. With 24 and 30 listed, 25 selects 24 (distance 1
// against 5). For 27 both are 3 away, and the strict comparison keeps the earlier entry.
void MultimediaExportDialog::changeFramerateByValue(double framerate)
{
    QComboBox* box = m_form->framerateComboBox;
    if (box->count() == 0)
        return;
    int best = 0;
    double bestDifference = std::abs(box->itemData(0).toDouble() - framerate);
    for (int i = 1; i < box->count(); ++i) {
        const double difference = std::abs(box->itemData(i).toDouble() - framerate);
        if (difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    if (box->currentIndex() != best)
        box->setCurrentIndex(best);
}

void MultimediaExportDialog::changeVideoLength()
{
    const int n = m_control && m_control->snapshotRecorder() ? m_control->snapshotRecorder()->snapshotCount() : 0;
    // Counts one second for each gap between neighbouring snapshots, so 5 snapshots give 4
    // seconds. None or one still gives 1, which keeps the duration above zero. This counts the
    // recorder's snapshots, not the ticked ones.
    m_form->durationSpinBox->setValue(std::max(n - 1, 1));
}

// With the ratio locked, the box that sent the signal leads and the other follows; any sender but
// the height box counts as the width.
void MultimediaExportDialog::updatePictureImageSize()
{
    Ui::MultimediaExportDialog& f = *m_form;
    if (f.checkBoxKeepPictureRatio->isChecked()) {
        if (sender() == f.pictureHeightSpinBox) {
            // Without the blocker the adjusted box would call this slot again and alter the box
            // being edited: at 16:9 a width of 1000 gives a height of 562, which would push the
            // width back to 999.
            const QSignalBlocker block(f.pictureWidthSpinBox);
            f.pictureWidthSpinBox->setValue(truncatedToInt(f.pictureHeightSpinBox->value() * m_pictureAspectRatio));
        } else {
            const QSignalBlocker block(f.pictureHeightSpinBox);
            f.pictureHeightSpinBox->setValue(truncatedToInt(f.pictureWidthSpinBox->value() / m_pictureAspectRatio));
        }
        // The stored ratio is left alone while locked, so rounding errors do not build up over
        // several edits.
        return;
    }
    // While unlocked, each edit records the current shape, which is the one kept when the user
    // locks the ratio.
    m_pictureAspectRatio = double(f.pictureWidthSpinBox->value()) / f.pictureHeightSpinBox->value();
}

// Follows the same rules as updatePictureImageSize, with a separate ratio and lock, so picture and
// video sizes do not affect each other.
void MultimediaExportDialog::updateVideoImageSize()
{
    Ui::MultimediaExportDialog& f = *m_form;
    if (f.checkBoxKeepVideoRatio->isChecked()) {
        if (sender() == f.resHeightSpinBox) {
            const QSignalBlocker block(f.resWidthSpinBox);
            f.resWidthSpinBox->setValue(truncatedToInt(f.resHeightSpinBox->value() * m_videoAspectRatio));
        } else {
            const QSignalBlocker block(f.resHeightSpinBox);
            f.resHeightSpinBox->setValue(truncatedToInt(f.resWidthSpinBox->value() / m_videoAspectRatio));
        }
        return;
    }
    m_videoAspectRatio = double(f.resWidthSpinBox->value()) / f.resHeightSpinBox->value();
}

void MultimediaExportDialog::setPictureResolutionToViewportSize()
{
    if (!m_renderWidget)
        return;
    Ui::MultimediaExportDialog& f = *m_form;
    setSize(f.pictureWidthSpinBox, f.pictureHeightSpinBox, m_renderWidget->width(), m_renderWidget->height());
    // setSize kept the size slot from running, so the ratio is renewed here. It is taken from the
    // boxes because they may have limited the size to their range.
    m_pictureAspectRatio = double(f.pictureWidthSpinBox->value()) / f.pictureHeightSpinBox->value();
}

void MultimediaExportDialog::setVideoResolutionToViewportSize()
{
    if (!m_renderWidget)
        return;
    Ui::MultimediaExportDialog& f = *m_form;
    setSize(f.resWidthSpinBox, f.resHeightSpinBox, m_renderWidget->width(), m_renderWidget->height());
    m_videoAspectRatio = double(f.resWidthSpinBox->value()) / f.resHeightSpinBox->value();
}

// Derives all enabled states afresh from the selection, the mode, the duration and the running
// export, so it can be called at any time and in any order with other changes.
void MultimediaExportDialog::updateButtonsAndLabels()
{
    Ui::MultimediaExportDialog& f = *m_form;
    const int n = m_snapshotSelection->selectedSnapshots().size();
    f.videoExportRadioButton->setEnabled(n >= 2);
    f.pictureExportRadioButton->setEnabled(n >= 1);
    // A choice that cannot be taken says why.
    f.videoExportRadioButton->setToolTip(n >= 2 ? QString() : tr("A video needs at least two snapshots chosen."));
    f.pictureExportRadioButton->setToolTip(n >= 1 ? QString() : tr("Pictures need at least one snapshot chosen."));
    const bool running = m_control && m_control->isExportRunning();
    f.exportRunningLabel->setVisible(running);
    // A radio button stays checked when it is disabled, so the count is tested again. If video is
    // chosen and one snapshot is left, the Export button goes off.
    const bool pictures = f.pictureExportRadioButton->isChecked() && n >= 1;
    const bool video = f.videoExportRadioButton->isChecked() && n >= 2 && f.durationSpinBox->value() > 0;
    m_exportButton->setEnabled(m_control && !running && (pictures || video));
    f.snapshotPanel->setEnabled(!running);
    // Showing or hiding a panel or the label changes the space needed, so the dialog is fitted to
    // its content again.
    adjustSize();
    updateGeometry();
}

QString MultimediaExportDialog::startFolder() const
{
    // A remembered folder that is gone no longer makes a useful start.
    if (!m_exportPath.isEmpty() && QFileInfo(m_exportPath).isDir())
        return m_exportPath;
    return QDir::toNativeSeparators(QDir::homePath());
}

// Asks for the destination first and builds the parameters afterwards. Each early return leaves
// the dialog open with its choices intact, so the user can try again.
void MultimediaExportDialog::save()
{
    Ui::MultimediaExportDialog& f = *m_form;
    if (!m_control)
        return;
    if (f.pictureExportRadioButton->isChecked()) {
        const QString chosen = KRV_FileDialog::getExistingDirectory(
            this, tr("Select Directory for Picture Export"), startFolder(), QFileDialog::ShowDirsOnly);
        if (chosen.isEmpty())
            return;
        QString name = QStringLiteral("Exported_Pictures_%1")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        // Windows does not allow colons in file names, so a time of 14:05:09 becomes 14-05-09.
        name.replace(QLatin1Char(':'), QLatin1Char('-'));
        const QString target = QDir(chosen).absoluteFilePath(name);
        // An existing folder is accepted, which can happen with two exports in the same second;
        // confirmPictureOverwrite then guards the pictures in it.
        if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
            KRV_MessageBox box(3, keyed("###Failed to Create Directory", "Failed to Create Directory"),
                               keyed("###Could not create subdirectory to save pictures.",
                                     "Could not create the subdirectory for the picture export."),
                               QDialogButtonBox::Ok, this);
            box.exec();
            return;
        }
        m_fileNameTemplate = tr("Picture");
        m_exportPath = target;
    } else if (f.videoExportRadioButton->isChecked()) {
        const QString filter =
            tr("Video file (*.%1)").arg(videoExportFormatExtension(formatOf(f.containerComboBox)));
        const QString proposed = QDir(startFolder()).absoluteFilePath(tr("Video"));
        const QString file = KRV_FileDialog::getSaveFileName(this, tr("Select Video Filename"), proposed, filter,
                                                             nullptr, QFileDialog::Options());
        if (file.isEmpty())
            return;
        const QFileInfo info(file);
        // Removes the last suffix alone, so "tour.v2.mp4" gives "tour.v2". The file type travels
        // separately as the container format.
        m_fileNameTemplate = info.completeBaseName();
        m_exportPath = info.absolutePath();
    }
    if (m_exportPath.isEmpty())
        return;

    bool started = false;
    if (f.pictureExportRadioButton->isChecked()) {
        PictureExportParameters p;
        p.size = QSize(f.pictureWidthSpinBox->value(), f.pictureHeightSpinBox->value());
        p.snapshots = m_snapshotSelection->selectedSnapshots();
        p.stereo = stereoOf(f.stereo3DPictureFormatComboBox);
        p.name = m_fileNameTemplate;
        p.directory = m_exportPath;
        // The callback captures the dialog and opens its message box on top of it, so it must not
        // be called after the dialog is gone.
        p.confirmOverwrite = [this](const QString& path, int count) { return confirmPictureOverwrite(path, count); };
        p.format = f.formatComboBox->currentText();
        started = m_control->exportPictures(p);
    } else if (f.videoExportRadioButton->isChecked()) {
        VideoExportParameters p;
        p.size = QSize(f.resWidthSpinBox->value(), f.resHeightSpinBox->value());
        p.snapshots = m_snapshotSelection->selectedSnapshots();
        p.stereo = stereoOf(f.stereo3DVideoFormatComboBox);
        p.name = m_fileNameTemplate;
        p.directory = m_exportPath;
        p.confirmOverwrite = [this](const QString& path) { return confirmVideoOverwrite(path); };
        p.format = formatOf(f.containerComboBox);
        // The box holds seconds: 4.5 becomes 4500 ms, and fractions of a millisecond are cut off.
        p.durationMs = int(f.durationSpinBox->value() * 1000);
        p.frameRate = currentFrameRate();
        started = m_control->exportVideo(p);
    }
    // The control reports refusals itself, so nothing is shown here and the dialog stays open for
    // a correction.
    if (!started)
        return;
    updateButtonsAndLabels();
    accept();
}

// Returns true when the path is free or the user agrees to replace the file. Anything else that
// exists there is refused without a question.
bool MultimediaExportDialog::confirmVideoOverwrite(const QString& path)
{
    const QString p = QDir::cleanPath(path);
    const QFileInfo info(p);
    if (!info.exists())
        return true;
    if (info.isFile())
        return askOverwritePermission(this, p);
    // Said rather than left silent: the dialog stays open for another name.
    KRV_MessageBox box(2, keyed("###OverwritePermissionTitle", "Overwrite Multimedia Export"),
                       tr("The video cannot be written to \"%1\": a folder of that name is in the way.")
                           .arg(QDir::toNativeSeparators(p)),
                       QDialogButtonBox::Ok, this);
    box.exec();
    return false;
}

// Tries the numbered names from 1 to count and asks once, at the first existing file; that answer
// stands for the whole series. With 3 pictures and only number 2 present, the question names
// number 2. Folders do not count as a conflict.
bool MultimediaExportDialog::confirmPictureOverwrite(const QString& path, int count)
{
    const QString pattern = numberedFileNamePattern(path).first;
    for (int i = 1; i <= count; ++i) {
        const QString candidate = QDir::cleanPath(pattern.arg(i));
        if (QFileInfo(candidate).isFile())
            return askOverwritePermission(this, candidate);
    }
    return true;
}

bool MultimediaExportDialog::askOverwritePermission(QWidget* parent, const QString& path)
{
    const QString text = QCoreApplication::translate("krv::MultimediaExportDialog", "###Do you want to overwrite %1?");
    // Getting the key back means there is no translation, as in keyed. The placeholder is filled
    // in afterwards, so a translation has to keep its %1.
    const QString question = text == QLatin1String("###Do you want to overwrite %1?")
                                 ? QStringLiteral("Do you want to overwrite \"%1\"?")
                                 : text;
    KRV_MessageBox box(4, keyed("###OverwritePermissionTitle", "Overwrite Multimedia Export"),
                       question.arg(QDir::toNativeSeparators(path)), QDialogButtonBox::Yes | QDialogButtonBox::No,
                       parent);
    // Any result other than Yes counts as a refusal, including closing the box.
    return box.exec() == QDialogButtonBox::Yes;
}

}  // namespace krv

#include "moc_MultimediaExportDialog.cpp"
