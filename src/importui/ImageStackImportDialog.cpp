/*
 * Turns one picked picture into the description of a slice stack. setFileName lists the folder,
 * cuts the base name into digit runs, collects the files that differ only in the chosen run and
 * rebuilds the clickable name; a click on another run repeats the collecting on the same folder
 * listing. Both paths end in updateUI, which derives the slice count and decides whether OK is
 * enabled. prefix, suffix, numberCount and files must describe the same run, because slice numbers
 * are cut out of the file names by these lengths. fillOptions reads the widgets and these fields,
 * so it belongs after the dialog was accepted.
 */
#include "importui/ImageStackImportDialog.h"

#include <QDir>
#include <QDoubleValidator>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/ParallelFor.h"
#include "datasetops/VoxelTypeTable.h"
#include "importui/ImageStackImportDialogForm.h"
#include "io/ImageStackImportOptions.h"
#include "trees/QLabelButton.h"

namespace krv {

namespace {

// Probes for the picture headers of a scan: each holds one folder entry.
constexpr std::size_t probesPerPiece = 64;

// A spacing field in the C number format, whatever the locale: a text that is
// no number is 0.
double spacingNumber(const QLineEdit* field)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(field->text(), &ok);
    return ok ? value : 0.0;
}

}  // namespace

// Builds the form inside contentWidget and wires each input to updateUI. With no file set, files
// is empty and the slice count becomes 0, so the closing updateUI leaves OK disabled until
// setFileName has found a stack.
ImageStackImportDialog::ImageStackImportDialog(QWidget* parent)
    : KRV_Dialog(parent), ui(std::make_unique<Ui::ImageStackImportDialog>())
{
    ui->setupUi(contentWidget);
    retranslate();
    auto* validator = new QDoubleValidator(this);
    validator->setBottom(0);
    ui->lineEditXSpacing->setValidator(validator);
    ui->lineEditYSpacing->setValidator(validator);
    ui->lineEditZSpacing->setValidator(validator);
    connect(ui->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->spinBoxMinimalIndex, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ImageStackImportDialog::updateUI);
    connect(ui->spinBoxMaximalIndex, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ImageStackImportDialog::updateUI);
    connect(ui->checkBoxCompleteMissingSlices, &QCheckBox::clicked, this, &ImageStackImportDialog::updateUI);
    for (QLineEdit* field : {ui->lineEditXSpacing, ui->lineEditYSpacing, ui->lineEditZSpacing})
        connect(field, &QLineEdit::textChanged, this, &ImageStackImportDialog::updateUI);
    connect(ui->pushButtonMaxInterval, &QPushButton::clicked, this, &ImageStackImportDialog::setToMaximumInterval);
    updateUI();
}

// The pieces are children of the file name frame. Deleting them here, before the base class
// destroys its child widgets, takes them out of the frame, so they are not deleted twice.
ImageStackImportDialog::~ImageStackImportDialog()
{
    for (QLabelButton* piece : labels)
        delete piece;
}

// The order matters: detectNumberBlock needs the extension and the folder listing, scanStack needs
// the run it picks, and the labels and the volume text show the result of both.
void ImageStackImportDialog::setFileName(const QString& name)
{
    fileName = name;
    const QFileInfo info(fileName);
    extension = info.suffix();
    folderFiles = info.absoluteDir().entryList(QDir::Files, QDir::Name);
    detectNumberBlock();
    scanStack();
    buildFileNameLabels();
    updateUI();
}

// Shows a voxel size given from outside and locks the fields. QString::number writes the C format
// that spacingNumber reads back, and fillOptions later takes the values from these texts.
void ImageStackImportDialog::setFixedVoxelSpacing(const ImageStackImportOptions& options)
{
    const vorl::WorldCoordinates& spacing = options.worldEmbedding.getVoxelSpacing();
    QLineEdit* fields[] = {ui->lineEditXSpacing, ui->lineEditYSpacing, ui->lineEditZSpacing};
    for (int i = 0; i < 3; ++i) {
        fields[i]->setText(QString::number(spacing[i], 'g', 6));
        fields[i]->setEnabled(false);
    }
}

