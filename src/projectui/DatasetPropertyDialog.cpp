#include "projectui/DatasetPropertyDialog.h"

#include <QCoreApplication>
#include <cmath>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset/ImageDataset.h"
#include "datasetops/VoxelTypeTable.h"
#include "projectui/WorldMatrixManipulation.h"
#include "projectui/WorldMatrixViewWidget.h"
#include "projectui/WorldMatrixWidget.h"

namespace krv {

namespace {

QString datasetFormText(const char* text)
{
    return QCoreApplication::translate("PropertyWindow", text);
}

QString datasetOwnText(const char* text)
{
    return QCoreApplication::translate("krv::DatasetPropertyDialog", text);
}

// The header pages and anonymisation come with the DICOM header module's
// dialog pages; until then no header counts as holding a data set, and the
// dialog shows the "Dataset" page alone.
bool headerHoldsDataset(const std::shared_ptr<DcmHeader>&)
{
    return false;
}

}  // namespace

struct DatasetPropertyDialog::Form {
    QLineEdit* datasetName = nullptr;
    QWidget* datasetTab = nullptr;
    QWidget* patientTab = nullptr;
    QWidget* metaTab = nullptr;
    QWidget* editTab = nullptr;
    QPlainTextEdit* commentEdit = nullptr;
    QPushButton* anonymizeButton = nullptr;
    QLabel* fileName = nullptr;
    QLabel* elementCount = nullptr;
    QLabel* elementType = nullptr;
    QLabel* rangeMin = nullptr;
    QLabel* rangeMax = nullptr;
    QLabel* voxelCount[3] = {};
    QLabel* spacing[3] = {};
    QLabel* origin[3] = {};
    QLabel* size[3] = {};
    QVBoxLayout* worldMatrixViewLayout = nullptr;
    QDoubleSpinBox* spacingEdit[3] = {};
    QDoubleSpinBox* originEdit[3] = {};
    QVBoxLayout* worldMatrixLayout = nullptr;
    QToolButton* translate = nullptr;
    QToolButton* scale = nullptr;
    QToolButton* rotate = nullptr;
    QToolButton* align = nullptr;
    QToolButton* reset = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

DatasetPropertyDialog::DatasetPropertyDialog(QLocale locale, DatasetPropertyInput input, QWidget* parent)
    : KRV_Dialog(parent), m_form(std::make_unique<Form>()), m_locale(locale), m_input(std::move(input))
{
    buildForm();
    setTitle(datasetOwnText("Dataset Properties"));
    resize(464, 616);
    m_tabWidget->removeTab(m_tabWidget->indexOf(m_form->editTab));
    // A deep copy of the header's data set is made here once the header
    // pages exist; none holds one yet.
    if (!headerHoldsDataset(m_input.header))
        m_workingHeader.reset();
    if (!m_workingHeader) {
        m_tabWidget->removeTab(m_tabWidget->indexOf(m_form->patientTab));
        m_tabWidget->removeTab(m_tabWidget->indexOf(m_form->metaTab));
    }
    connect(m_form->buttons, &QDialogButtonBox::rejected, this, &DatasetPropertyDialog::reject);
    connect(m_form->buttons, &QDialogButtonBox::accepted, this, &DatasetPropertyDialog::accept);

    m_matrixView = new WorldMatrixViewWidget(this);
    m_form->worldMatrixViewLayout->addWidget(m_matrixView);
    m_matrixEditor = new WorldMatrixWidget;
    if (m_input.dataset)
        m_matrixEditor->setMatrix(vorl::TransformationMatrix(m_input.dataset->worldEmbedding.getVoxel2WorldMatrix()));
    m_form->worldMatrixLayout->addWidget(m_matrixEditor);
    m_manipulation = new WorldMatrixManipulation(this);
    m_manipulation->hide();

    connect(m_form->anonymizeButton, &QPushButton::clicked, this, &DatasetPropertyDialog::anonymize);
    connect(m_form->translate, &QToolButton::clicked, this, &DatasetPropertyDialog::manipulateTranslation);
    connect(m_form->scale, &QToolButton::clicked, this, &DatasetPropertyDialog::manipulateScaling);
    connect(m_form->rotate, &QToolButton::clicked, this, &DatasetPropertyDialog::manipulateRotation);
    connect(m_form->reset, &QToolButton::clicked, m_matrixEditor, &WorldMatrixWidget::resetToIdentity);
    connect(m_form->align, &QToolButton::clicked, m_matrixEditor, &WorldMatrixWidget::correctDatasetPositioning);
    connect(m_manipulation, &WorldMatrixManipulation::changeAccepted, this,
            &DatasetPropertyDialog::executeManipulation);

    updateDatasetInfo();
    updateGeometryEditors();

    connect(m_form->commentEdit, &QPlainTextEdit::textChanged, this, [this] { m_commentChanged = true; });
    connect(m_form->datasetName, &QLineEdit::textChanged, this, [this] { m_nameChanged = true; });
    m_tabWidget->setCurrentIndex(0);
}

DatasetPropertyDialog::~DatasetPropertyDialog()
{
    delete m_manipulation;
    delete m_matrixEditor;
    delete m_matrixView;
}

void DatasetPropertyDialog::buildForm()
{
    Form& f = *m_form;
    setWindowModality(Qt::ApplicationModal);
    auto* outer = new QVBoxLayout(contentWidget);

    auto* header = new QFrame(contentWidget);
    header->setObjectName(QStringLiteral("headerPanel"));
    header->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(datasetFormText("Dataset:"), header));
    f.datasetName = new QLineEdit(header);
    f.datasetName->setObjectName(QStringLiteral("datasetName"));
    f.datasetName->setToolTip(datasetFormText("Name of the (first) file"));
    headerLayout->addWidget(f.datasetName);
    outer->addWidget(header);

