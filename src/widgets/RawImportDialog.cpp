/*
 * Collects how a raw file is to be read and allows OK only while the file is large enough for the
 * chosen voxels. Changes to type, offset, counts or spacing run through updateUi, which renews the
 * limits, the status line and the OK button. setFileName measures the file and restores its entry
 * from the history in QSettings; accept puts the current choice at the front of that history.
 * askRawImportOptions drives the whole sequence and must lock the spacing before it names the
 * file, so that the history cannot replace the reference's spacing.
 */
#include "widgets/RawImportDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "dataset/ImageDataset.h"
#include "datasetops/VoxelTypeTable.h"

namespace krv {

namespace {

const char context[] = "RawImportDialog";
const int historySize = 10;

QString text(const char* source)
{
    return QCoreApplication::translate(context, source);
}

// Brings a 64-bit size into spin box range, with the minimum winning: 3000000000 becomes INT_MAX,
// and 0 with a minimum of 1 becomes 1.
int clampedInt(qint64 v, int minimum)
{
    return int(std::max<qint64>(minimum, std::min<qint64>(v, INT_MAX)));
}

}  // namespace

RawImportDialog::RawImportDialog(QWidget* parent) : KRV_Dialog(parent)
{
    setObjectName(QLatin1String(context));
    auto* outer = new QVBoxLayout(contentWidget);
    auto* frame = new QFrame(contentWidget);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 6, 6, 0);

    auto* row1 = new QHBoxLayout;
    fileLabel = new QLabel(frame);
    row1->addWidget(fileLabel);
    row1->addStretch();
    layout->addLayout(row1);

    auto* grid1 = new QGridLayout;
    offsetBox = new QSpinBox(frame);
    offsetBox->setRange(0, 10000);
    offsetBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    typeBox = new QComboBox(frame);
    // The type id travels as item data, so options() and the history find a type by id and not by
    // its place in the list.
    for (int type : rawImportTypes())
        typeBox->addItem(ImageDatasetOps::typeDisplayName(type), type);
    byteOrderBox = new QComboBox(frame);
    // Three empty items hold the places; retranslate() can only set the text of items that exist.
    byteOrderBox->addItems({QString(), QString(), QString()});
    const char* labels1[] = {"File Offset (bytes):", "Element Type:", "Byte Order:"};
    QWidget* fields1[] = {offsetBox, typeBox, byteOrderBox};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(frame);
        // The English source stays with the label so that retranslate() can look it up again after
        // the shown text has changed.
        label->setProperty("sourceText", QString::fromLatin1(labels1[i]));
        formLabels << label;
        grid1->addWidget(label, i, 0);
        grid1->addWidget(fields1[i], i, 1);
    }
    layout->addLayout(grid1);

    auto* grid2 = new QGridLayout;
    auto* countLabel = new QLabel(frame);
    countLabel->setProperty("sourceText", QStringLiteral("Voxel Count:"));
    formLabels << countLabel;
    voxelSizeLabel = new QLabel(frame);
    voxelSizeLabel->setProperty("sourceText", QStringLiteral("Voxel Size:"));
    formLabels << voxelSizeLabel;
    grid2->addWidget(countLabel, 0, 0);
    grid2->addWidget(voxelSizeLabel, 1, 0);
    const char* axes[] = {"X:", "Y:", "Z:"};
    for (int i = 0; i < 3; ++i) {
        auto* countAxis = new QLabel(frame);
        countAxis->setProperty("sourceText", QString::fromLatin1(axes[i]));
        formLabels << countAxis;
        countBoxes[i] = new QSpinBox(frame);
        countBoxes[i]->setRange(1, 10000);
        countBoxes[i]->setValue(1);
        countBoxes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Column 0 holds the row title, then each axis takes two columns: X 1 and 2, Y 3 and 4, Z
        // 5 and 6.
        grid2->addWidget(countAxis, 0, 1 + 2 * i);
        grid2->addWidget(countBoxes[i], 0, 2 + 2 * i);

        sizeAxisLabels[i] = new QLabel(frame);
        sizeAxisLabels[i]->setProperty("sourceText", QString::fromLatin1(axes[i]));
        formLabels << sizeAxisLabels[i];
        sizeBoxes[i] = new QDoubleSpinBox(frame);
        // Must come before setRange, which rounds the limits to the decimals in force: with the
        // default two, the lower limit 1e-6 would turn into 0.
        sizeBoxes[i]->setDecimals(20);
        // A voxel size of 0 would make the voxel-to-world matrix singular.
        sizeBoxes[i]->setRange(1e-6, 99.99);
        sizeBoxes[i]->setValue(1.0);
        sizeBoxes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid2->addWidget(sizeAxisLabels[i], 1, 1 + 2 * i);
        grid2->addWidget(sizeBoxes[i], 1, 2 + 2 * i);
    }
    layout->addLayout(grid2);

    auto* row4 = new QHBoxLayout;
    statusLabel = new QLabel(frame);
    row4->addWidget(statusLabel);
    row4->addStretch();
    layout->addLayout(row4);
    layout->addStretch();

    outer->addWidget(frame);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, contentWidget);
    outer->addWidget(buttons);

    resize(318, 245);
    // Fills the labels and the byte order items, so all of them must exist by now.
    retranslate();
    statusLabel->setText(text("Dataset Size: %1 of %2 bytes"));

    // Connected last, because updateUi uses nearly all the widgets and a change signal during
    // construction would reach pointers that are not set yet. The byte order is not connected, as
    // it does not affect the size.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &RawImportDialog::accept);
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RawImportDialog::updateUi);
    connect(offsetBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &RawImportDialog::updateUi);
    for (int i = 0; i < 3; ++i) {
        connect(countBoxes[i], QOverload<int>::of(&QSpinBox::valueChanged), this, &RawImportDialog::updateUi);
        connect(sizeBoxes[i], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RawImportDialog::updateUi);
    }
}

