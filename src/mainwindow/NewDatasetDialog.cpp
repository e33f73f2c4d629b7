/*
 * Lets the user describe an empty volume and allocates it on OK. Every change of a dimension or of
 * the voxel type runs updateSize(), which shows the memory needed and enables OK only within
 * maxBytes. accept() computes the size again, creates the dataset and keeps it in m_dataset, from
 * where takeDataset() hands it over.
 */
#include "mainwindow/NewDatasetDialog.h"

#include "dataset/ImageDataset.h"
#include "dataset/TypeID.h"
#include "datasetops/DatasetFactory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <new>

namespace krv {

namespace {

struct TypeChoice {
    vorl::TypeID id;
    unsigned bytes;
    const char* text;
};
// The combo box is filled in this order and its index is used directly as the index here. The byte
// count must match the type, since the size limit is computed from it.
const TypeChoice typeChoices[] = {
    {vorl::TYPE_UINT8, 1, QT_TRANSLATE_NOOP("krv::NewDatasetDialog", "8-bit unsigned")},
    {vorl::TYPE_INT16, 2, QT_TRANSLATE_NOOP("krv::NewDatasetDialog", "16-bit signed")},
    {vorl::TYPE_UINT16, 2, QT_TRANSLATE_NOOP("krv::NewDatasetDialog", "16-bit unsigned")},
    {vorl::TYPE_FLOAT, 4, QT_TRANSLATE_NOOP("krv::NewDatasetDialog", "32-bit float")},
};

}  // namespace

NewDatasetDialog::NewDatasetDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newDatasetDialog"));
    setWindowTitle(tr("New Dataset"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(tr("Dataset"), this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    form->addRow(tr("Name"), m_name);
    auto* dimsRow = new QHBoxLayout;
    auto* spacingRow = new QHBoxLayout;
    for (int a = 0; a < 3; ++a) {
        m_dims[a] = new QSpinBox(this);
        m_dims[a]->setObjectName(QStringLiteral("dimension%1").arg(a));
        m_dims[a]->setRange(1, 4096);
        m_dims[a]->setValue(256);
        dimsRow->addWidget(m_dims[a]);
        // Connected after setValue(), because updateSize() uses the combo box, label and buttons,
        // which do not exist yet.
        connect(m_dims[a], QOverload<int>::of(&QSpinBox::valueChanged), this, &NewDatasetDialog::updateSize);
        m_spacing[a] = new QDoubleSpinBox(this);
        m_spacing[a]->setObjectName(QStringLiteral("spacing%1").arg(a));
        // QDoubleSpinBox rounds its range to its decimals: with two, the minimum 0.0001 would
        // become 0 and permit a zero spacing.
        m_spacing[a]->setDecimals(4);
        m_spacing[a]->setRange(0.0001, 1000.0);
        m_spacing[a]->setValue(1.0);
        spacingRow->addWidget(m_spacing[a]);
    }
    form->addRow(tr("Size (voxels)"), dimsRow);
    form->addRow(tr("Spacing (mm)"), spacingRow);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("typeCombo"));
    for (const TypeChoice& t : typeChoices)
        m_type->addItem(tr(t.text));
    // Connected after filling: the first item added moves the index from -1 to 0, which would call
    // updateSize() before m_size exists.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NewDatasetDialog::updateSize);
    form->addRow(tr("Voxel type"), m_type);
    m_size = new QLabel(this);
    form->addRow(m_size);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &NewDatasetDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &NewDatasetDialog::reject);
    form->addRow(m_buttons);
    // Fills the label for the defaults: 256 x 256 x 256 voxels of 1 byte give 16.0 MiB.
    updateSize();
}

NewDatasetDialog::~NewDatasetDialog() = default;

QString NewDatasetDialog::name() const
{
    return m_name->text().trimmed();
}

vorl::ImageDatasetPtr NewDatasetDialog::takeDataset()
{
    return std::move(m_dataset);
}

void NewDatasetDialog::updateSize()
{
    // In 64 bits: 4096^3 voxels of 4 bytes do not fit in 32.
    unsigned long long bytes = typeChoices[qMax(0, m_type->currentIndex())].bytes;
    for (QSpinBox* d : m_dims)
        bytes *= static_cast<unsigned long long>(d->value());
    // The limit itself is allowed: 1024 x 1024 x 1024 voxels of 4 bytes are exactly 4 GiB and
    // pass.
    const bool fits = bytes <= maxBytes;
    m_size->setText(fits ? tr("%1 MiB").arg(double(bytes) / (1 << 20), 0, 'f', 1)
                         : tr("Too large: at most %1 GiB.").arg(maxBytes >> 30));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(fits);
}

void NewDatasetDialog::accept()
{
    const TypeChoice& t = typeChoices[qMax(0, m_type->currentIndex())];
    unsigned long long bytes = t.bytes;
    std::size_t dims[3];
    for (int a = 0; a < 3; ++a) {
        dims[a] = std::size_t(m_dims[a]->value());
        bytes *= dims[a];
    }
    // Checked here too, since accept() is public and can be called without the OK button.
    if (bytes > maxBytes)
        return;
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, t.id);
    // Wrapped before setDimensions(), which may throw, so that the pointer already has an owner.
    vorl::ImageDatasetPtr dataset(created);
    if (!dataset)
        return;
    try {
        ImageDatasetOps::setDimensions(dataset.get(), dims);
    } catch (const std::bad_alloc&) {
        // The dialog stays open so that a smaller size can be tried; the next change replaces this
        // message through updateSize().
        m_size->setText(tr("Not enough memory for a dataset of this size."));
        return;
    }
    dataset->worldEmbedding.setVoxelSpacing(
        vorl::WorldCoordinates(m_spacing[0]->value(), m_spacing[1]->value(), m_spacing[2]->value(), 0.0));
    // Stored only once every step has succeeded, so a failed attempt leaves m_dataset untouched.
    m_dataset = std::move(dataset);
    QDialog::accept();
}

}  // namespace krv
