/*
 * Builds the datasets panel: a head with toggle buttons, the tree of datasets and a row of buttons
 * below it. The constructor creates the widgets, sets their texts, puts a wrapper around the tree
 * and binds the row buttons to actions that the tree provides. createConnections() is a separate
 * step that links the signals of wrapper, tree and head to this panel, so it has to run after
 * construction. Case layer and case record are handed on to the wrapper, while texts, visibility
 * and button states are handled here.
 */
#include "datasetsui/DatasetsControlsPanel.h"

#include "datasetsui/DatasetsTreeWidget.h"
#include "datasetsui/DatasetsTreeWrapper.h"
#include "structuretrees/KRVStandardTreeItem.h"
#include "widgets/CategoryFrame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* headButton(QWidget* parent, const char* name, const char* buttonType)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    // Checked before createConnections() links toggled(), so the initial state reaches no receiver
    // connected there.
    button->setChecked(true);
    // These are dynamic properties, looked up by string: a misspelt name creates another property
    // and gives no compile error.
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    button->setProperty("ButtonType", QString::fromLatin1(buttonType));
    return button;
}

// The round fields are ints because they have three states: 0 sets the property to false, 1 sets
// it to true, and -1 leaves it absent, which a lookup can tell from false.
struct RowButton {
    const char* name;
    const char* buttonType;
    int roundLeft;   // -1: not set
    int roundRight;  // -1: not set
    bool iconSize;
};

QToolButton* rowButton(QWidget* parent, const RowButton& spec)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(spec.name));
    // Equal minimum and maximum pin the button to 42 by 36, whatever space the layout has to give.
    button->setMinimumSize(42, 36);
    button->setMaximumSize(42, 36);
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    button->setProperty("Type", QStringLiteral("ButtonGroup"));
    button->setProperty("ButtonType", QString::fromLatin1(spec.buttonType));
    // The patient button passes 1 and -1: RoundBorderLeft becomes true and RoundBorderRight stays
    // absent. The new button passes 0 and -1, so its RoundBorderLeft is present but false.
    if (spec.roundLeft >= 0)
        button->setProperty("RoundBorderLeft", spec.roundLeft == 1);
    if (spec.roundRight >= 0)
        button->setProperty("RoundBorderRight", spec.roundRight == 1);
    // Without the flag the button keeps the default icon size, as the export button does.
    if (spec.iconSize)
        button->setIconSize(QSize(40, 28));
    return button;
}

