/*
 * Lets the user describe a volume by name, element type, fill value, voxel counts and voxel sizes,
 * and allocates it when OK is pressed. Edits run through updateUi(), which marks invalid fields,
 * shows the size in bytes and enables OK. After presetGeometry() the counts and sizes are fixed; a
 * following enableGeometryEditing() frees them again but ties them together through a stored
 * extent, with updateResolution() keeping both in step. Only accept() checks free memory, and it
 * leaves the dialog open when no volume could be made.
 */
#include "projectui/NewDatasetDialog.h"

#include <cmath>
#include <limits>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/services/MessageBoxPresenter.h"
#include "app/PlatformServices.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ImageDataset.h"
#include "dataset/TypeID.h"
#include "datasetops/VoxelTypeTable.h"
#include "projectui/NewDatasetFill.h"

// Lets the combo box items carry the type itself in a QVariant; it has to stand at global scope,
// before the first use.
Q_DECLARE_METATYPE(vorl::TypeID)

namespace krv {

namespace {

// Looks texts up under the plain context "NewDatasetDialog", whereas tr() uses the class name
// including its namespace, so the two need separate translation entries.
QString newDatasetFormText(const char* text)
{
    return QCoreApplication::translate("NewDatasetDialog", text);
}

// The voxel types a new volume may have, in the order offered.
constexpr vorl::TypeID importVoxelTypes[] = {vorl::TYPE_INT8,  vorl::TYPE_UINT8, vorl::TYPE_INT16, vorl::TYPE_UINT16,
                                             vorl::TYPE_INT32, vorl::TYPE_UINT32, vorl::TYPE_FLOAT};

constexpr int maximumCount = std::numeric_limits<int>::max();

unsigned long long systemAvailableMemory()
{
    return PlatformServices::availablePhysicalMemory();
}
// One pointer serves all dialogs, so a replacement stays in force until setAvailableMemoryQuery()
// is called again; null restores the system query.
unsigned long long (*availableMemoryQuery)() = systemAvailableMemory;

}  // namespace

void NewDatasetDialog::setAvailableMemoryQuery(unsigned long long (*query)())
{
    availableMemoryQuery = query ? query : systemAvailableMemory;
}

// The widgets must exist before retranslateForm() fills them. The signals are connected last, so
// filling the fields and the type list does not run updateUi() on a half-built form; the closing
// call then sets the first valid state.
NewDatasetDialog::NewDatasetDialog(QWidget* parent) : KRV_Dialog(parent)
{
    qRegisterMetaType<vorl::TypeID>("vorl::TypeID");
    buildForm();
    resize(327, 144);
    setTitle(tr("Create Dataset"));
    retranslateForm();

    // The validator only restrains typing and still admits 0; updateUi() makes the real decision
    // and demands a size above 0.
    auto* sizeValidator = new QDoubleValidator(this);
    sizeValidator->setBottom(0.0);
    sizeValidator->setLocale(locale());
    for (QLineEdit* size : m_sizes)
        size->setValidator(sizeValidator);
    m_value->setValidator(new QDoubleValidator(this));

    for (vorl::TypeID type : importVoxelTypes)
        m_type->addItem(ImageDatasetOps::typeDisplayName(type), QVariant::fromValue(type));
    m_type->setCurrentIndex(0);

    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &NewDatasetDialog::accept);
    connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &NewDatasetDialog::reject);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NewDatasetDialog::updateUi);
    connect(m_name, &QLineEdit::textChanged, this, &NewDatasetDialog::updateUi);
    connect(m_value, &QLineEdit::textChanged, this, &NewDatasetDialog::updateUi);
    for (int a = 0; a < 3; ++a) {
        connect(m_sizes[a], &QLineEdit::textChanged, this, &NewDatasetDialog::updateUi);
        connect(m_counts[a], QOverload<int>::of(&QSpinBox::valueChanged), this, &NewDatasetDialog::updateUi);
    }
    updateUi();
}

NewDatasetDialog::~NewDatasetDialog() = default;