void ImageStackImportDialog::fillOptions(ImageStackImportOptions& options) const
{
    options.fillMissingSlices = ui->checkBoxCompleteMissingSlices->isChecked();
    options.minimalIndex = ui->spinBoxMinimalIndex->value();
    options.maximalIndex = ui->spinBoxMaximalIndex->value();
    options.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacingNumber(ui->lineEditXSpacing),
                                                                  spacingNumber(ui->lineEditYSpacing),
                                                                  spacingNumber(ui->lineEditZSpacing), 0.0));
    options.width = width;
    options.height = height;
    options.type = type;
    options.numberCount = numberCount;
    options.sliceCount = sliceCount;
    // Only the lengths of prefix and suffix are passed on, which together with numberCount locate
    // the digits within a file name.
    options.prefix = prefix.size();
    options.suffix = suffix.size();
}

void ImageStackImportDialog::retranslate()
{
    ui->retranslateUi(contentWidget);
    // retranslateUi has just put a placeholder text into this label, so the size is written again
    // after it.
    ui->labelVolumeSize->setText(volumeSizeText());
}

// Picks the names made of head, exactly the given number of digits, tail and the extension. With
// head "scan", 3 digits and an empty tail, "scan007.tif" matches while "scan07.tif" and
// "scan0007.tif" do not. Zero digits match the empty string, which leaves the picked name itself,
// in any case.
QStringList ImageStackImportDialog::matchingFiles(const QString& head, int digits, const QString& tail) const
{
    // Plain-text prefix and suffix: "[", "*" or "?" in a name match only themselves.
    const QRegularExpression pattern(
        QStringLiteral("\\A") + QRegularExpression::escape(head) + QStringLiteral("[0-9]{%1}").arg(digits) +
            QRegularExpression::escape(tail) + QStringLiteral("\\.") + QRegularExpression::escape(extension) +
            QStringLiteral("\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return folderFiles.filter(pattern);
}

// Splits the base name into its digit runs and selects the one that matches the most files.
// "scan12_003" gives two runs: "12" between "scan" and "_003", and "003" after "scan12_" with an
// empty suffix.
void ImageStackImportDialog::detectNumberBlock()
{
    blocks.clear();
    const QString base = QFileInfo(fileName).completeBaseName();
    const int length = base.size();
    int start = -1;
    // The loop goes one step past the last character, so that a run reaching the end of the name
    // is closed too.
    for (int i = 0; i <= length; ++i) {
        if (i < length && base.at(i).isDigit()) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            blocks.push_back({base.left(start), base.right(length - i), base.mid(start, i - start), i - start});
            start = -1;
        }
    }
    int best = 0;
    selectedBlock = -1;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int found = matchingFiles(blocks[i].prefix, blocks[i].count, blocks[i].suffix).size();
        // Starting from 0 and accepting equal counts means that some run is selected whenever
        // there is one, and that the later run wins a tie. For a single file "scan12_003" both
        // runs match one file, so "003" is taken.
        if (found >= best) {
            best = found;
            selectedBlock = int(i);
        }
    }
    if (selectedBlock < 0) {
        // Without digits the whole base name is the prefix, and numberCount 0 marks a stack that
        // has no numbers.
        prefix = base;
        suffix.clear();
        numberCount = 0;
    } else {
        prefix = blocks[selectedBlock].prefix;
        suffix = blocks[selectedBlock].suffix;
        numberCount = blocks[selectedBlock].count;
    }
}

