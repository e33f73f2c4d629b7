/*
 * Shows a dataset's name, geometry, patient data and DICOM header on tabbed pages, and lets the
 * user rename it, edit its comment or anonymize it. The constructor builds the widgets through
 * buildForm(), takes out pages that do not apply, fills the rest from m_input and m_workingHeader,
 * and connects the change flags last. Anonymizing works on m_workingHeader; accept() is the one
 * place that writes through m_input.header, guided by m_anonymized and m_commentChanged. A new
 * name is not written here: the caller fetches it, together with the flags, through getChanges().
 */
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

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

#include "app/services/MessageBoxPresenter.h"
#include "dataset/ImageDataset.h"
#include "datasetops/VoxelTypeTable.h"
#include "dicom/DatasetPrinter.h"
#include "dicom/DcmAnonymizer.h"
#include "dicom/DcmHeader.h"
#include "dicom/DicomProbe.h"
#include "dicom/GeneralEquipmentModule.h"
#include "dicom/GeneralImageModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/PatientModule.h"
#include "projectui/AnonymizationDataDialog.h"
#include "projectui/WorldMatrixManipulation.h"
#include "projectui/WorldMatrixViewWidget.h"
#include "projectui/WorldMatrixWidget.h"
#include "resources/VolumeSourceText.h"