void RawImportDialog::retranslate()
{
    setTitle(text("Raw Import Options"));
    setWindowTitle(text("Raw Import Options"));
    for (QLabel* label : formLabels)
        label->setText(text(label->property("sourceText").toString().toLatin1().constData()));
    byteOrderBox->setItemText(0, text("Little Endian"));
    byteOrderBox->setItemText(1, text("Big Endian"));
    byteOrderBox->setItemText(2, text("Native"));
}

void RawImportDialog::setFileName(const QString& name)
{
    if (name == fileName)
        return;
    fileName = name;
    const QFileInfo info(name);
    // A missing file has size 0. Since at least one byte is required, updateUi then disables OK.
    fileSize = info.size();
    displayName = info.fileName();
    // Must run before the history is applied: it opens the limits to the size of this file, and
    // setValue would otherwise cut the stored numbers to the old limits.
    updateUi();
    for (const RawImportHistoryEntry& entry : loadHistory()) {
        if (entry.fileName != name)
            continue;
        const RawImportOptions& o = entry.options;
        // The type comes before the counts, as their limits depend on its width: a file of 40000
        // bytes allows 40000 voxels per axis at one byte each but 20000 at two. A type the list
        // does not offer leaves the selection as it is.
        const int typeIndex = typeBox->findData(o.type_id);
        if (typeIndex >= 0)
            typeBox->setCurrentIndex(typeIndex);
        offsetBox->setValue(clampedInt(qint64(o.offset), 0));
        // A stored 0 selects item 1, Big Endian; other values select item 0.
        byteOrderBox->setCurrentIndex(o.byte_order == 0 ? 1 : 0);
        const std::uint64_t counts[3] = {o.x, o.y, o.z};
        for (int i = 0; i < 3; ++i) {
            // Capped while still unsigned, because a count above the signed range could turn
            // negative in the cast and end up as 1.
            countBoxes[i]->setValue(clampedInt(qint64(std::min<std::uint64_t>(counts[i], INT_MAX)), 1));
            // Disabled boxes belong to a locked spacing, which the history must not overwrite.
            if (sizeBoxes[i]->isEnabled())
                sizeBoxes[i]->setValue(o.worldEmbedding.getVoxelSpacing()[i]);
        }
        break;
    }
}

// The boxes still clamp to their own limits, so what they show can differ from a very small or
// large reference spacing. Callers that need the exact embedding have to put it back themselves,
// as askRawImportOptions does.
void RawImportDialog::lockSpacing(const RawImportOptions& o)
{
    voxelSizeLabel->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        sizeBoxes[i]->setValue(o.worldEmbedding.getVoxelSpacing()[i]);
        sizeBoxes[i]->setEnabled(false);
        sizeAxisLabels[i]->setEnabled(false);
    }
}

RawImportOptions RawImportDialog::options() const
{
    RawImportOptions o;
    o.type_id = typeBox->currentData().toInt();
    o.offset = std::uint64_t(offsetBox->value());
    // Item 1 gives 0 and the other two give 1, so a choice of Native comes back from the history
    // as item 0.
    o.byte_order = byteOrderBox->currentIndex() == 1 ? 0 : 1;
    o.x = std::uint64_t(countBoxes[0]->value());
    o.y = std::uint64_t(countBoxes[1]->value());
    o.z = std::uint64_t(countBoxes[2]->value());
    o.worldEmbedding.setVoxelSpacing(
        vorl::WorldCoordinates(sizeBoxes[0]->value(), sizeBoxes[1]->value(), sizeBoxes[2]->value(), 0.0));
    return o;
}

