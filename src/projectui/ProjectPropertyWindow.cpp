/*
 * Builds a two-tab form in code, fills it from the case record and writes it back when OK is
 * pressed after an edit. The constructor fixes the order: build the widgets, load the texts, and
 * only then connect the change signals, so that m_edited reflects changes made after loading.
 * save() passes through storeProperties(), which announces the change with propertiesAltered(),
 * while Cancel leaves the record alone. The file name field lives apart from this: the two path
 * setters and loadProperties() refresh it through updateFileNameField(), and it is never stored.
 */
#include "projectui/ProjectPropertyWindow.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "widgets/ApplicationContext.h"

namespace {

// Uses the class name as a fixed translation context, so free functions and members share the same
// entries. The lookup happens on each call, which is why retranslate() only has to set the texts
// again.
QString propertyWindowText(const char* text)
{
    return QCoreApplication::translate("ProjectPropertyWindow", text);
}

// The name of the first dataset element, looked up without adding one: a
// window that only shows the project must not change it.
QString firstDatasetName(kernel::MedicalCaseRecord* caseRecord)
{
    // Each step yields null when the one before it did or when the node has another type, so a
    // record without datasets ends in an empty string instead of a crash. Only the first child is
    // tried; if it is not a CRDatasetLeaf, later ones are not searched.
    kernel::CRDataset* root = caseRecord ? kernel::getDatasetRoot(caseRecord) : nullptr;
    auto* list = root ? dynamic_cast<kernel::InformationTreeNode*>(root->findByPath("TreeElementList")) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    auto* leaf = entries ? dynamic_cast<kernel::CRDatasetLeaf*>(entries->childAt(0)) : nullptr;
    kernel::ITStringAttribute* name = leaf ? kernel::getName(leaf) : nullptr;
    return name ? QString::fromStdString(name->getValue()) : QString();
}

// A relative path is resolved against the current directory at the time of the call, so a later
// change of directory does not alter what is stored. A path that does not exist becomes empty,
// which updateFileNameField() takes as "try the next source".
QString existingAbsolutePath(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() ? info.absoluteFilePath() : QString();
}

QLabel* gridLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMargin(4);
    label->setIndent(9);
    label->setMinimumHeight(20);
    return label;
}

QLabel* contentLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(54, 20);
    label->setMargin(4);
    label->setProperty("LayoutType", QStringLiteral("Content3"));
    return label;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(54, 20);
    return edit;
}

}  // namespace