namespace krv {

namespace {

// Looks the text up under the context "PropertyWindow", where datasetOwnText() uses the class's
// own. A translation is found just under the context it was entered for, and translate() otherwise
// returns the source text, so moving a string from one function to the other can silently lose its
// translation.
QString datasetFormText(const char* text)
{
    return QCoreApplication::translate("PropertyWindow", text);
}

QString datasetOwnText(const char* text)
{
    return QCoreApplication::translate("krv::DatasetPropertyDialog", text);
}

// A null header and an empty one count alike: the constructor then makes no working copy and drops
// the Admission and DICOM pages.
bool headerHoldsDataset(const std::shared_ptr<DcmHeader>& header)
{
    return header && !header->isEmpty();
}

// Shown by updatePatientData() for an empty text, an invalid date or time, and a weight or size
// that is not above zero.
const QString missingValue = QStringLiteral("-");

}  // namespace

// Plain pointers into the widget tree, set by buildForm(). The widgets belong to their Qt parents,
// so nothing here is deleted through this struct.
struct DatasetPropertyDialog::Form {
    QLineEdit* datasetName = nullptr;
    QWidget* datasetTab = nullptr;
    QWidget* patientTab = nullptr;
    QWidget* metaTab = nullptr;
    QWidget* editTab = nullptr;
    QPlainTextEdit* commentEdit = nullptr;
    QToolButton* anonymizeButton = nullptr;
    QPlainTextEdit* metaText = nullptr;
    QLabel* institution = nullptr;
    QLabel* acquisitionDate = nullptr;
    QLabel* acquisitionTime = nullptr;
    QLabel* modality = nullptr;
    QLabel* firstName = nullptr;
    QLabel* lastName = nullptr;
    QLabel* dateOfBirth = nullptr;
    QLabel* gender = nullptr;
    QLabel* patientSize = nullptr;
    QLabel* weight = nullptr;
    QLabel* fileName = nullptr;
    QLabel* elementCount = nullptr;
    QLabel* elementType = nullptr;
    QLabel* rangeMin = nullptr;
    QLabel* rangeMax = nullptr;
    // In this and the other arrays of three, index 0 is X, 1 is Y and 2 is Z.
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

// The order of steps matters. buildForm() must run before anything touches m_form's widgets or
// m_tabWidget, and the matrix widgets must exist before they are connected or filled. The input
// argument is moved from in the initialiser list, so the body reads m_input instead.
DatasetPropertyDialog::DatasetPropertyDialog(QLocale locale, DatasetPropertyInput input, QWidget* parent)
    : KRV_Dialog(parent), m_form(std::make_unique<Form>()), m_locale(locale), m_input(std::move(input))
{
    buildForm();
    setTitle(datasetOwnText("Dataset Properties"));
    resize(464, 616);
    // removeTab() takes the page out of the tab bar without deleting it. The pointers in m_form
    // therefore stay valid, and updateGeometryEditors() can still fill the boxes on this page.
    m_tabWidget->removeTab(m_tabWidget->indexOf(m_form->editTab));
    // Everything the pages show and Anonymize changes is this copy.
    if (headerHoldsDataset(m_input.header))
        m_workingHeader = std::make_shared<DcmHeader>(*m_input.header);
    // Each index is looked up at the moment of removal because removing a page shifts those behind
    // it: with Dataset at 0, Admission at 1 and DICOM at 2, taking out Admission moves DICOM to 1.
    if (!m_workingHeader) {
        m_tabWidget->removeTab(m_tabWidget->indexOf(m_form->patientTab));
        m_tabWidget->removeTab(m_tabWidget->indexOf(m_form->metaTab));
    }
    connect(m_form->buttons, &QDialogButtonBox::rejected, this, &DatasetPropertyDialog::reject);
    connect(m_form->buttons, &QDialogButtonBox::accepted, this, &DatasetPropertyDialog::accept);

    m_matrixView = new WorldMatrixViewWidget(this);
    m_form->worldMatrixViewLayout->addWidget(m_matrixView);
    // Created without a parent; adding it to worldMatrixLayout, which already sits in the grid of
    // the geometry page, gives it that page as parent. Without a dataset it keeps the matrix it
    // was created with.
    m_matrixEditor = new WorldMatrixWidget;
    if (m_input.dataset)
        m_matrixEditor->setMatrix(vorl::TransformationMatrix(m_input.dataset->worldEmbedding.getVoxel2WorldMatrix()));
    m_form->worldMatrixLayout->addWidget(m_matrixEditor);
    // One manipulation widget serves translation, scaling and rotation. It stays hidden until one
    // of the three buttons calls showManipulation(), and its changeAccepted signal leads to
    // executeManipulation(). Reset and align need no such input and go straight to the matrix
    // editor.
    m_manipulation = new WorldMatrixManipulation(this);
    m_manipulation->hide();

    connect(m_form->anonymizeButton, &QToolButton::clicked, this, &DatasetPropertyDialog::anonymize);
    connect(m_form->translate, &QToolButton::clicked, this, &DatasetPropertyDialog::manipulateTranslation);
    connect(m_form->scale, &QToolButton::clicked, this, &DatasetPropertyDialog::manipulateScaling);
    connect(m_form->rotate, &QToolButton::clicked, this, &DatasetPropertyDialog::manipulateRotation);
    connect(m_form->reset, &QToolButton::clicked, m_matrixEditor, &WorldMatrixWidget::resetToIdentity);
    connect(m_form->align, &QToolButton::clicked, m_matrixEditor, &WorldMatrixWidget::correctDatasetPositioning);
    connect(m_manipulation, &WorldMatrixManipulation::changeAccepted, this,
            &DatasetPropertyDialog::executeManipulation);

    // These fill the widgets and so must follow their creation; updateDatasetInfo() also uses
    // m_matrixView. Each of them copes with missing data by returning early, so none needs a check
    // here.
    updateDatasetInfo();
    updateGeometryEditors();
    updatePatientData();
    updateHeaderView();

    // Connected only after the fills above, because setting the texts from code emits textChanged
    // too. Connected earlier, both flags could be true before the user had typed anything. The
    // flags are never lowered again, even if the old text is typed back.
    connect(m_form->commentEdit, &QPlainTextEdit::textChanged, this, [this] { m_commentChanged = true; });
    connect(m_form->datasetName, &QLineEdit::textChanged, this, [this] { m_nameChanged = true; });
    m_tabWidget->setCurrentIndex(0);
}

// The three widgets are deleted before the base class destroys its children. Deleting a QObject
// removes it from its parent's list of children, so the parent does not delete it a second time.
DatasetPropertyDialog::~DatasetPropertyDialog()
{
    delete m_manipulation;
    delete m_matrixEditor;
    delete m_matrixView;
}

// Creates the name line, the tab widget with its four pages and the button box, and stores in
// m_form what other methods need. All pages are built whatever the input holds, so later code can
// use these pointers without null checks; the constructor decides which pages stay. No data is
// filled in here.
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
    // The page has no parent until addTab() hands it to the tab widget. The order of the four
    // calls below is the order of the tabs. Object names stay untranslated, while the titles go
    // through the translation.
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
    // Makes a value label but leaves placing it to the caller, since the number of columns spanned
    // differs: the file name takes six, a range limit one and a geometry value two.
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
    // Each axis takes two columns from 1 + 2 * a: X has 1 and 2, Y has 3 and 4, Z has 5 and 6. The
    // geometry values below use the same formula and so stand under their heading, and rows
    // spanning six columns from column 1 end level with Z.
    for (int a = 0; a < 3; ++a) {
        auto* head = new QLabel(QLatin1String(axes[a]), f.datasetTab);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 6, 1 + 2 * a, 1, 2);
    }
    // Each entry points at one of the label arrays in Form, so writing r.labels[a] in the loop
    // fills the form itself. Prefix and axis make the object name: "labelVoxelCount" and "X" give
    // "labelVoxelCountX".
    struct GeometryRow {
        const char* text;
        const char* prefix;
        QLabel** labels;
    } rows[] = {{"Number of Voxels:", "labelVoxelCount", f.voxelCount},
                {"Voxel Size (mm):", "labelVoxelSpacing", f.spacing},
                {"Origin (mm):", "labelDatasetOrigin", f.origin},
                {"Size (mm):", "labelDatasetSize", f.size}};
    // The four geometry rows take grid rows 7 to 10. The world matrix below is set to row 11 by a
    // fixed number, so a fifth entry in the table would land on top of it unless that number and
    // the stretch row 12 move too.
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