// Collects the files of the selected run, finds their number range and the largest picture size,
// and sets up the range controls. It leaves the slice count to updateUI, which the callers run
// afterwards.
void ImageStackImportDialog::scanStack()
{
    files = matchingFiles(prefix, numberCount, suffix);
    width = 0;
    height = 0;
    int smallest = INT_MAX, largest = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (numberCount <= 0)
            continue;
        bool ok = false;
        // Cuts off suffix, dot and extension, then takes the digits at the end: "scan003_a.tif"
        // with suffix "_a" loses 6 characters and leaves "scan003", whose last 3 give 3. A number
        // too large for int fails to convert and is left out of the range.
        const int number = files[i].chopped(suffix.size() + extension.size() + 1).right(numberCount).toInt(&ok, 10);
        if (ok) {
            smallest = std::min(smallest, number);
            largest = std::max(largest, number);
        }
    }
    // Header probes on a few threads; the window keeps painting meanwhile.
    const QString folder = QFileInfo(fileName).absolutePath();
    std::atomic<int> maxWidth{0}, maxHeight{0};
    const std::size_t count = std::size_t(files.size());
    // Rounds up so that a rest gets its own piece: 130 files make 3 pieces, the last one holding
    // files 128 and 129.
    const std::size_t pieces = (count + probesPerPiece - 1) / probesPerPiece;
    // Raises a shared maximum without a lock. A failed exchange reloads seen with the current
    // value, so the loop ends once this thread has stored its value or another has stored one at
    // least as large.
    auto raise = [](std::atomic<int>& to, int value) {
        int seen = to.load();
        while (value > seen && !to.compare_exchange_weak(seen, value)) {
        }
    };
    vorl::parallelPiecesReporting(
        pieces, std::min(vorl::hardwareThreads(), 4u),
        [&](std::size_t k) {
            for (std::size_t i = k * probesPerPiece; i < std::min(count, (k + 1) * probesPerPiece); ++i) {
                QImageReader reader(QDir::toNativeSeparators(folder + QLatin1Char('/') + files[int(i)]));
                // Formats that cannot tell their size from the header are skipped and add nothing
                // to the maximum.
                if (!reader.supportsOption(QImageIOHandler::Size))
                    continue;
                const QSize size = reader.size();
                // QImageReader gives an invalid size of -1 x -1 when it cannot read the header,
                // which never raises a maximum that starts at 0.
                raise(maxWidth, size.width());
                raise(maxHeight, size.height());
            }
        },
        [](std::size_t) {
            // User input stays excluded, so no click on another digit run can start a second scan
            // while this one is still going through files.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    width = std::max(width, maxWidth.load());
    height = std::max(height, maxHeight.load());
    // The voxel type is set here without regard to the headers; volumeBytes and fillOptions use
    // it.
    if (!files.isEmpty())
        type = 12;
    // Changing range and value would otherwise fire valueChanged and run updateUI with one box
    // already new and the other still old.
    const QSignalBlocker blockMinimum(ui->spinBoxMinimalIndex);
    const QSignalBlocker blockMaximum(ui->spinBoxMaximalIndex);
    // A name without digits has no range to choose from, so its controls are switched off.
    if (numberCount == 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->spinBoxMinimalIndex, ui->spinBoxMaximalIndex,
                                                         ui->checkBoxCompleteMissingSlices, ui->pushButtonMaxInterval})
            w->setEnabled(false);
        ui->spinBoxMinimalIndex->setValue(0);
        ui->spinBoxMaximalIndex->setValue(0);
        minimalIndexFound = 0;
        maximalIndexFound = 0;
        return;
    }
    setRangeControlsDisabled(files.size() < 2);
    for (QSpinBox* box : {ui->spinBoxMinimalIndex, ui->spinBoxMaximalIndex}) {
        // The limits come before the values, because a spin box clamps a value to the limits it
        // has at that moment.
        box->setMinimum(smallest);
        box->setMaximum(largest);
    }
    ui->spinBoxMinimalIndex->setValue(smallest);
    ui->spinBoxMaximalIndex->setValue(largest);
    // Kept apart from the boxes, so that setToMaximumInterval can return to the full range after
    // the user has narrowed it.
    maximalIndexFound = largest;
    minimalIndexFound = smallest;
}