// Returns the layout it was given, so that creation and setup fit into one expression; ownership
// does not change.
QHBoxLayout* zeroLayout(QHBoxLayout* layout, const char* name)
{
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

// The order matters. buildForm() creates the widgets that the later steps use, and retranslateUi()
// runs while the row buttons have no action yet, so it gives them tool tips of their own. Binding
// the actions comes last and replaces those.
DatasetsControlsPanel::DatasetsControlsPanel(QWidget* parent) : QWidget(parent)
{
    buildForm();
    retranslateUi();
    m_wrapper = new DatasetsTreeWrapper(m_tree, this);
    // setDefaultAction() makes the button take text, icon, tool tip and enabled state from the
    // action and follow its later changes, so no code here has to copy them. A click on the button
    // triggers the action.
    m_newButton->setDefaultAction(m_tree->datasetAction(DatasetsTreeWidget::NewDataset));
    m_propertiesButton->setDefaultAction(m_tree->datasetAction(DatasetsTreeWidget::Properties));
    m_importButton->setDefaultAction(m_tree->datasetAction(DatasetsTreeWidget::ImportDataset));
    m_exportButton->setDefaultAction(m_tree->datasetAction(DatasetsTreeWidget::ExportDataset));
    m_patientButton->setDefaultAction(m_tree->datasetAction(DatasetsTreeWidget::PatientManagement));
}

// The widgets have this panel as parent, directly or through other widgets, so Qt deletes them
// with it.
DatasetsControlsPanel::~DatasetsControlsPanel() = default;

void DatasetsControlsPanel::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DatasetsControlsPanel"));
    resize(400, 148);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto* controlPanel = new QWidget(this);
    controlPanel->setObjectName(QStringLiteral("datasetsControlPanel"));
    controlPanel->setProperty("LayoutType", QStringLiteral("ControlsPanel"));
    auto* panelLayout = new QVBoxLayout(controlPanel);
    panelLayout->setObjectName(QStringLiteral("verticalLayout_15"));
    panelLayout->setSpacing(0);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(controlPanel);

    m_head = new CategoryFrame(controlPanel);
    m_head->setObjectName(QStringLiteral("datasetsControlsHeadPanel"));
    m_head->setFrameShape(QFrame::NoFrame);
    m_head->setFrameShadow(QFrame::Plain);
    m_head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    auto* headLayout = new QHBoxLayout(m_head);
    headLayout->setObjectName(QStringLiteral("horizontalLayout_12"));
    headLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_head);
    m_title->setObjectName(QStringLiteral("label_4"));
    headLayout->addWidget(m_title);
    // The expanding spacer takes the free width and so pushes the toggles behind it to the right
    // edge.
    headLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_views2D = headButton(m_head, "volumeRendererViewsButton", "VolumeRenderer");
    m_greyscale3D = headButton(m_head, "volumeRendererGreyscaleButton", "VolumeRenderer");
    m_greyscale3D->setMaximumSize(60000, 60000);
    m_openClose = headButton(m_head, "datasetsControlOpenCloseButton", "OpenClose");
    headLayout->addWidget(m_views2D);
    headLayout->addWidget(m_greyscale3D);
    headLayout->addWidget(m_openClose);
    panelLayout->addWidget(m_head);

    m_mainFrame = new QFrame(controlPanel);
    m_mainFrame->setObjectName(QStringLiteral("datasetsControlMainFrame"));
    m_mainFrame->setMinimumSize(0, 0);
    m_mainFrame->setMaximumSize(16777215, 16777215);
    m_mainFrame->setFrameShape(QFrame::StyledPanel);
    m_mainFrame->setFrameShadow(QFrame::Raised);
    m_mainFrame->setProperty("LayoutType", QStringLiteral("TreeView"));
    auto* frameLayout = new QVBoxLayout(m_mainFrame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_18"));
    m_tree = new DatasetsTreeWidget(m_mainFrame);
    m_tree->setObjectName(QStringLiteral("datasetsTreeWidget"));
    // Three labels give the tree three columns. The header is hidden on the next line, so the
    // digits are not seen; datasetText() later reads columns 1 and 2.
    m_tree->setHeaderLabels({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_tree->header()->setVisible(false);
    m_tree->setMinimumSize(0, 30);
    m_tree->setMaximumSize(16777215, 3000);
    m_tree->setLineWidth(0);
    m_tree->setAutoScroll(false);
    m_tree->setAlternatingRowColors(true);
    m_tree->setIndentation(15);
    m_tree->setProperty("LayoutType", QStringLiteral("Content"));
    m_tree->setProperty("Type", QStringLiteral("StructureWidget"));
    frameLayout->addWidget(m_tree);
    panelLayout->addWidget(m_mainFrame);

    m_buttonPanel = new QFrame(controlPanel);
    m_buttonPanel->setObjectName(QStringLiteral("datasetsControlButtonPanel"));
    m_buttonPanel->setFrameShape(QFrame::NoFrame);
    m_buttonPanel->setFrameShadow(QFrame::Plain);
    m_buttonPanel->setProperty("LayoutType", QStringLiteral("ControlsButtonPanel"));
    auto* row = zeroLayout(new QHBoxLayout(m_buttonPanel), "horizontalLayout_17");
    // Created without a parent; addLayout() below makes it a child of row, which then owns it.
    auto* group = new QHBoxLayout;
    group->setObjectName(QStringLiteral("horizontalLayout_16"));
    group->setSpacing(0);
    // Only top and bottom become zero. Left and right are written back with the values just read,
    // because setContentsMargins() takes all four at once. The two layouts further down use the
    // same pattern for other sides.
    group->setContentsMargins(group->contentsMargins().left(), 0, group->contentsMargins().right(), 0);
    m_patientButton = rowButton(m_buttonPanel, {"patientManagementButton", "PatientManagement", 1, -1, true});
    m_newButton = rowButton(m_buttonPanel, {"newDatasetButton", "NewDataset", 0, -1, true});
    m_importButton = rowButton(m_buttonPanel, {"importDatasetButton", "Import", -1, 1, true});
    group->addWidget(m_patientButton);
    group->addWidget(m_newButton);
    group->addWidget(m_importButton);
    row->addLayout(group);
    // This spacer and the equal one after the properties button share the free width, which keeps
    // that button between the left group and the export button.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* properties = new QHBoxLayout;
    properties->setObjectName(QStringLiteral("horizontalLayout_18"));
    properties->setContentsMargins(0, properties->contentsMargins().top(), properties->contentsMargins().right(),
                                   properties->contentsMargins().bottom());
    m_propertiesButton = rowButton(m_buttonPanel, {"datasetPropertiesButton", "Properties", 1, 1, true});
    properties->addWidget(m_propertiesButton);
    row->addLayout(properties);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* exportRow = new QHBoxLayout;
    exportRow->setObjectName(QStringLiteral("horizontalLayout_19"));
    exportRow->setContentsMargins(exportRow->contentsMargins().left(), exportRow->contentsMargins().top(), 0,
                                  exportRow->contentsMargins().bottom());
    m_exportButton = rowButton(m_buttonPanel, {"exportDatasetButton", "Export", 1, 1, false});
    exportRow->addWidget(m_exportButton);
    row->addLayout(exportRow);
    panelLayout->addWidget(m_buttonPanel);
}

void DatasetsControlsPanel::retranslateUi()
{
    setWindowTitle(QString());
    m_title->setText(tr("Datasets"));
    m_views2D->setText(tr("2D"));
    m_views2D->setToolTip(tr("Show Datasets in 2D"));
    m_greyscale3D->setText(tr("3D"));
    m_greyscale3D->setToolTip(tr("Show Datasets in 3D"));
    m_openClose->setText(QString());
    // Bound buttons take text and tool tip from their actions once bound.
    if (!m_patientButton->defaultAction()) {
        // Testing one button is enough for all five, since the constructor binds them together.
        // Setting a tool tip on a bound button would overwrite the one taken from its action.
        m_patientButton->setToolTip(tr("DICOM Collection"));
        m_newButton->setToolTip(tr("Create New Dataset ..."));
        m_importButton->setToolTip(tr("Import Dataset ..."));
        m_propertiesButton->setToolTip(tr("Show Dataset Properties ..."));
        m_exportButton->setToolTip(tr("Export Dataset ..."));
    }
    m_tree->retranslate();
}

// Meant to run once per panel: a plain connect() adds another connection when repeated, and each
// signal would then be delivered twice.
void DatasetsControlsPanel::createConnections()
{
    // The wrapper's signals are tied to members of this panel, so an owner can work with the panel
    // and need not know the wrapper.
    connect(m_wrapper, &DatasetsTreeWrapper::requestLibrary, this, &DatasetsControlsPanel::requestPatientManagement);
    connect(m_wrapper, &DatasetsTreeWrapper::requestProperties, this, &DatasetsControlsPanel::requestProperties);
    connect(m_wrapper, &DatasetsTreeWrapper::requestImport, this, &DatasetsControlsPanel::requestImportDataset);
    connect(m_wrapper, &DatasetsTreeWrapper::requestExport, this, &DatasetsControlsPanel::requestExportDataset);
    connect(m_wrapper, &DatasetsTreeWrapper::requestNewItem, this, &DatasetsControlsPanel::requestNewDataset);
    connect(m_wrapper, &DatasetsTreeWrapper::recordEdited, this, &DatasetsControlsPanel::caserecordModified);
    // updateButtonStatus() takes no arguments; Qt drops the surplus ones of currentItemChanged(),
    // so both signals can use it.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &DatasetsControlsPanel::updateButtonStatus);
    // The current item can change without a selection change (a click on
    // the selected row toggles the selection off, setCurrentItem(nullptr)).
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &DatasetsControlsPanel::updateButtonStatus);
    connect(m_head, &CategoryFrame::leftMBClicked, this, &DatasetsControlsPanel::expandedStateChanged);
    // toggled() fires for changes made in code as well as for clicks, so set2DVisible() and
    // set3DVisible() reach the same receivers. Setting the state a button already has emits
    // nothing.
    connect(m_greyscale3D, &QToolButton::toggled, this, &DatasetsControlsPanel::showGreyscale);
    connect(m_views2D, &QToolButton::toggled, this, &DatasetsControlsPanel::showViews);
    connect(m_head, &CategoryFrame::leftMBDoubleClicked, this, &DatasetsControlsPanel::requestExclusiveVisibility);
}

void DatasetsControlsPanel::setCaseLayer(krv::CaseLayer* layer)
{
    m_wrapper->setCaseLayer(layer);
}

void DatasetsControlsPanel::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    // The wrapper receives the record before updateButtonStatus() runs, so that the action states
    // are worked out after the change of record and not before it.
    m_caseRecord = caseRecord;
    m_wrapper->setCaseRecord(caseRecord);
    // With this policy Qt sends context menu requests to the tree's own contextMenuEvent().
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    updateButtonStatus();
}