ProjectPropertyWindow::ProjectPropertyWindow(kernel::MedicalCaseRecord* caseRecord, QWidget* parent)
    : KRV_Dialog(parent), m_caseRecord(caseRecord)
{
    buildForm();
    setTitle(propertyWindowText("Project Properties"));
    resize(509, 428);
    // The box's Abort button serves as Cancel, so its standard caption has to be replaced;
    // retranslate() does the same whenever the language changes.
    m_okButton->setText(propertyWindowText("OK"));
    m_cancelButton->setText(propertyWindowText("Cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &ProjectPropertyWindow::closeWindow);
    connect(m_okButton, &QPushButton::clicked, this, &ProjectPropertyWindow::save);
    // Must come before the connections below: setText() and setPlainText() emit textChanged, and a
    // form that was merely opened would otherwise count as edited and be written on OK.
    loadProperties();
    // The file name field is left out because updateFileNameField() rewrites it from code, which
    // is no edit by the user. A new editable field needs a connection here as well as lines in
    // loadProperties() and storeProperties().
    for (QLineEdit* edit : {m_lineEditOrganisation, m_lineEditAuthor, m_lineEditName, m_lineEditShortDescription})
        connect(edit, &QLineEdit::textChanged, this, &ProjectPropertyWindow::catchPropChange);
    connect(m_plainTextEditDescription, &QPlainTextEdit::textChanged, this, &ProjectPropertyWindow::catchPropChange);
    m_tabWidget->setCurrentWidget(m_projectTab);
}

ProjectPropertyWindow::~ProjectPropertyWindow() = default;

// Creates the widgets the other methods use without a null check, so it has to run first and once.
// The layouts and parents own them; the members are plain pointers that stay valid as long as the
// window.
void ProjectPropertyWindow::buildForm()
{
    if (contentWidget->objectName().isEmpty())
        contentWidget->setObjectName(QStringLiteral("ProjectPropertyWindow"));
    auto* outer = new QVBoxLayout(contentWidget);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* mainLayout = new QVBoxLayout;
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    outer->addLayout(mainLayout);

    auto* headerFrame = new QFrame(contentWidget);
    headerFrame->setObjectName(QStringLiteral("headerFrame"));
    headerFrame->setFrameShape(QFrame::StyledPanel);
    headerFrame->setFrameShadow(QFrame::Raised);
    headerFrame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* header = new QHBoxLayout(headerFrame);
    header->setObjectName(QStringLiteral("horizontalLayout"));
    m_labelProjectName = new QLabel(headerFrame);
    m_labelProjectName->setObjectName(QStringLiteral("labelProjectName"));
    m_labelProjectName->setMargin(0);
    m_lineEditName = lineEdit(headerFrame, "lineEditName");
    header->addWidget(m_labelProjectName);
    header->addWidget(m_lineEditName);
    mainLayout->addWidget(headerFrame);

    auto* tabFrame = new QFrame(contentWidget);
    tabFrame->setObjectName(QStringLiteral("tabFrame"));
    tabFrame->setFrameShape(QFrame::StyledPanel);
    tabFrame->setFrameShadow(QFrame::Raised);
    tabFrame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* tabLayout = new QVBoxLayout(tabFrame);
    tabLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabWidget = new QTabWidget(tabFrame);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setProperty("Type", QStringLiteral("DialogTabW"));
    tabLayout->addWidget(m_tabWidget);
    mainLayout->addWidget(tabFrame);

    // Created without a parent; addTab() further down hands the page over to the tab widget, which
    // then owns it.
    m_projectTab = new QWidget;
    m_projectTab->setObjectName(QStringLiteral("projectTab"));
    m_projectTab->setProperty("Type", QStringLiteral("DialogTab"));
    auto* projectLayout = new QVBoxLayout(m_projectTab);
    projectLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(2, 1);
    projectLayout->addLayout(grid);
    // Takes up the spare height, so the rows stay together at the top when the window grows.
    projectLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_labelProjectCaption = gridLabel(m_projectTab, "labelProjectCaption");
    QFont bold = m_labelProjectCaption->font();
    bold.setWeight(75);
    m_labelProjectCaption->setFont(bold);
    grid->addWidget(m_labelProjectCaption, 0, 0, 1, 3);
    // Column 1 holds nothing but this spacer, a fixed gap of 54 pixels between captions and
    // values. Column 2 has the only stretch and so takes the extra width.
    grid->addItem(new QSpacerItem(54, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 1, 1);
    m_labelFileName = gridLabel(m_projectTab, "labelFileName");
    m_lineEditFileName = lineEdit(m_projectTab, "lineEditFileName");
    m_lineEditFileName->setReadOnly(true);
    // Read-only alone would still let the field take the focus; with this it is skipped by Tab and
    // by clicks.
    m_lineEditFileName->setFocusPolicy(Qt::NoFocus);
    m_labelDescription = gridLabel(m_projectTab, "labelDescription");
    m_lineEditShortDescription = lineEdit(m_projectTab, "lineEditShortDescription");
    m_lineEditShortDescription->setMaxLength(64);
    m_labelDate = gridLabel(m_projectTab, "labelDate");
    m_labelDateContent = contentLabel(m_projectTab, "labelDateContent");
    m_labelTime = gridLabel(m_projectTab, "labelTime");
    m_labelTimeContent = contentLabel(m_projectTab, "labelTimeContent");
    m_labelAuthor = gridLabel(m_projectTab, "labelAuthor");
    m_lineEditAuthor = lineEdit(m_projectTab, "lineEditAuthor");
    m_labelOrganisation = gridLabel(m_projectTab, "labelOrganisation");
    m_lineEditOrganisation = lineEdit(m_projectTab, "lineEditOrganisation");
    const std::pair<QLabel*, QWidget*> rows[] = {
        {m_labelFileName, m_lineEditFileName},   {m_labelDescription, m_lineEditShortDescription},
        {m_labelDate, m_labelDateContent},       {m_labelTime, m_labelTimeContent},
        {m_labelAuthor, m_lineEditAuthor},       {m_labelOrganisation, m_lineEditOrganisation}};
    // Row 0 belongs to the bold caption, so the pairs start at 1: the date, third in the list,
    // lands in row 3 and the organisation in row 6. The order of the list is the order on screen.
    int row = 1;
    for (const auto& [label, value] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 2);
        ++row;
    }

    m_descriptionTab = new QWidget;
    m_descriptionTab->setObjectName(QStringLiteral("descriptionTab"));
    m_descriptionTab->setProperty("Type", QStringLiteral("DialogTab"));
    auto* descriptionLayout = new QVBoxLayout(m_descriptionTab);
    descriptionLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_plainTextEditDescription = new QPlainTextEdit(m_descriptionTab);
    m_plainTextEditDescription->setObjectName(QStringLiteral("plainTextEditDescription"));
    m_plainTextEditDescription->setMinimumSize(54, 100);
    descriptionLayout->addWidget(m_plainTextEditDescription);
    // The titles stay empty until retranslate() sets them. It finds each tab by its page, so the
    // tabs can be reordered here without changing it.
    m_tabWidget->addTab(m_projectTab, QString());
    m_tabWidget->addTab(m_descriptionTab, QString());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Abort, contentWidget);
    buttons->setObjectName(QStringLiteral("dialogButtonBox"));
    buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    outer->addWidget(buttons);
    // The box creates and owns both buttons; they are fetched so that the constructor can connect
    // their clicks directly, without the accepted and rejected signals of the box.
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_cancelButton = buttons->button(QDialogButtonBox::Abort);

    // Qt chains only widgets of the same window, so this has to wait until addTab() has taken in
    // both pages. Each call links one pair, and the second widget of one call is the first of the
    // next; a field put in between needs both neighbours changed.
    QWidget::setTabOrder(m_lineEditName, m_tabWidget);
    QWidget::setTabOrder(m_tabWidget, m_lineEditShortDescription);
    QWidget::setTabOrder(m_lineEditShortDescription, m_lineEditAuthor);
    QWidget::setTabOrder(m_lineEditAuthor, m_lineEditOrganisation);
    QWidget::setTabOrder(m_lineEditOrganisation, m_plainTextEditDescription);
    QWidget::setTabOrder(m_plainTextEditDescription, buttons);
    // Touches nearly every widget created above, hence last. Called during construction, it runs
    // this class's version even if a subclass overrides it.
    retranslate();
}

void ProjectPropertyWindow::retranslate()
{
    m_labelProjectName->setText(propertyWindowText("Project:"));
    m_labelProjectCaption->setText(propertyWindowText("Project Properties"));
    m_labelFileName->setText(propertyWindowText("File Name:"));
    m_labelDescription->setText(propertyWindowText("Short Description:"));
    m_labelDate->setText(propertyWindowText("Date:"));
    m_labelTime->setText(propertyWindowText("Time:"));
    m_labelAuthor->setText(propertyWindowText("Author:"));
    m_labelOrganisation->setText(propertyWindowText("Organisation:"));
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_projectTab), propertyWindowText("Project"));
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_descriptionTab), propertyWindowText("Description"));
    m_okButton->setText(propertyWindowText("OK"));
    m_cancelButton->setText(propertyWindowText("Cancel"));
}