void ImageStackImportDialog::setRangeControlsDisabled(bool disabled)
{
    if (disabled) {
        ui->spinBoxMinimalIndex->setValue(0);
        ui->spinBoxMaximalIndex->setValue(0);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui->spinBoxMinimalIndex, ui->spinBoxMaximalIndex,
                                                     ui->checkBoxCompleteMissingSlices, ui->pushButtonMaxInterval})
        w->setEnabled(!disabled);
}

// Gives the number in the name of the file at this position, cut out as in scanStack. An index
// outside the list, a stack without numbers or a number that does not fit into int gives 0.
int ImageStackImportDialog::sliceNumberAt(int index) const
{
    if (numberCount <= 0 || index < 0 || index >= files.size())
        return 0;
    bool ok = false;
    const int number =
        files[index].chopped(std::min(files[index].size(), suffix.size() + extension.size() + 1)).right(numberCount).toInt(&ok, 10);
    return ok ? number : 0;
}

// Rebuilds the file name as a row of pieces, plain text alternating with clickable digit runs. The
// selected run is shown as "#" signs, one per digit, so "scan12_003" reads "scan12_###".
void ImageStackImportDialog::buildFileNameLabels()
{
    for (QLabelButton* piece : labels) {
        disconnect(piece, &QLabelButton::clicked, this, &ImageStackImportDialog::updateNumberBlock);
        delete piece;
    }
    labels.clear();
    const QFileInfo info(fileName);
    auto textPiece = [&](const QString& text) {
        auto* piece = new QLabelButton(text, ui->frameFileName);
        // An index of -1 marks plain text, which updateNumberBlock leaves alone.
        piece->setProperty("Index", -1);
        piece->setVisible(!text.isEmpty());
        labels.push_back(piece);
    };
    if (blocks.empty()) {
        labels.push_back(new QLabelButton(info.completeBaseName() + QLatin1Char('.') + extension, ui->frameFileName));
    } else {
        int shown = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Each prefix reaches back to the start of the name, so the part already shown is
            // skipped. In "scan12_003" the first piece is "scan" and shown becomes 6; the second
            // prefix "scan12_" from position 6 gives "_".
            const QString text = blocks[i].prefix.mid(shown);
            textPiece(text);
            const bool selected = int(i) == selectedBlock;
            auto* number = new QLabelButton(selected ? QString(numberCount, QLatin1Char('#')) : blocks[i].digits,
                                            ui->frameFileName);
            number->setProperty("Index", int(i));
            number->setProperty("Type", QStringLiteral("SelectedNumber"));
            number->setCursor(Qt::PointingHandCursor);
            connect(number, &QLabelButton::clicked, this, &ImageStackImportDialog::updateNumberBlock);
            labels.push_back(number);
            shown += text.size() + blocks[i].count;
        }
        textPiece(blocks.back().suffix + QLatin1Char('.') + extension);
    }
    for (QLabelButton* piece : labels)
        ui->horizontalLayout->addWidget(piece);
    // The stretching spacer has to stay behind the last piece to keep the name pushed to the left.
    // removeItem hands the old one back without deleting it, hence the explicit delete.
    if (spacer) {
        ui->horizontalLayout->removeItem(spacer);
        delete spacer;
    }
    spacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->horizontalLayout->addItem(spacer);
}

// Switches the stack to the digit run that was clicked. It finds the run through sender(), so a
// plain call without a signal does nothing.
void ImageStackImportDialog::updateNumberBlock()
{
    QObject* piece = sender();
    if (!piece)
        return;
    const int index = piece->property("Index").toInt();
    if (index < 0 || std::size_t(index) >= blocks.size())
        return;
    selectedBlock = index;
    // The pieces get new texts in place, because rebuilding the row would delete the sender while
    // its signal is still being delivered. All runs first get their digits back, then the clicked
    // one its "#" signs.
    for (QLabelButton* label : labels) {
        const int i = label->property("Index").isValid() ? label->property("Index").toInt() : -1;
        if (i != -1)
            label->setText(blocks[std::size_t(i)].digits);
    }
    numberCount = blocks[std::size_t(index)].count;
    suffix = blocks[std::size_t(index)].suffix;
    prefix = blocks[std::size_t(index)].prefix;
    if (auto* label = qobject_cast<QLabel*>(piece))
        label->setText(QString(numberCount, QLatin1Char('#')));
    scanStack();
    updateUI();
}