void NewDatasetDialog::buildForm()
{
    if (contentWidget->objectName().isEmpty())
        contentWidget->setObjectName(QStringLiteral("NewDatasetDialog"));
    contentWidget->resize(395, 236);
    auto* outer = new QVBoxLayout(contentWidget);
    auto* frame = new QFrame(contentWidget);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* frameLayout = new QVBoxLayout(frame);
    outer->addWidget(frame);

    auto* top = new QGridLayout;
    m_nameLabel = new QLabel(frame);
    m_name = new QLineEdit(frame);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_name->setAlignment(Qt::AlignRight);
    m_typeLabel = new QLabel(frame);
    m_type = new QComboBox(frame);
    m_type->setObjectName(QStringLiteral("typeCombo"));
    m_valueLabel = new QLabel(frame);
    m_value = new QLineEdit(frame);
    m_value->setObjectName(QStringLiteral("valueEdit"));
    m_value->setAlignment(Qt::AlignRight);
    top->addWidget(m_nameLabel, 0, 0);
    top->addWidget(m_name, 0, 1);
    top->addWidget(m_typeLabel, 1, 0);
    top->addWidget(m_type, 1, 1);
    top->addWidget(m_valueLabel, 2, 0);
    top->addWidget(m_value, 2, 1);
    frameLayout->addLayout(top);

    auto* geometry = new QGridLayout;
    m_countLabel = new QLabel(frame);
    m_sizeLabel = new QLabel(frame);
    geometry->addWidget(m_countLabel, 0, 0);
    geometry->addWidget(m_sizeLabel, 1, 0);
    for (int a = 0; a < 3; ++a) {
        m_countAxisLabels[a] = new QLabel(frame);
        m_sizeAxisLabels[a] = new QLabel(frame);
        m_counts[a] = new QSpinBox(frame);
        m_counts[a]->setObjectName(QStringLiteral("dimension%1").arg(a));
        m_counts[a]->setAlignment(Qt::AlignRight);
        // The minimum of 3 stays in force, while updateUi() raises the maximum to the largest int.
        m_counts[a]->setRange(3, 1000000);
        m_counts[a]->setValue(256);
        m_sizes[a] = new QLineEdit(frame);
        m_sizes[a]->setObjectName(QStringLiteral("spacing%1").arg(a));
        m_sizes[a]->setAlignment(Qt::AlignRight);
        // Column 0 holds the row captions, then each axis takes a label and a field: Y (a = 1)
        // uses columns 3 and 4.
        geometry->addWidget(m_countAxisLabels[a], 0, 1 + 2 * a);
        geometry->addWidget(m_counts[a], 0, 2 + 2 * a);
        geometry->addWidget(m_sizeAxisLabels[a], 1, 1 + 2 * a);
        geometry->addWidget(m_sizes[a], 1, 2 + 2 * a);
    }
    frameLayout->addLayout(geometry);

    auto* statusRow = new QHBoxLayout;
    m_status = new QLabel(frame);
    m_status->setObjectName(QStringLiteral("sizeLabel"));
    statusRow->addWidget(m_status);
    statusRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    frameLayout->addLayout(statusRow);
    frameLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, contentWidget);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    outer->addWidget(m_buttons);

    // The loop above creates counts and sizes alternately, so the order is chained by hand to
    // visit all counts before the sizes.
    QWidget::setTabOrder(m_type, m_counts[0]);
    QWidget::setTabOrder(m_counts[0], m_counts[1]);
    QWidget::setTabOrder(m_counts[1], m_counts[2]);
    QWidget::setTabOrder(m_counts[2], m_sizes[0]);
    QWidget::setTabOrder(m_sizes[0], m_sizes[1]);
    QWidget::setTabOrder(m_sizes[1], m_sizes[2]);
    QWidget::setTabOrder(m_sizes[2], m_buttons);
}

// Runs at construction and again from retranslate(). The name goes back to its default each time,
// with its signal blocked, while the value and the sizes are filled only when empty, so numbers
// already typed survive.
void NewDatasetDialog::retranslateForm()
{
    setWindowTitle(newDatasetFormText("Create Dataset"));
    m_nameLabel->setText(newDatasetFormText("Name:"));
    m_typeLabel->setText(newDatasetFormText("Element Type:"));
    m_valueLabel->setText(newDatasetFormText("Element Value:"));
    m_countLabel->setText(newDatasetFormText("Voxel Count:"));
    m_sizeLabel->setText(newDatasetFormText("Voxel Size:"));
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    for (int a = 0; a < 3; ++a) {
        m_countAxisLabels[a]->setText(newDatasetFormText(axes[a]));
        m_sizeAxisLabels[a]->setText(newDatasetFormText(axes[a]));
    }
    // The form's texts: applying them again puts the defaults back.
    const QSignalBlocker blockName(m_name);
    m_name->setText(newDatasetFormText("Dataset 1"));
    if (m_value->text().isEmpty())
        m_value->setText(QStringLiteral("0"));
    for (QLineEdit* size : m_sizes)
        if (size->text().isEmpty())
            size->setText(QStringLiteral("1"));
    m_status->setText(newDatasetFormText("Dataset Size: %1 bytes"));
}

void NewDatasetDialog::retranslate()
{
    setTitle(tr("Create Dataset"));
    retranslateForm();
}

QString NewDatasetDialog::name() const
{
    return m_name->text();
}