void ProjectPropertyWindow::setProjectFilePath(const QString& path)
{
    // A path that does not exist also clears the one set before, so the field falls back to the
    // next source and does not keep a stale name.
    m_projectFilePath = existingAbsolutePath(path);
    updateFileNameField();
}

void ProjectPropertyWindow::setDatasetFilePath(const QString& path)
{
    m_datasetFilePath = existingAbsolutePath(path);
    updateFileNameField();
}

// One flag covers all five fields. It records that something was typed, not that the texts differ:
// typing a letter and deleting it again still makes OK write.
void ProjectPropertyWindow::catchPropChange()
{
    m_edited = true;
}

void ProjectPropertyWindow::save()
{
    // Without an edit nothing is written and no signal goes out, so looking at the properties and
    // pressing OK does not mark the project as changed.
    if (m_edited)
        storeProperties();
    m_edited = false;
    // OK closes the window the same way as Cancel, so the dialog result does not tell them apart;
    // propertiesAltered() is what reports a stored change.
    QDialog::reject();
}

void ProjectPropertyWindow::closeWindow()
{
    QDialog::reject();
}

// Closing with Escape ends up here and drops the edits without asking, just as the Cancel button
// does.
void ProjectPropertyWindow::reject()
{
    QDialog::reject();
}