    auto* tabFrame = new QFrame(contentWidget);
    tabFrame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* tabLayout = new QVBoxLayout(tabFrame);
    m_tabWidget = new QTabWidget(tabFrame);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setProperty("Type", QStringLiteral("DialogTabW"));
    m_tabWidget->setMinimumHeight(190);
    tabLayout->addWidget(m_tabWidget);
    outer->addWidget(tabFrame);
    auto page = [this](const char* name, const char* title) {
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(name));
        tab->setProperty("Type", QStringLiteral("DialogTab"));
        m_tabWidget->addTab(tab, datasetFormText(title));
        return tab;
    };
    f.datasetTab = page("datasetPropViewerTab", "Dataset");
    f.patientTab = page("patientTab", "Admission");
    f.metaTab = page("metaTab", "DICOM");
    f.editTab = page("datasetEditTab", "Edit Geometry");

    // Dataset page.
    auto* grid = new QGridLayout(f.datasetTab);
    auto value = [&](const char* name, bool centred) {
        auto* label = new QLabel(f.datasetTab);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setProperty("LayoutType", QStringLiteral("Content3"));
        if (centred)
            label->setAlignment(Qt::AlignCenter);
        return label;
    };
    auto rowLabel = [&](const char* text, int row) {
        auto* label = new QLabel(datasetFormText(text), f.datasetTab);
        label->setIndent(9);
        grid->addWidget(label, row, 0);
        return label;
    };
    auto section = [&](const char* text, int row) {
        auto* label = new QLabel(datasetFormText(text), f.datasetTab);
        label->setStyleSheet(QStringLiteral("font-weight:bold"));
        grid->addWidget(label, row, 0);
    };
    section("Elements", 0);
    rowLabel("File Name:", 1);
    f.fileName = value("labelFileName", false);
    grid->addWidget(f.fileName, 1, 1, 1, 6);
    rowLabel("Data Count:", 2);
    f.elementCount = value("labelElementCount", false);
    grid->addWidget(f.elementCount, 2, 1, 1, 6);
    rowLabel("Type:", 3);
    f.elementType = value("labelElementType", false);
    grid->addWidget(f.elementType, 3, 1, 1, 6);
    rowLabel("Value Range:", 4);
    grid->addWidget(new QLabel(datasetFormText("Min."), f.datasetTab), 4, 1);
    f.rangeMin = value("labelRangeMin", true);
    grid->addWidget(f.rangeMin, 4, 2);
    grid->addWidget(new QLabel(datasetFormText("Max."), f.datasetTab), 4, 3);
    f.rangeMax = value("labelRangeMax", true);
    grid->addWidget(f.rangeMax, 4, 4);
    section("Geometry", 6);
    static const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        auto* head = new QLabel(QLatin1String(axes[a]), f.datasetTab);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 6, 1 + 2 * a, 1, 2);
    }
    struct GeometryRow {
        const char* text;
        const char* prefix;
        QLabel** labels;
    } rows[] = {{"Number of Voxels:", "labelVoxelCount", f.voxelCount},
                {"Voxel Size (mm):", "labelVoxelSpacing", f.spacing},
                {"Origin (mm):", "labelDatasetOrigin", f.origin},
                {"Size (mm):", "labelDatasetSize", f.size}};
    int row = 7;
    for (const GeometryRow& r : rows) {
        rowLabel(r.text, row);
        for (int a = 0; a < 3; ++a) {
            r.labels[a] = value((QByteArray(r.prefix) + axes[a]).constData(), true);
            grid->addWidget(r.labels[a], row, 1 + 2 * a, 1, 2);
        }
        ++row;
    }
    rowLabel("World Matrix (mm):", 11);
    f.worldMatrixViewLayout = new QVBoxLayout;
    f.worldMatrixViewLayout->setObjectName(QStringLiteral("worldMatrixViewLayout"));
    grid->addLayout(f.worldMatrixViewLayout, 11, 1, 1, 6);
    grid->setRowStretch(12, 1);

    // Header pages: their contents come with the DICOM header pages.
    auto* patientLayout = new QVBoxLayout(f.patientTab);
    f.commentEdit = new QPlainTextEdit(f.patientTab);
    f.commentEdit->setObjectName(QStringLiteral("commentEdit"));
    patientLayout->addWidget(f.commentEdit);
    auto* metaLayout = new QVBoxLayout(f.metaTab);
    f.anonymizeButton = new QPushButton(datasetFormText("Anonymize"), f.metaTab);
    f.anonymizeButton->setObjectName(QStringLiteral("anonymizeButton"));
    metaLayout->addWidget(f.anonymizeButton);

    // Geometry-editing page.
    auto* edit = new QGridLayout(f.editTab);
    for (int a = 0; a < 3; ++a)
        edit->addWidget(new QLabel(QLatin1String(axes[a]), f.editTab), 0, 1 + a);
    edit->addWidget(new QLabel(datasetFormText("Voxel Size:"), f.editTab), 1, 0);
    edit->addWidget(new QLabel(datasetFormText("Origin:"), f.editTab), 2, 0);
    auto spin = [&](const char* name, double low, double high, double step) {
        auto* box = new QDoubleSpinBox(f.editTab);
        box->setObjectName(QLatin1String(name));
        box->setRange(low, high);
        box->setDecimals(2);
        box->setSingleStep(step);
        box->setAlignment(Qt::AlignRight);
        box->setProperty("LayoutType", QStringLiteral("Content"));
        return box;
    };
    for (int a = 0; a < 3; ++a) {
        f.spacingEdit[a] = spin((QByteArray("voxelSpacing") + axes[a]).constData(), 0.0, 100.0, 0.01);
        f.originEdit[a] = spin((QByteArray("origin") + axes[a]).constData(), -999.0, 999.0, 1.0);
        edit->addWidget(f.spacingEdit[a], 1, 1 + a);
        edit->addWidget(f.originEdit[a], 2, 1 + a);
    }
    edit->addWidget(new QLabel(datasetFormText("World Matrix:") + QLatin1Char('\n') + datasetFormText("(mm)"), f.editTab), 3, 0);
    f.worldMatrixLayout = new QVBoxLayout;
    f.worldMatrixLayout->setObjectName(QStringLiteral("worldMatrixLayout"));
    edit->addLayout(f.worldMatrixLayout, 3, 1, 1, 3);
    auto tool = [&](const char* name, const char* text, bool left, bool right) {
        auto* button = new QToolButton(f.editTab);
        button->setObjectName(QLatin1String(name));
        button->setText(datasetFormText(text));
        button->setMinimumSize(75, 25);
        button->setProperty("Type", QStringLiteral("ButtonGroup"));
        button->setProperty("RoundBorderLeft", left);
        button->setProperty("RoundBorderRight", right);
        return button;
    };
    f.translate = tool("addTranslationButton", "Translate ...", true, false);
    f.scale = tool("addScaleButton", "Scale ...", false, false);
    f.rotate = tool("addRotationButton", "Rotate ...", false, true);
    f.align = tool("fixDatasetAlignmentButton", "Align Paraxially", true, false);
    f.reset = tool("resetIdentityButton", "Reset to Identity Matrix", false, true);
    auto* firstRow = new QHBoxLayout;
    for (QToolButton* b : {f.translate, f.scale, f.rotate})
        firstRow->addWidget(b);
    auto* secondRow = new QHBoxLayout;
    for (QToolButton* b : {f.align, f.reset})
        secondRow->addWidget(b);
    edit->addLayout(firstRow, 4, 1, 1, 3);
    edit->addLayout(secondRow, 5, 1, 1, 3);

    f.buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, contentWidget);
    f.buttons->setObjectName(QStringLiteral("buttonBox"));
    f.buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    outer->addWidget(f.buttons);
    m_tabWidget->setCurrentIndex(0);
}