    // Admission page.
    auto* patient = new QGridLayout(f.patientTab);
    // Unlike value() above, this one also places the label, since each value on this page takes a
    // single cell.
    auto patientValue = [&](const char* name, int row, int column) {
        auto* label = new QLabel(f.patientTab);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setProperty("LayoutType", QStringLiteral("Content3"));
        // DICOM texts come from outside: never rich text.
        label->setTextFormat(Qt::PlainText);
        patient->addWidget(label, row, column);
        return label;
    };
    auto patientLabel = [&](const char* text, int row, int column) {
        auto* label = new QLabel(datasetFormText(text), f.patientTab);
        label->setIndent(9);
        patient->addWidget(label, row, column);
    };
    auto patientSection = [&](const char* text, int row) {
        auto* label = new QLabel(datasetFormText(text), f.patientTab);
        label->setStyleSheet(QStringLiteral("font-weight:bold"));
        patient->addWidget(label, row, 0, 1, 4);
    };
    patientSection("Acquisition", 0);
    patientSection("Patient", 5);
    // Rows 4 and 10 stay empty between the sections.
    patient->setRowMinimumHeight(4, 8);
    patient->setRowMinimumHeight(10, 8);
    const struct {
        const char* text;
        const char* name;
        int row;
        int column;
        // A pointer to a member of Form, which lets the table say where each label is to be
        // stored. The loop resolves it with f.*r.value.
        QLabel* Form::*value;
    } patientRows[] = {
        {"Institution:", "labelInstitution", 1, 0, &Form::institution},
        {"Acquisition Date:", "labelAcquisitionDate", 2, 0, &Form::acquisitionDate},
        {"Acquisition Time:", "labelAcquisitionTime", 2, 2, &Form::acquisitionTime},
        {"Modality:", "labelModality", 3, 0, &Form::modality},
        {"First Name:", "labelFirstName", 6, 0, &Form::firstName},
        {"Last Name:", "labelLastName", 7, 0, &Form::lastName},
        {"Date of Birth:", "labelDateOfBirth", 8, 0, &Form::dateOfBirth},
        {"Gender:", "labelGender", 8, 2, &Form::gender},
        {"Size:", "labelSize", 9, 0, &Form::patientSize},
        {"Weight:", "labelWeight", 9, 2, &Form::weight},
    };
    for (const auto& r : patientRows) {
        patientLabel(r.text, r.row, r.column);
        // The value stands one column right of its caption: "Acquisition Date:" is in column 0
        // with its value in 1, and "Acquisition Time:" in column 2 of the same row with its value
        // in 3. Columns 1 and 3 are the ones given stretch below.
        f.*r.value = patientValue(r.name, r.row, r.column + 1);
    }
    patientSection("Comment", 11);
    f.commentEdit = new QPlainTextEdit(f.patientTab);
    f.commentEdit->setObjectName(QStringLiteral("commentEdit"));
    // Tab moves on to the next widget instead of inserting a tab character into the comment.
    f.commentEdit->setTabChangesFocus(true);
    f.commentEdit->setMaximumHeight(70);
    f.commentEdit->setProperty("LayoutType", QStringLiteral("Content3"));
    patient->addWidget(f.commentEdit, 12, 0, 1, 4);
    f.anonymizeButton = new QToolButton(f.patientTab);
    f.anonymizeButton->setObjectName(QStringLiteral("anonymizeButton"));
    f.anonymizeButton->setText(datasetFormText("Anonymize"));
    f.anonymizeButton->setMinimumSize(100, 25);
    f.anonymizeButton->setProperty("LayoutType", QStringLiteral("TabWidgetButton"));
    patient->addWidget(f.anonymizeButton, 13, 0);
    patient->setColumnStretch(1, 1);
    patient->setColumnStretch(3, 1);