// Runs from the constructor, before any path is set, so the file name shown at first is the first
// dataset's name or "n/a" until a setter supplies a path.
void ProjectPropertyWindow::loadProperties()
{
    kernel::CRProjectData* data = m_caseRecord ? m_caseRecord->getProjectData() : nullptr;
    // The same language code has to be used here and in storeProperties(): the descriptions are
    // kept per language, and a different code would write the text to another language than the
    // one shown.
    const std::string language = krv::widgets::currentLanguageCode().toStdString();
    // An attribute the project lacks reads as empty text. fromStdString() takes the bytes as
    // UTF-8, the encoding storeProperties() writes.
    auto text = [](kernel::ITStringAttribute* attribute) {
        return attribute ? QString::fromStdString(attribute->getValue()) : QString();
    };
    m_lineEditName->setText(m_caseRecord ? kernel::projectDisplayName(m_caseRecord) : QString());
    kernel::CRShortDescription* abstract = kernel::getProjectAbstract(data);
    kernel::CRDetailedDescription* description = kernel::getProjectDescription(data);
    m_lineEditShortDescription->setText(abstract ? QString::fromStdString(abstract->getDescription(language))
                                                 : QString());
    m_plainTextEditDescription->setPlainText(
        description ? QString::fromStdString(description->getDescription(language)) : QString());
    m_lineEditAuthor->setText(text(kernel::getProjectAuthor(data)));
    m_lineEditOrganisation->setText(text(kernel::getProjectOrganisation(data)));
    m_labelDateContent->setText(m_caseRecord ? kernel::projectDateText(m_caseRecord, false) : QString());
    m_labelTimeContent->setText(m_caseRecord ? kernel::projectTimeText(m_caseRecord, false) : QString());
    updateFileNameField();
}

void ProjectPropertyWindow::storeProperties()
{
    kernel::CRProjectData* data = m_caseRecord ? m_caseRecord->getProjectData() : nullptr;
    if (!data)
        return;  // nowhere to write: nothing was altered
    const std::string language = krv::widgets::currentLanguageCode().toStdString();
    // A missing attribute is skipped, not created, so what was typed for it is dropped while the
    // other fields are still stored.
    auto put = [](kernel::ITStringAttribute* attribute, const QString& value) {
        if (attribute)
            attribute->setValue(value.toUtf8().toStdString());
    };
    // All five texts are written, including those the user left alone, since m_edited does not say
    // which one changed.
    put(kernel::getProjectName(data), m_lineEditName->text());
    put(kernel::getProjectAuthor(data), m_lineEditAuthor->text());
    put(kernel::getProjectOrganisation(data), m_lineEditOrganisation->text());
    if (kernel::CRDetailedDescription* description = kernel::getProjectDescription(data))
        description->setDescription(m_plainTextEditDescription->toPlainText().toUtf8().toStdString(), language);
    if (kernel::CRShortDescription* abstract = kernel::getProjectAbstract(data))
        abstract->setDescription(m_lineEditShortDescription->text().toUtf8().toStdString(), language);
    // Sent once, after the last write, so a listener that reads the record sees all the new values
    // together.
    emit propertiesAltered();
}

// Picks the first source that has something: project path, dataset path, name of the first
// dataset, then "n/a". With both paths set the project's is shown; once that is cleared the
// dataset's appears without having to be set again.
void ProjectPropertyWindow::updateFileNameField()
{
    QString text = m_projectFilePath;
    if (text.isEmpty())
        text = m_datasetFilePath;
    if (text.isEmpty())
        text = firstDatasetName(m_caseRecord);
    m_lineEditFileName->setText(text.isEmpty() ? propertyWindowText("n/a") : text);
}

#include "moc_ProjectPropertyWindow.cpp"