DatasetPropertyChanges DatasetPropertyDialog::getChanges() const
{
    return {m_anonymized, m_commentChanged, m_nameChanged, m_form->datasetName->text()};
}

void DatasetPropertyDialog::accept()
{
    // The header write-back joins with the DICOM header pages; without a
    // working header there is nothing to write.
    QDialog::accept();
}

void DatasetPropertyDialog::anonymize()
{
    // Reachable only from the DICOM page, which needs a working header.
}

void DatasetPropertyDialog::manipulateRotation()
{
    m_manipulation->showManipulation(WorldMatrixManipulation::Rotation);
}

void DatasetPropertyDialog::manipulateTranslation()
{
    m_manipulation->showManipulation(WorldMatrixManipulation::Translation);
}

void DatasetPropertyDialog::manipulateScaling()
{
    m_manipulation->showManipulation(WorldMatrixManipulation::Scaling);
}

void DatasetPropertyDialog::executeManipulation()
{
    m_matrixEditor->applyManipulation(m_manipulation->getMatrix());
}

void DatasetPropertyDialog::updateNameAndFileName()
{
    const QStringList parts = m_input.fileNames.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    QString fileText;
    if (parts.isEmpty())
        fileText = datasetOwnText("n/a");
    else if (parts.size() == 1)
        fileText = parts.first();
    else
        fileText = QFileInfo(parts.first()).absoluteDir().absoluteFilePath(m_input.name);
    const QString name = m_input.name.isEmpty() ? datasetOwnText("n/a") : m_input.name;
    m_form->datasetName->setText(name);
    m_form->fileName->setText(fileText);
}