// Writes to the first top-level row only, and does nothing while the tree is empty.
// updateDataset() and updateDatasetName() come through here with an empty name or a null dataset
// in place of the part they do not have, so setDatasetInfo() has to accept either.
void DatasetsControlsPanel::setDataset(const vorl::ImageDataset* dataset, const QString& name)
{
    if (m_tree->topLevelItemCount() > 0)
        DatasetsTreeWrapper::setDatasetInfo(m_tree->topLevelItem(0), dataset, name);
}

void DatasetsControlsPanel::updateDataset(const vorl::ImageDataset* dataset)
{
    setDataset(dataset, QString());
}

void DatasetsControlsPanel::updateDatasetName(const QString& name)
{
    setDataset(nullptr, name);
}

QString DatasetsControlsPanel::datasetText() const
{
    // topLevelItem(0) is null for an empty tree. That case and an empty column 1 both end in the
    // "No dataset" text; otherwise columns 1 and 2 are joined, "A" and "B" giving "A, B".
    QTreeWidgetItem* first = m_tree->topLevelItem(0);
    const QString size = first ? first->text(1) : QString();
    if (size.isEmpty())
        return tr("No dataset");
    return size + QStringLiteral(", ") + first->text(2);
}

bool DatasetsControlsPanel::is2DVisible() const
{
    return m_views2D->isChecked();
}