// Lowering a maximum below the current value changes that value and enters this method again
// through the signals. This ends by itself, since setting the same limit again changes nothing.
void RawImportDialog::updateUi()
{
    fileLabel->setText(text("File: %1 (%2 bytes)").arg(displayName).arg(fileSize));
    // At least 1, because the file size is divided by it below.
    const int width = std::max(1, ImageDatasetOps::bytesPerVoxel(typeBox->currentData().toInt()));
    offsetBox->setMaximum(clampedInt(fileSize, offsetBox->minimum()));
    // Limits each axis as if the other two were 1 and ignores the offset, so the product still has
    // to be checked below.
    for (QSpinBox* box : countBoxes)
        box->setMaximum(clampedInt(fileSize / width, box->minimum()));
    // 64-bit with overflow counted as "too large": the file can never hold it.
    std::uint64_t required = 0;
    bool overflow = __builtin_mul_overflow(std::uint64_t(countBoxes[0]->value()), std::uint64_t(countBoxes[1]->value()),
                                           &required);
    overflow = overflow || __builtin_mul_overflow(required, std::uint64_t(countBoxes[2]->value()), &required);
    overflow = overflow || __builtin_mul_overflow(required, std::uint64_t(width), &required);
    overflow = overflow || __builtin_add_overflow(required, std::uint64_t(offsetBox->value()), &required);
    // A longer file is accepted, a shorter one is not. For example, 512 x 512 x 4 voxels of 2
    // bytes at offset 512 require 2097152 + 512 = 2097664 bytes.
    const bool fits = !overflow && std::uint64_t(fileSize) >= required;
    QString status = text("Dataset Size: %1 of %2 bytes.").arg(required).arg(fileSize);
    if (!fits)
        status = QStringLiteral("<font color='red'>%1</font>").arg(status);
    statusLabel->setText(status);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(fits);
}

void RawImportDialog::accept()
{
    QList<RawImportHistoryEntry> history = loadHistory();
    const RawImportOptions chosen = options();
    // Dropping the older entry of this file first keeps one entry per file, so setFileName can
    // stop at its first match.
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [this](const RawImportHistoryEntry& e) { return e.fileName == fileName; }),
                  history.end());
    // Leaves room for the new entry: of ten other files the last one goes, nine stay, and the
    // prepend makes ten again.
    while (history.size() > historySize - 1)
        history.removeLast();
    history.prepend(RawImportHistoryEntry{fileName, chosen});
    saveHistory(history);
    KRV_Dialog::accept();
}

QList<RawImportHistoryEntry> RawImportDialog::loadHistory()
{
    QList<RawImportHistoryEntry> history;
    QSettings settings;
    settings.beginGroup(QLatin1String(context));
    // Empty or unreadable slots are skipped and do not end the search, so the result can be
    // shorter than ten but keeps its order, newest first.
    for (int i = 0; i < historySize; ++i) {
        const QString name = settings.value(QStringLiteral("FileName%1").arg(i)).toString();
        const QString text = settings.value(QStringLiteral("Options%1").arg(i)).toString();
        RawImportHistoryEntry entry;
        if (name.isEmpty() || text.isEmpty() || !entry.options.deserialize(text.toStdString()))
            continue;
        entry.fileName = name;
        history << entry;
    }
    return history;
}

void RawImportDialog::saveHistory(const QList<RawImportHistoryEntry>& history)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(context));
    for (int i = 0; i < std::min(int(history.size()), historySize); ++i) {
        settings.setValue(QStringLiteral("FileName%1").arg(i), history[i].fileName);
        settings.setValue(QStringLiteral("Options%1").arg(i), QString::fromStdString(history[i].options.serialize()));
    }
}

bool askRawImportOptions(const QString& fileName, QString& formatWord, const vorl::ImageDataset* reference,
                         const QString& title, QWidget* parent)
{
    RawImportDialog dialog(parent);
    dialog.setModal(true);
    if (!title.isEmpty())
        dialog.setTitle(title);
    // Only the embedding of this temporary object matters, as lockSpacing reads nothing else.
    if (reference) {
        RawImportOptions locked;
        locked.worldEmbedding = reference->worldEmbedding;
        dialog.lockSpacing(locked);
    }
    dialog.setFileName(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    RawImportOptions chosen = dialog.options();
    // The boxes carry just the spacing, and that clamped, so the reference's embedding is put back
    // whole.
    if (reference)
        chosen.worldEmbedding = reference->worldEmbedding;
    formatWord = QStringLiteral("raw;") + QString::fromStdString(chosen.serialize());
    return true;
}

bool askRawImportOptions(const QString& fileName, QString& formatWord, const QString& title, QWidget* parent)
{
    return askRawImportOptions(fileName, formatWord, nullptr, title, parent);
}

}  // namespace krv

#include "moc_RawImportDialog.cpp"