void DatasetPropertyDialog::updateDatasetInfo()
{
    updateNameAndFileName();
    const vorl::ImageDataset* dataset = m_input.dataset;
    if (!dataset)
        return;
    Form& f = *m_form;
    auto fixed = [this](double v) { return m_locale.toString(v, 'f', 3); };
    const int type = dataset->type_id();
    f.elementType->setText(ImageDatasetOps::typeDisplayName(type));
    f.rangeMin->setText(fixed(dataset->getMinValue()));
    f.rangeMax->setText(fixed(dataset->getMaxValue()));
    const std::size_t* dims = dataset->dimensions();
    unsigned long long count = 1;
    for (int a = 0; a < 3; ++a) {
        f.voxelCount[a]->setText(m_locale.toString(static_cast<qulonglong>(dims[a])));
        count *= static_cast<unsigned long long>(dims[a]);
    }
    const double megabytes = double(count) * ImageDatasetOps::bytesPerVoxel(type) / 1000000.0;
    f.elementCount->setText(m_locale.toString(static_cast<qulonglong>(count)) + QStringLiteral("  (") +
                            fixed(megabytes) + QStringLiteral(" MB)"));
    const vorl::DatasetWorldEmbedding& embedding = dataset->worldEmbedding;
    for (int a = 0; a < 3; ++a) {
        const double spacing = embedding.getVoxelSpacing()[a];
        f.spacing[a]->setText(fixed(spacing));
        f.origin[a]->setText(fixed(embedding.getDatasetOrigin()[a]));
        f.size[a]->setText(fixed(double(dims[a]) * spacing));
    }
    m_matrixView->setMatrix(vorl::TransformationMatrix(embedding.getVoxel2WorldMatrix()));
}

void DatasetPropertyDialog::updateGeometryEditors()
{
    if (!m_input.dataset)
        return;
    const vorl::DatasetWorldEmbedding& embedding = m_input.dataset->worldEmbedding;
    auto fill = [](QDoubleSpinBox* const boxes[3], const vorl::WorldCoordinates& values) {
        double low = boxes[0]->minimum();
        double high = boxes[0]->maximum();
        for (int a = 0; a < 3; ++a) {
            // Non-finite values would make the range unusable; they show clamped.
            if (std::isfinite(values[a])) {
                low = std::min(low, values[a]);
                high = std::max(high, values[a]);
            }
        }
        for (int a = 0; a < 3; ++a) {
            boxes[a]->setRange(low, high);
            boxes[a]->setValue(values[a]);
        }
    };
    fill(m_form->spacingEdit, embedding.getVoxelSpacing());
    fill(m_form->originEdit, embedding.getDatasetOrigin());
}

}  // namespace krv

#include "moc_DatasetPropertyDialog.cpp"