// Gives 0 when no item is selected, because the empty QVariant cannot be converted to a type.
int NewDatasetDialog::voxelType() const
{
    const QVariant data = m_type->currentData();
    return data.canConvert<vorl::TypeID>() ? int(data.value<vorl::TypeID>()) : 0;
}

// Reads the number in the dialog's locale, so "1,5" is 1.5 in German. The target is overwritten
// even on failure, so a caller cannot keep a default in it and has to look at the return value.
bool NewDatasetDialog::parse(const QLineEdit* edit, double* value) const
{
    bool ok = false;
    *value = locale().toDouble(edit->text(), &ok);
    return ok;
}

bool NewDatasetDialog::isOkEnabled() const
{
    return m_buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

QString NewDatasetDialog::statusText() const
{
    return m_status->text();
}

// Every field is checked on each call, since one edit can affect another: switching to an unsigned
// 8-bit type makes a value of 300 or -1 invalid.
void NewDatasetDialog::updateUi()
{
    const int type = voxelType();
    for (QSpinBox* count : m_counts)
        count->setMaximum(maximumCount);
    bool sizesValid = true;
    for (QLineEdit* size : m_sizes) {
        double v = 0.0;
        const bool valid = parse(size, &v) && v > 0.0;
        size->setStyleSheet(valid ? QString() : QString::fromLatin1(invalidStyle));
        sizesValid = sizesValid && valid;
    }
    double value = 0.0;
    const bool valueValid = parse(m_value, &value) && value >= ImageDatasetOps::typeMinValue(type) &&
                            value <= ImageDatasetOps::typeMaxValue(type);
    m_value->setStyleSheet(valueValid ? QString() : QString::fromLatin1(invalidStyle));
    const bool nameValid = !m_name->text().isEmpty();
    m_name->setStyleSheet(nameValid ? QString() : QString::fromLatin1(invalidStyle));

    std::uint64_t bytes = 0;
    // Free memory is passed as 0 because only the overflow result and the byte count are used
    // here. With 256 voxels per axis and a 2-byte type, bytes is 16777216 * 2 = 33554432, shown as
    // 32 MiB.
    const auto check = newdataset::checkSize(ImageDatasetOps::bytesPerVoxel(type),
                                             std::uint64_t(std::max(0, m_counts[0]->value())),
                                             std::uint64_t(std::max(0, m_counts[1]->value())),
                                             std::uint64_t(std::max(0, m_counts[2]->value())), 0, &bytes);
    // formattedDataSize takes a signed 64-bit count.
    const QString size = check == newdataset::SizeCheck::Overflows || bytes > std::uint64_t(INT64_MAX)
                             ? tr("too large")
                             : locale().formattedDataSize(qint64(bytes), 2, QLocale::DataSizeIecFormat);
    m_status->setText(tr("xxx Dataset Size: %1").arg(size));
    // Size plays no part in this; a volume too large for memory is reported by accept().
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(nameValid && valueValid && sizesValid);
}

// Call it once, after presetGeometry(): a second call would connect updateResolution() twice. The
// old connections are removed because updateResolution() ends with updateUi() itself.
void NewDatasetDialog::enableGeometryEditing()
{
    for (QWidget* w : {static_cast<QWidget*>(m_countLabel), static_cast<QWidget*>(m_sizeLabel)})
        w->setEnabled(true);
    for (int a = 0; a < 3; ++a) {
        for (QWidget* w : {static_cast<QWidget*>(m_countAxisLabels[a]), static_cast<QWidget*>(m_sizeAxisLabels[a]),
                           static_cast<QWidget*>(m_counts[a]), static_cast<QWidget*>(m_sizes[a])})
            w->setEnabled(true);
        // The extent, so that the sizes derived for an import stay in scale.
        double size = 1.0;
        if (!parse(m_sizes[a], &size) || !(size > 0.0) || !std::isfinite(size))
            size = 1.0;
        // The product is kept, not recomputed on edits, so rounding does not build up: 50 voxels
        // of 2.02 fix the extent at 101.
        m_reference[a] = double(m_counts[a]->value()) * size;
        disconnect(m_counts[a], QOverload<int>::of(&QSpinBox::valueChanged), this, &NewDatasetDialog::updateUi);
        disconnect(m_sizes[a], &QLineEdit::textChanged, this, &NewDatasetDialog::updateUi);
        connect(m_counts[a], QOverload<int>::of(&QSpinBox::valueChanged), this, &NewDatasetDialog::updateResolution);
        connect(m_sizes[a], &QLineEdit::textChanged, this, &NewDatasetDialog::updateResolution);
    }
}

// Uses sender() to see which group was edited and recomputes the other group on all three axes.
// With an extent of 101, a size of 2 gives floor(50.5 + 0.5) = 51 voxels, and a count of 100 gives
// a size of 1.01. Called directly, without a sender, it only refreshes the form.
void NewDatasetDialog::updateResolution()
{
    QObject* from = sender();
    const bool fromSize = from == m_sizes[0] || from == m_sizes[1] || from == m_sizes[2];
    const bool fromCount = from == m_counts[0] || from == m_counts[1] || from == m_counts[2];
    for (int a = 0; a < 3; ++a) {
        const double r = m_reference[a];
        if (fromSize) {
            double s = 0.0;
            const double quotient = parse(m_sizes[a], &s) ? r / s : r;
            // A size of 0 or one too small for a count leaves the count alone.
            if (!std::isfinite(quotient))
                continue;
            const double rounded = std::floor(quotient + 0.5);
            // Without the blocker the new count would re-enter this slot as a count edit and
            // overwrite the size being typed.
            const QSignalBlocker block(m_counts[a]);
            // Clamping happens while the number is still a double, since converting one beyond the
            // int range is undefined.
            m_counts[a]->setValue(int(std::clamp(rounded, double(m_counts[a]->minimum()), double(maximumCount))));
        } else if (fromCount) {
            const QSignalBlocker block(m_sizes[a]);
            // The spin box minimum of 3 rules out a division by zero.
            m_sizes[a]->setText(locale().toString(r / m_counts[a]->value(), 'f', 12));
        }
    }
    // The blocked signals reach no one, so the checks and the size text have to be refreshed here.
    updateUi();
}

// Belongs before enableGeometryEditing(); afterwards each setText() or setValue() here would be
// taken as a user edit and change the other group.
void NewDatasetDialog::presetGeometry(const vorl::DatasetWorldEmbedding& embedding, int x, int y, int z,
                                      double elementValue)
{
    for (int a = 0; a < 3; ++a)
        m_sizes[a]->setText(locale().toString(embedding.getVoxelSpacing()[a], 'f', 12));
    m_sizeLabel->setEnabled(false);
    for (int a = 0; a < 3; ++a) {
        m_sizeAxisLabels[a]->setEnabled(false);
        m_sizes[a]->setEnabled(false);
    }
    const int dims[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
        m_counts[a]->setValue(dims[a]);
    m_countLabel->setEnabled(false);
    for (int a = 0; a < 3; ++a) {
        m_countAxisLabels[a]->setEnabled(false);
        m_counts[a]->setEnabled(false);
    }
    m_value->setText(locale().toString(elementValue, 'g', 6));
}

// The parse results are not tested because OK is enabled only while the sizes and the value are
// valid. Memory is queried now, not while typing, so the answer matches the moment of allocation.
void NewDatasetDialog::accept()
{
    const int type = voxelType();
    std::uint64_t dims[3];
    double spacing[3];
    for (int a = 0; a < 3; ++a) {
        dims[a] = std::uint64_t(std::max(1, m_counts[a]->value()));
        parse(m_sizes[a], &spacing[a]);
    }
    double value = 0.0;
    parse(m_value, &value);
    std::uint64_t bytes = 0;
    const auto check = newdataset::checkSize(ImageDatasetOps::bytesPerVoxel(type), dims[0], dims[1], dims[2],
                                             availableMemoryQuery(), &bytes);
    vorl::ImageDatasetPtr dataset;
    if (check == newdataset::SizeCheck::Fits)
        dataset = newdataset::createFilled(type, dims, value);
    // Reached with null either because the check refused the size or because createFilled()
    // returned nothing; returning before QDialog::accept() keeps the entries for another try.
    if (!dataset) {
        MessageBoxRequest request;
        request.title = tr("Create Dataset");
        request.iconType = QStringLiteral("Warning");
        request.parent = this;
        request.text = check == newdataset::SizeCheck::Overflows
                           ? tr("A dataset of this size cannot be addressed. Please choose fewer voxels.")
                           : tr("There is not enough free memory for a dataset of %1. Please choose fewer "
                                "voxels or a smaller element type.")
                                 .arg(locale().formattedDataSize(qint64(std::min<std::uint64_t>(bytes, INT64_MAX)),
                                                                 2, QLocale::DataSizeIecFormat));
        MessageBoxPresenter::show(request);
        return;
    }
    // Only the spacing is set; createDatasetForStructures() later supplies the origin and
    // orientation.
    vorl::DatasetWorldEmbedding embedding;
    embedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 1.0));
    dataset->worldEmbedding = embedding;
    // Stored before the dialog closes, so that it is ready when exec() returns to the caller.
    m_dataset = std::move(dataset);
    QDialog::accept();
}

}  // namespace krv

#include "moc_NewDatasetDialog.cpp"