// Brings the range, the slice count, the size text and the OK button into agreement. It is both a
// slot and a plain call; sender() tells whether a spin box caused it.
void ImageStackImportDialog::updateUI()
{
    QObject* from = sender();
    QSpinBox* minimum = ui->spinBoxMinimalIndex;
    QSpinBox* maximum = ui->spinBoxMaximalIndex;
    // The box being changed gives way and stops at the other's value: with a maximum of 5, a
    // minimum raised to 6 goes back to 5.
    if (from == minimum && maximum->value() < minimum->value())
        minimum->setValue(maximum->value());
    else if (from == maximum && maximum->value() < minimum->value())
        maximum->setValue(minimum->value());
    if (ui->checkBoxCompleteMissingSlices->isChecked()) {
        // Completed stacks count each number of the range, others just the files present. For
        // files 1, 2 and 5 with the range 2 to 5 that makes 4 slices against 2.
        sliceCount = maximum->value() - minimum->value() + 1;
    } else {
        // Counts from the first file at or above the minimum to the last one at or below the
        // maximum, which relies on the files being in ascending number order. A range lying in a
        // gap, such as 3 to 4 for files 1, 2 and 5, gives first 2 and last 1, hence 0 slices.
        int first = -1, last = -1;
        for (int i = 0; i < files.size(); ++i) {
            const int number = sliceNumberAt(i);
            if (first < 0 && number >= minimum->value())
                first = i;
            if (number <= maximum->value())
                last = i;
        }
        sliceCount = first < 0 || last < 0 ? 0 : std::max(0, last - first + 1);
    }
    ui->labelVolumeSize->setText(volumeSizeText());
    // A voxel size of 0 (or no number) makes a volume without extent: its
    // views stay blank and its world position cannot be found.
    bool spacingUsable = true;
    for (const QLineEdit* field : {ui->lineEditXSpacing, ui->lineEditYSpacing, ui->lineEditZSpacing}) {
        const double spacing = spacingNumber(field);
        spacingUsable = spacingUsable && std::isfinite(spacing) && spacing > 0.0;
    }
    // Zero bytes covers a missing width, height or slice alike, so the product is the only test
    // needed besides the spacing.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(volumeBytes() != 0 && spacingUsable);
}

// The signals are blocked so that updateUI does not see a half-set range; it runs once when both
// boxes are set.
void ImageStackImportDialog::setToMaximumInterval()
{
    ui->spinBoxMaximalIndex->blockSignals(true);
    ui->spinBoxMinimalIndex->blockSignals(true);
    ui->spinBoxMaximalIndex->setValue(maximalIndexFound);
    ui->spinBoxMinimalIndex->setValue(minimalIndexFound);
    ui->spinBoxMaximalIndex->blockSignals(false);
    ui->spinBoxMinimalIndex->blockSignals(false);
    updateUI();
}

// Each factor is widened before multiplying, as int would overflow: 2048 x 2048 x 1000 voxels are
// already 4,194,304,000.
qint64 ImageStackImportDialog::volumeBytes() const
{
    return qint64(ImageDatasetOps::bytesPerVoxel(type)) * qint64(sliceCount) * qint64(width) * qint64(height);
}

QString ImageStackImportDialog::volumeSizeText() const
{
    return tr("%1 x %2 x %3 (%4 bytes)").arg(width).arg(height).arg(sliceCount).arg(volumeBytes());
}

}  // namespace krv

#include "moc_ImageStackImportDialog.cpp"