    // DICOM page: the header as plain text, selectable, not editable.
    auto* metaLayout = new QVBoxLayout(f.metaTab);
    f.metaText = new QPlainTextEdit(f.metaTab);
    f.metaText->setObjectName(QStringLiteral("metaText"));
    f.metaText->setLineWrapMode(QPlainTextEdit::NoWrap);
    f.metaText->setReadOnly(true);
    // Must follow setReadOnly(), which sets the interaction flags itself and would drop selection
    // by keyboard again.
    f.metaText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    f.metaText->setProperty("LayoutType", QStringLiteral("Content3"));
    metaLayout->addWidget(f.metaText);

    // Geometry-editing page.
    auto* edit = new QGridLayout(f.editTab);
    for (int a = 0; a < 3; ++a)
        edit->addWidget(new QLabel(QLatin1String(axes[a]), f.editTab), 0, 1 + a);
    edit->addWidget(new QLabel(datasetFormText("Voxel Size:"), f.editTab), 1, 0);
    edit->addWidget(new QLabel(datasetFormText("Origin:"), f.editTab), 2, 0);
    // Makes a spin box for spacing or origin. The range given is just a start, as
    // updateGeometryEditors() widens it for values outside. With two decimals the box rounds what
    // it is given: 0.488 becomes 0.49.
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
    // The arguments left and right mark the outer ends of a button row: the first button gets
    // left, the last gets right, and one in the middle, such as "Scale ...", gets neither. A
    // button added at an end must take over the mark from its neighbour.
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

// The values are listed by position and must keep the order of the members of
// DatasetPropertyChanges. The name is the text as it stands in the field, which can be the "n/a"
// put there for an empty name, so the caller should look at the name flag before using it. The
// flags say what was done in the dialog, not whether it was closed with OK.
DatasetPropertyChanges DatasetPropertyDialog::getChanges() const
{
    return {m_anonymized, m_commentChanged, m_nameChanged, m_form->datasetName->text()};
}

// Carries the changes into the header that was passed in. The anonymized dataset goes first and
// the comment second, because the comment must end up in the dataset the header holds afterwards;
// the second step therefore asks m_input.header for its dataset anew. The base call comes last, so
// the header is up to date when exec() returns.
void DatasetPropertyDialog::accept()
{
    if (m_anonymized && m_input.header && m_workingHeader && m_workingHeader->dataset())
        *m_input.header->datasetSlot() = dcm::makeSharedDataset(*m_workingHeader->dataset());
    // The flag alone does not cause a write; it just leads to the comparison below. Text that was
    // edited and then restored leaves the header's comment alone.
    if (m_commentChanged && m_input.header && m_input.header->dataset()) {
        dcm::PatientModule patient(m_input.header->dataset().get());
        const QString comment = m_form->commentEdit->toPlainText();
        // Written only when it differs, so that OK never rewrites it unasked.
        if (comment != patient.getPatientComments())
            patient.setPatientComments(comment, true);
    }
    QDialog::accept();
}

// Works in this order: a warning where no specific profile is found, the basic profile, the
// question for name and ID, writing those two, then refreshing the pages. m_input.header is not
// used here; accept() passes the result on when m_anonymized is set.
void DatasetPropertyDialog::anonymize()
{
    if (!m_workingHeader || !m_workingHeader->dataset())
        return;
    DcmDataset& dataset = *m_workingHeader->dataset();
    if (!dcm::hasSpecificAnonymizationProfile(dataset, 0, 0)) {
        MessageBoxRequest warning;
        warning.text = datasetOwnText(
            "There is a possibility that only a limited anonymization can be performed for this dataset. The "
            "anonymization might not remove all personally identifiable data and the resulting dataset might no "
            "longer conform to the DICOM standard. Do you want to continue?");
        warning.title = datasetOwnText("Warning");
        warning.iconType = QStringLiteral("Warning");
        warning.buttons = QDialogButtonBox::Yes | QDialogButtonBox::No;
        warning.parent = this;
        if (MessageBoxPresenter::show(warning) == QDialogButtonBox::No)
            return;
    }
    // Runs before the name and ID are set, so what the user types is the last thing written to
    // these fields. The dialog for them appears only if this step succeeded.
    OFCondition result = dcm::anonymizeBasicProfile(dataset, makeUidMap(), 0, 0);
    if (result.good()) {
        AnonymizationDataDialog names(this);
        names.setWindowModality(Qt::ApplicationModal);
        if (names.exec() != QDialog::Accepted)
            return;
        result = dcm::setPatientNameAndId(dataset, names.patientName(), names.patientId());
    }
    // Collects a failure of either step, as both leave their outcome in result. The return keeps
    // this run from raising the two flags at the end of the method.
    if (result.bad()) {
        MessageBoxRequest error;
        error.text = datasetOwnText("An error occured during anonymization.");
        error.details = QString::fromUtf8(result.text());
        error.title = datasetOwnText("Error");
        error.iconType = QStringLiteral("Critical");
        error.parent = this;
        MessageBoxPresenter::show(error);
        return;
    }
    // Both pages are read again from the working header, so they show what the dataset now holds,
    // including the name and ID just entered.
    updatePatientData();
    updateHeaderView();
    m_anonymized = true;
    // Raised directly, so that accept() compares the comment box with the header and getChanges()
    // reports the comment as changed, whether or not reloading the box altered its text.
    m_commentChanged = true;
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

// Runs when the manipulation widget reports changeAccepted. Its matrix is handed to the editor,
// which combines it with its own, so several manipulations can follow one another.
void DatasetPropertyDialog::executeManipulation()
{
    m_matrixEditor->applyManipulation(m_manipulation->getMatrix());
}

// With no file the label shows "n/a", with one file that file. With several it shows the dataset's
// name within the folder of the first: "/data/ct/001.dcm" and the name "Head" give
// "/data/ct/Head". The name field shows "n/a" for an empty name.
void DatasetPropertyDialog::updateNameAndFileName()
{
    const QStringList parts = krv::VolumeSourceText::files(m_input.fileNames);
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

// Name and file name come first because they need no dataset; without one the method stops after
// them and the other labels stay empty. Numbers on this page are written with m_locale, the real
// ones with three decimals, so 0.48828125 shows as 0.488 with a decimal point or comma as the
// locale has it.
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
    // Multiplied as unsigned long long, which has at least 64 bits, so the product does not depend
    // on the width of std::size_t.
    unsigned long long count = 1;
    for (int a = 0; a < 3; ++a) {
        f.voxelCount[a]->setText(m_locale.toString(static_cast<qulonglong>(dims[a])));
        count *= static_cast<unsigned long long>(dims[a]);
    }
    // Decimal megabytes, not units of 1024 * 1024. The count becomes a double before it is
    // multiplied, so the byte size cannot overflow an integer. For 512 x 512 x 100 voxels of 2
    // bytes, 26214400 voxels give 52.4288, shown as 52.429.
    const double megabytes = double(count) * ImageDatasetOps::bytesPerVoxel(type) / 1000000.0;
    f.elementCount->setText(m_locale.toString(static_cast<qulonglong>(count)) + QStringLiteral("  (") +
                            fixed(megabytes) + QStringLiteral(" MB)"));
    const vorl::DatasetWorldEmbedding& embedding = dataset->worldEmbedding;
    for (int a = 0; a < 3; ++a) {
        const double spacing = embedding.getVoxelSpacing()[a];
        f.spacing[a]->setText(fixed(spacing));
        f.origin[a]->setText(fixed(embedding.getDatasetOrigin()[a]));
        // Full extent, voxel count times spacing: 512 voxels of 0.5 mm give 256 mm.
        f.size[a]->setText(fixed(double(dims[a]) * spacing));
    }
    m_matrixView->setMatrix(vorl::TransformationMatrix(embedding.getVoxel2WorldMatrix()));
}

// Puts spacing and origin into the spin boxes. A spin box clamps a value to its range, so the
// range is widened first where the dataset needs it.
void DatasetPropertyDialog::updateGeometryEditors()
{
    if (!m_input.dataset)
        return;
    const vorl::DatasetWorldEmbedding& embedding = m_input.dataset->worldEmbedding;
    auto fill = [](QDoubleSpinBox* const boxes[3], const vorl::WorldCoordinates& values) {
        // The first box speaks for all three, as they were made with the same range. The range
        // grows and never shrinks: origins of -1200, 0 and 50 turn -999 to 999 into -1200 to 999.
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
            // The range must be set before the value, or an origin of -1200 would be cut to -999.
            // All three boxes get the same range, even if just one axis needed it.
            boxes[a]->setRange(low, high);
            boxes[a]->setValue(values[a]);
        }
    };
    fill(m_form->spacingEdit, embedding.getVoxelSpacing());
    fill(m_form->originEdit, embedding.getDatasetOrigin());
}

// Reads the working header, so after anonymize() it shows the new state. The modules use the raw
// dataset pointer while m_workingHeader stays in place for the whole call. Dates, times, weight
// and size follow the system locale, not m_locale.
void DatasetPropertyDialog::updatePatientData()
{
    if (!m_workingHeader || !m_workingHeader->dataset())
        return;
    DcmDataset* dataset = m_workingHeader->dataset().get();
    const dcm::PatientModule patient(dataset);
    const dcm::GeneralEquipmentModule equipment(dataset);
    const dcm::GeneralImageModule image(dataset);
    const dcm::GeneralSeriesModule series(dataset, dcm::Keep);
    const QLocale system = QLocale::system();
    Form& f = *m_form;
    auto orMissing = [](const QString& text) { return text.isEmpty() ? missingValue : text; };
    // Of the name, just the alphabetic form is shown; given and family name are replaced by "-"
    // separately when empty.
    const dcm::PersonName name = patient.getPatientName();
    f.firstName->setText(orMissing(name.alphabetic.givenNameComplex));
    f.lastName->setText(orMissing(name.alphabetic.familyNameComplex));
    f.gender->setText(dcm::patientSexText(patient.getPatientSex()));
    // Zero, a negative number and NaN all fail the test and show "-". A real value has up to six
    // significant digits, so 72.5 becomes "72.5 kg" with a decimal point.
    const float weight = patient.getPatientWeight();
    f.weight->setText(weight > 0 ? system.toString(weight, 'g', 6) + QStringLiteral(" kg") : missingValue);
    const float size = patient.getPatientSize();
    f.patientSize->setText(size > 0 ? system.toString(size, 'g', 6) + QStringLiteral(" m") : missingValue);
    const QDate birth = patient.getBirthDate();
    f.dateOfBirth->setText(birth.isValid() ? system.toString(birth, QLocale::ShortFormat) : missingValue);
    f.commentEdit->setPlainText(patient.getPatientComments());
    const QString institution = equipment.getInstitutionName();
    // An institution name of "removed", in upper or lower case, is shown as missing, just like an
    // empty one.
    f.institution->setText(institution.compare(QLatin1String("removed"), Qt::CaseInsensitive) == 0
                               ? missingValue
                               : orMissing(institution));
    QString modality = series.getModality();
    // For MR the scanning sequence and its variants are added, with several values joined by
    // commas: sequence SE with variants SK and SP reads "MR - SE - SK,SP". Other modalities are
    // shown as they are.
    if (modality == QLatin1String("MR"))
        modality += QStringLiteral(" - ") + series.getScanningSequence().join(QLatin1Char(',')) +
                    QStringLiteral(" - ") + series.getSequenceVariant().join(QLatin1Char(','));
    f.modality->setText(modality);
    const QDate acquired = image.getAcquisitionDate();
    f.acquisitionDate->setText(acquired.isValid() ? system.toString(acquired, QLocale::ShortFormat) : missingValue);
    const QTime time = image.getAcquisitionTime();
    f.acquisitionTime->setText(time.isValid() ? system.toString(time, QLocale::ShortFormat) : missingValue);
}

// Prints the whole working header as text into the DICOM page. It replaces the old text, so it can
// be called again after anonymize().
void DatasetPropertyDialog::updateHeaderView()
{
    if (!m_workingHeader)
        return;
    QFont font = m_form->metaText->font();
    // The hint guides the search for a substitute, so that a fixed-width font is preferred where
    // "Courier" is not installed.
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFamily(QStringLiteral("Courier"));
    m_form->metaText->setFont(font);
    m_form->metaText->setPlainText(dcm::DatasetPrinter(m_workingHeader.get()).toText());
}

}  // namespace krv

#include "moc_DatasetPropertyDialog.cpp"