bool DatasetsControlsPanel::is3DVisible() const
{
    return m_greyscale3D->isChecked();
}

void DatasetsControlsPanel::set2DVisible(bool visible)
{
    m_views2D->setChecked(visible);
}

void DatasetsControlsPanel::set3DVisible(bool visible)
{
    m_greyscale3D->setChecked(visible);
}

void DatasetsControlsPanel::updateView(bool)
{
    // Only schedules a repaint and ignores the flag; item texts are not read again. The viewport
    // is addressed because a scroll area draws its content there, not on the outer widget.
    m_tree->viewport()->update();
}

void DatasetsControlsPanel::updateButtonStatus()
{
    m_tree->updateActionStates();
}

void DatasetsControlsPanel::updateToolTips()
{
    // Visits the top-level rows and not their children. The cast yields null for items of another
    // class, and those are skipped.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<KRVStandardTreeItem*>(m_tree->topLevelItem(i)))
            item->updateFromElement();
}

// The head is left out, so it stays visible when the rest is hidden and can still take the clicks
// that open the panel again.
void DatasetsControlsPanel::expandControls(bool show)
{
    m_expanded = show;
    m_mainFrame->setVisible(show);
    m_buttonPanel->setVisible(show);
}

void DatasetsControlsPanel::doOpenDataset()
{
    // Goes through the same action as the import button, so both lead to the same handling. When
    // the action is disabled or hidden, the call does nothing and reports nothing.
    QAction* import = m_tree->datasetAction(DatasetsTreeWidget::ImportDataset);
    if (import->isEnabled() && import->isVisible())
        import->trigger();
}

#include "moc_DatasetsControlsPanel.cpp"
