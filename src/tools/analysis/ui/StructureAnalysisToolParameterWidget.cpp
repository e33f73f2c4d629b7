/*
 * Builds the measurement panel in code and switches its frames as the tool reports its progress.
 * The constructor creates the widgets, sets their texts from a table, hides the frames and then
 * connects the tool. Object names are the link between the parts: the text tables, the hidden rows
 * and the tool, which writes its values into the labels, all find widgets by name. The tool's
 * signals choose between progress bar, status message and results, while the three check boxes
 * draw or remove marks at once and keep the tool's display mask in step.
 */
#include "tools/analysis/ui/StructureAnalysisToolParameterWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/analysis/ui/PanelParts.h"
#include "tools/analysis/ui/StructureAnalysisTool.h"

namespace {

// The context is passed by hand, because free functions lack the class's tr(); texts under another
// context would not be found.
QString geometryPanelTr(const char* text)
{
    return QCoreApplication::translate("StructureAnalysisToolParameterWidget", text);
}

// Every text of the form by object name, as its catalogue key.
struct FormText {
    // Must equal an object name set in buildForm; retranslateForm skips a name it cannot find.
    const char* object;
    // Looked up in the translation catalogue. Some keys, such as "SurfaceCaption", are not the
    // wording meant for the user, so they need an entry there in each language.
    const char* key;
};
// Covers captions, separators and buttons. The value labels are left out on purpose of the lookup:
// the tool fills them, and a change of language must not overwrite a measured figure.
const FormText formTexts[] = {
    {"labelView", "View"}, {"volumeCheckBox", "Volume"}, {"surfaceCheckBox", "Surface"},
    {"diameterCheckBox", "Diameter"},
    {"labelMeshSectionElements", "Elements"}, {"labelMeshVertices", "Vertices:"}, {"labelMeshEdges", "Edges:"},
    {"labelMeshTriangles", "Triangles:"}, {"labelMeshSectionVolume", "Volume"}, {"labelMeshVolume", "Volume:"},
    {"labelMeshSectionSurface", "SurfaceCaption"}, {"labelMeshSurface", "Surface Area:"},
    {"labelMeshCurvature", "Surface Curvature:"}, {"labelMeshAverageTriangleArea", "Average Triangle Area:"},
    {"labelMeshSectionExtent", "Extent"}, {"labelMeshDiameter", "Diameter:"},
    {"labelMeshBoundingBox", "XxYxZ Extent (in mm):"}, {"labelMeshExtent", "Extent:"},
    {"labelMeshSectionBarycenter", "Barycenter"}, {"labelMeshBoundingBoxCenter", "Center:"},
    {"labelMeshBarycenter", "Barycenter:"},
    {"labelSectionElements", "Elements"}, {"labelMaskVoxels", "Number of voxels:"},
    {"labelMaskVoxelSize", "Voxelsize:"}, {"labelSectionVolume", "Volume"}, {"labelMaskVolume", "Volume:"},
    {"labelSectionSurface", "Surface (Voxel Faces)"}, {"labelMaskSurface", "Surface:"},
    {"labelSectionExtentFullVoxel", "Extent (Full Voxels)"}, {"labelDiameterFullVoxels", "Diameter:"},
    {"labelMaskBoundingBox", "XxYxZ Extent (in mm):"}, {"labelExtentFullVoxels", "Extent:"},
    {"labelSectionExtentVoxelCenter", "Extent (Voxel Centers)"}, {"labelDiameterVoxelCenters", "Diameter:"},
    {"labelExtentVoxelCenters", "Extent:"}, {"labelSectionBarycenter", "Barycenter"},
    {"labelMaskBoundingBoxCenter", "Center:"}, {"labelMaskBarycenter", "Barycenter:"},
    {"label_17", "x"}, {"label_18", "x"}, {"label_19", "x"}, {"label_20", "x"},
    {"label_21", "("}, {"label_22", ","}, {"label_23", ","}, {"label_24", ")"},
    {"label_25", "("}, {"label_26", ","}, {"label_27", ","}, {"label_28", ")"},
    {"label", "x"}, {"label_2", "x"}, {"label_7", "x"}, {"label_8", "x"},
    {"label_3", "x"}, {"label_4", "x"}, {"label_5", "x"}, {"label_6", "x"},
    {"label_9", "("}, {"label_10", ","}, {"label_11", ","}, {"label_12", ")"},
    {"label_13", "("}, {"label_14", ","}, {"label_15", ","}, {"label_16", ")"},
    {"labelStatusDisplay", "Analysis Not Possible"}, {"closeButton", "Close"}, {"pushButtonApply", "Apply"},
    {"pushButtonCancel", "Cancel"},
};

// Adds the rows of one section to its layout, in order.
class SectionBuilder {
public:
    // Both pointers are borrowed. The parent has to be the widget that carries the layout; it owns
    // the labels and lines made here, so a builder can go out of scope after use.
    SectionBuilder(QWidget* parent, QVBoxLayout* layout) : parent(parent), layout(layout) {}

    // Creates the label without placing it; row and triple add it to their own layouts, while
    // heading and line place their widgets themselves.
    QLabel* label(const char* name, const QString& text = {})
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    }
    // Starts as "n/a", which stays visible until the tool writes a figure under this name.
    QLabel* value(const char* name) { return label(name, QStringLiteral("n/a")); }
    QLabel* heading(const char* name)
    {
        QLabel* l = panelHeading(QString::fromLatin1(name), parent);
        layout->addWidget(l);
        return l;
    }
    QFrame* line(const char* name)
    {
        QFrame* f = panelLine(QString::fromLatin1(name), parent);
        // The width may grow with the panel; the height stays at one pixel, as panelLine has
        // capped it.
        f->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(f);
        return f;
    }
    QLabel* caption(const char* name)
    {
        QLabel* l = label(name);
        // A common minimum width lines up the values of successive rows, as long as no caption
        // needs more than 120 pixels.
        l->setMinimumSize(120, 0);
        return l;
    }
    // A caption and its value side by side.
    QHBoxLayout* row(const char* layoutName, const char* captionName, const char* valueName)
    {
        auto* h = rowLayout(layoutName);
        QMargins m = h->contentsMargins();
        m.setBottom(0);
        h->setContentsMargins(m);
        h->addWidget(caption(captionName));
        h->addWidget(value(valueName));
        return h;
    }
    // X, Y, Z on a line below a caption of their own; `centre` frames them
    // as a point, "(x, y, z)".
    QHBoxLayout* triple(const char* captionName, const char* layoutName, std::initializer_list<const char*> items,
                        bool centre)
    {
        // A null caption name leaves out the caption line.
        if (captionName)
            layout->addWidget(label(captionName));
        auto* h = rowLayout(layoutName);
        QMargins m = h->contentsMargins();
        m.setLeft(12);
        m.setTop(0);
        h->setContentsMargins(m);
        // Without spacing the brackets and commas stand close to their numbers, as in a written
        // point.
        if (centre)
            h->setSpacing(0);
        int position = 0;
        for (const char* name : items) {
            // Values and separators alternate; a point starts with "(".
            const bool isValue = centre ? position % 2 == 1 : position % 2 == 0;
            QLabel* l = isValue ? value(name) : label(name);
            // With the spacing at 0, the values after a comma, at positions 3 and 5, get a small
            // gap of their own.
            if (centre && isValue && position > 1)
                l->setIndent(3);
            h->addWidget(l);
            ++position;
        }
        // The stretching spacer takes up the spare width and keeps the items at the left.
        h->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        return h;
    }

private:
    // Adding the row to the section's layout hands over its ownership, so the caller may go on
    // filling it through the returned pointer.
    QHBoxLayout* rowLayout(const char* name)
    {
        auto* h = new QHBoxLayout;
        h->setObjectName(QString::fromLatin1(name));
        layout->addLayout(h);
        return h;
    }

    QWidget* parent;
    QVBoxLayout* layout;
};

// A layout cannot be hidden itself, so its widgets are hidden one by one. Spacers and nested
// layouts have no widget and are passed over.
void hideRow(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget())
            w->hide();
}

}  // namespace

StructureAnalysisToolParameterWidget::StructureAnalysisToolParameterWidget(StructureAnalysisTool* tool,
                                                                           QWidget* parent)
    : ToolWidget(tool, parent), analysisTool(tool)
{
    // Has to come first: the steps below look widgets up by name or use pointers that are set
    // there.
    buildForm();
    retranslateForm();
    // Replaces the 21 that buildForm puts in.
    progressBar->setValue(0);
    // The panel starts with just the close button visible; the tool's signals bring in the other
    // frames.
    for (QWidget* w : std::initializer_list<QWidget*>{frameProgressBar, frameStatusMessage, frameMaskContent,
                                                      frameMeshContent, frameContent, frameAnnotation})
        w->hide();
    // Rows the panel keeps for the tool to read back but never shows.
    for (const char* name : {"labelSectionExtentVoxelCenter", "labelExtentVoxelCenters", "labelDiameterVoxelCenters",
                             "valueMaskDiameterVoxelsCenters", "frameLineExtent", "labelExtentFullVoxels",
                             "labelMeshExtent"})
        findChild<QWidget*>(QString::fromLatin1(name))->hide();
    // These lookups are not checked for null, here and in the loop above, so a name renamed in
    // buildForm has to be renamed here as well.
    for (const char* name : {"horizontalLayoutExtentCenters", "horizontalLayoutExtentFull", "horizontalLayoutExtent"})
        hideRow(findChild<QLayout*>(QString::fromLatin1(name)));
    // Connected before the box is checked below: the toggled signal has to reach handleCheckboxes,
    // which then sets the diameter bit in the tool's display mask.
    connectToTool();
    diameterCheckBox->setChecked(true);
}

StructureAnalysisToolParameterWidget::~StructureAnalysisToolParameterWidget() = default;

// Creates the widgets from top to bottom: choice of marks, mesh figures, mask figures, progress,
// status, close button and the Apply and Cancel pair. Captions stay empty here, as retranslateForm
// fills them. The names given are used by the text tables and by the tool, so changing one means
// changing it there too.
void StructureAnalysisToolParameterWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StructureAnalysisToolParameterWidget"));
    resize(228, 1495);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setMinimumSize(228, 0);
    setStyleSheet(QString());
    setProperty("LayoutType", "ControlsButtonPanel");
    // The layout is installed on this panel, which takes ownership; the frames added to it below
    // are siblings and can be shown or hidden independently of each other.
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);

    frameContent = panelFrame(QStringLiteral("frameContent"), this);
    auto* head = new QVBoxLayout(frameContent);
    head->setObjectName(QStringLiteral("verticalLayout_4"));
    head->setContentsMargins(0, 0, 0, 0);
    SectionBuilder top(frameContent, head);
    top.heading("labelView");
    // Pointers to the three members, so that one loop can create the boxes and fill the members.
    // The three arrays must stay in the same order.
    QCheckBox** boxes[3] = {&volumeCheckBox, &surfaceCheckBox, &diameterCheckBox};
    const char* boxNames[3] = {"volumeCheckBox", "surfaceCheckBox", "diameterCheckBox"};
    const char* boxRows[3] = {"horizontalLayout_2", "horizontalLayout_3", "horizontalLayout_4"};
    for (int i = 0; i < 3; ++i) {
        auto* h = new QHBoxLayout;
        h->setObjectName(QString::fromLatin1(boxRows[i]));
        QMargins m = h->contentsMargins();
        m.setBottom(0);
        h->setContentsMargins(m);
        *boxes[i] = new QCheckBox(frameContent);
        (*boxes[i])->setObjectName(QString::fromLatin1(boxNames[i]));
        h->addWidget(*boxes[i]);
        head->addLayout(h);
    }
    head->addWidget(panelLine(QStringLiteral("frameLine0"), frameContent));

    // The mesh and mask frames both sit inside frameContent. Showing one of them has no visible
    // effect until frameContent is shown too.
    frameMeshContent = panelFrame(QStringLiteral("frameMeshContent"), frameContent);
    head->addWidget(frameMeshContent);
    auto* meshLayout = new QVBoxLayout(frameMeshContent);
    meshLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    meshLayout->setContentsMargins(0, 0, 0, 8);
    SectionBuilder mesh(frameMeshContent, meshLayout);
    mesh.heading("labelMeshSectionElements");
    mesh.row("horizontalLayout_17", "labelMeshVertices", "valueMeshVertices");
    mesh.row("horizontalLayout_18", "labelMeshEdges", "valueMeshEdges");
    mesh.row("horizontalLayout_19", "labelMeshTriangles", "valueMeshTriangles");
    mesh.line("frameLine1_2");
    mesh.heading("labelMeshSectionVolume");
    // The returned row allows a tweak that the other rows do not need.
    mesh.row("horizontalLayout_20", "labelMeshVolume", "valueMeshVolume")->setSpacing(6);
    mesh.line("frameLine2_2");
    mesh.heading("labelMeshSectionSurface");
    mesh.row("horizontalLayout_21", "labelMeshSurface", "valueMeshSurface");
    mesh.row("horizontalLayout_22", "labelMeshCurvature", "valueMeshCurvature");
    // Filled by the same task as the surface area, from its second value.
    QHBoxLayout* average = mesh.row("horizontalLayout_23", "labelMeshAverageTriangleArea", "valueAverageTriangleArea");
    QMargins am = average->contentsMargins();
    am.setLeft(0);
    average->setContentsMargins(am);
    // The label is looked up again because row returns the layout, not the value label it made.
    frameMeshContent->findChild<QLabel*>(QStringLiteral("valueAverageTriangleArea"))->setIndent(0);
    mesh.line("frameLine3_2");
    mesh.heading("labelMeshSectionExtent");
    mesh.row("horizontalLayout_24", "labelMeshDiameter", "valueMeshDiameter");
    mesh.triple("labelMeshBoundingBox", "horizontalLayout_25",
                {"valueMeshBbX", "label_17", "valueMeshBbY", "label_18", "valueMeshBbZ"}, false);
    // This row is hidden after building, yet the tool writes to it, and the name of its X value is
    // what makes the tool fill the diameter field.
    mesh.triple("labelMeshExtent", "horizontalLayoutExtent",
                {"valueMeshExtentX", "label_19", "valueMeshExtentY", "label_20", "valueMeshExtentZ"}, false);
    mesh.line("frameLine4");
    mesh.heading("labelMeshSectionBarycenter");
    // Seven items, three values framed by four separators; this is the order triple expects when
    // its last argument is true.
    mesh.triple("labelMeshBoundingBoxCenter", "horizontalLayout_26",
                {"label_21", "valueMeshBbCenterX", "label_22", "valueMeshBbCenterY", "label_23",
                 "valueMeshBbCenterZ", "label_24"},
                true);
    mesh.triple("labelMeshBarycenter", "horizontalLayout_27",
                {"label_25", "valueMeshBarycenterX", "label_26", "valueMeshBarycenterY", "label_27",
                 "valueMeshBarycenterZ", "label_28"},
                true);
    mesh.line("frameLine6_2");

    frameMaskContent = panelFrame(QStringLiteral("frameMaskContent"), frameContent);
    frameMaskContent->setMinimumSize(20, 0);
    head->addWidget(frameMaskContent);
    auto* maskLayout = new QVBoxLayout(frameMaskContent);
    maskLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    maskLayout->setContentsMargins(0, 0, 0, 8);
    SectionBuilder mask(frameMaskContent, maskLayout);
    mask.heading("labelSectionElements");
    mask.row("horizontalLayout_8", "labelMaskVoxels", "valueMaskVoxels");
    // Part of the barycentre measure: the tool gets the voxel size as values 3 to 5 of that task.
    QHBoxLayout* size = mask.triple("labelMaskVoxelSize", "horizontalLayout",
                                    {"valueMaskVoxelSizeX", "label", "valueMaskVoxelSizeY", "label_2",
                                     "valueMaskVoxelSizeZ"},
                                    false);
    // The bottom margin is read back and passed on unchanged, while the other three are fixed.
    size->setContentsMargins(12, 0, 0, size->contentsMargins().bottom());
    mask.line("frameLine6");
    mask.heading("labelSectionVolume");
    mask.row("horizontalLayout_9", "labelMaskVolume", "valueMaskVolume");
    mask.line("frameLine1");
    mask.heading("labelSectionSurface");
    mask.row("horizontalLayout_10", "labelMaskSurface", "valueMaskSurface");
    mask.line("frameLine2");
    mask.heading("labelSectionExtentFullVoxel");
    // The tool writes this field together with the X extent of the full voxels and appends " mm"
    // if there is a finite figure.
    mask.row("horizontalLayout_11", "labelDiameterFullVoxels", "valueMaskDiameterFullVoxels");
    mask.triple("labelMaskBoundingBox", "horizontalLayout_5",
                {"valueMaskBbX", "label_7", "valueMaskBbY", "label_8", "valueMaskBbZ"}, false);
    // Hidden after building, like its mesh counterpart, and still written by the tool.
    mask.triple("labelExtentFullVoxels", "horizontalLayoutExtentFull",
                {"valueMaskExtentFullVoxelsX", "label_3", "valueMaskExtentFullVoxelsY", "label_4",
                 "valueMaskExtentFullVoxelsZ"},
                false);
    // Added directly rather than through line(), so it keeps the default size policy; the
    // constructor hides it together with the section below.
    maskLayout->addWidget(panelLine(QStringLiteral("frameLineExtent"), frameMaskContent));
    mask.heading("labelSectionExtentVoxelCenter");
    mask.row("horizontalLayout_12", "labelDiameterVoxelCenters", "valueMaskDiameterVoxelsCenters");
    QHBoxLayout* centres = mask.triple("labelExtentVoxelCenters", "horizontalLayoutExtentCenters",
                                       {"valueMaskExtentVoxelCentersX", "label_5", "valueMaskExtentVoxelCentersY",
                                        "label_6", "valueMaskExtentVoxelCentersZ"},
                                       false);
    // Left, right and bottom margins are fixed while the top one is kept as triple set it, which
    // is 0.
    const QMargins cm = centres->contentsMargins();
    centres->setContentsMargins(12, cm.top(), 0, 0);
    mask.line("frameLine3");
    mask.heading("labelSectionBarycenter");
    mask.triple("labelMaskBoundingBoxCenter", "horizontalLayout_6",
                {"label_9", "valueMaskBbCenterX", "label_10", "valueMaskBbCenterY", "label_11",
                 "valueMaskBbCenterZ", "label_12"},
                true);
    mask.triple("labelMaskBarycenter", "horizontalLayout_7",
                {"label_13", "valueMaskBarycenterX", "label_14", "valueMaskBarycenterY", "label_15",
                 "valueMaskBarycenterZ", "label_16"},
                true);
    mask.line("frameLine5");
    mainLayout->addWidget(frameContent);

    frameProgressBar = panelFrame(QStringLiteral("frameProgressBar"), this);
    frameProgressBar->setMinimumSize(0, 0);
    auto* progressLayout = new QVBoxLayout(frameProgressBar);
    progressLayout->setObjectName(QStringLiteral("verticalLayout"));
    progressLayout->setSpacing(12);
    progressLayout->setContentsMargins(0, 0, 0, 8);
    progressBar = new QProgressBar(frameProgressBar);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // A placeholder that the constructor sets back to 0 before the frame can be seen.
    progressBar->setValue(21);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setTextVisible(true);
    progressLayout->addWidget(progressBar);
    progressLayout->addWidget(panelLine(QStringLiteral("frameLineProgress"), frameProgressBar));
    mainLayout->addWidget(frameProgressBar);

    // Holds one message for two cases: the table's "Analysis Not Possible" when there is no usable
    // input, and the text set by showInvalidFrame for an empty mask.
    frameStatusMessage = panelFrame(QStringLiteral("frameStatusMessage"), this);
    frameStatusMessage->setMinimumSize(0, 0);
    auto* statusLayout = new QVBoxLayout(frameStatusMessage);
    statusLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    statusLayout->setSpacing(12);
    statusLayout->setContentsMargins(0, 0, 0, 8);
    auto* statusRow = new QHBoxLayout;
    statusRow->setObjectName(QStringLiteral("horizontalLayoutStatus"));
    statusRow->setContentsMargins(0, 0, statusRow->contentsMargins().right(), 0);
    labelStatusDisplay = new QLabel(frameStatusMessage);
    labelStatusDisplay->setObjectName(QStringLiteral("labelStatusDisplay"));
    QFont normal = labelStatusDisplay->font();
    normal.setBold(false);
    labelStatusDisplay->setFont(normal);
    labelStatusDisplay->setAlignment(Qt::AlignCenter);
    // The messages can be longer than the narrow panel is wide.
    labelStatusDisplay->setWordWrap(true);
    statusRow->addWidget(labelStatusDisplay);
    statusLayout->addLayout(statusRow);
    statusLayout->addWidget(panelLine(QStringLiteral("frameLineStatus"), frameStatusMessage));
    mainLayout->addWidget(frameStatusMessage);

    // Sits directly on the panel, outside the frames, so it stays reachable while the progress bar
    // or a message is shown; showAnalysisFinished hides it in favour of the pair below.
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mainLayout->addWidget(closeButton);

    frameAnnotation = panelFrame(QStringLiteral("frameAnnotation"), this);
    auto* buttons = new QHBoxLayout(frameAnnotation);
    buttons->setObjectName(QStringLiteral("horizontalLayout_13"));
    buttons->setContentsMargins(0, 0, 0, 0);
    pushButtonApply = new QPushButton(frameAnnotation);
    pushButtonApply->setObjectName(QStringLiteral("pushButtonApply"));
    pushButtonCancel = new QPushButton(frameAnnotation);
    pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addWidget(pushButtonApply);
    buttons->addWidget(pushButtonCancel);
    mainLayout->addWidget(frameAnnotation);
}

namespace {

// What the mask figures that use the voxel boxes measure, on their captions
// and values: set beside a smooth surface or centre-to-centre figures they
// differ, and the panel says by how much.
const FormText formToolTips[] = {
    {"labelSectionSurface", "VoxelFacesTip"}, {"labelMaskSurface", "VoxelFacesTip"},
    {"valueMaskSurface", "VoxelFacesTip"},    {"labelSectionExtentFullVoxel", "FullVoxelsTip"},
    {"labelDiameterFullVoxels", "FullVoxelsTip"}, {"valueMaskDiameterFullVoxels", "FullVoxelsTip"},
    {"labelMaskBoundingBox", "FullVoxelsTip"},
};

// Maps a key to its text. Any key other than "VoxelFacesTip" gets the full-voxel text, so a third
// kind of tip needs a branch of its own here.
QString toolTipText(const char* key)
{
    // The upper figure follows from a ball of radius r: its voxel faces cover a disc of pi r^2 in
    // each of the six directions, 6 pi r^2 in sum, against 4 pi r^2 for the smooth surface, which
    // is 1.5 times as much.
    if (qstrcmp(key, "VoxelFacesTip") == 0)
        return geometryPanelTr("The area of the voxel faces between set and unset voxels, a staircase: for a "
                               "round structure about 1.4 to 1.5 times the smooth surface of its mesh.");
    // Ten voxels of 1 mm in a row measure 10 mm over their boxes and 9 mm between the outer
    // centres.
    return geometryPanelTr("Measured over the whole voxel boxes, corner to corner: about one voxel longer than "
                           "between voxel centres.");
}

}  // namespace

// Sets the texts from the two tables by object name, so it can run again after a change of
// language. Measured values are not in the tables and stay as they are.
void StructureAnalysisToolParameterWidget::retranslateForm()
{
    for (const FormText& t : formTexts) {
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(t.object));
        // qobject_cast returns null for a null pointer, so a name that is not found falls through
        // both branches. Check boxes and tool buttons are handled by the second one, as they
        // derive from QAbstractButton.
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(geometryPanelTr(t.key));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(geometryPanelTr(t.key));
    }
    for (const FormText& t : formToolTips)
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(t.object)))
            w->setToolTip(toolTipText(t.key));
}

void StructureAnalysisToolParameterWidget::retranslateButtons()
{
    retranslateForm();
}

// Wires the buttons and boxes to the tool and the tool's signals to the frames. It is to run once
// per panel, since a second set of connections would toggle the display bits twice per click.
void StructureAnalysisToolParameterWidget::connectToTool()
{
    // Both this button and pushButtonCancel ask for the panel to be closed; neither changes the
    // tool's values here.
    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    connect(pushButtonApply, &QPushButton::clicked, analysisTool, &Tool::rewriteMaskToCaseRecord);
    connect(pushButtonCancel, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    connect(analysisTool, &StructureAnalysisTool::analysisStarted, this,
            &StructureAnalysisToolParameterWidget::showAnalysisStarted);
    connect(analysisTool, &StructureAnalysisTool::analysisFinished, this,
            &StructureAnalysisToolParameterWidget::showAnalysisFinished);
    connect(analysisTool, &StructureAnalysisTool::noInputAvailable, this,
            &StructureAnalysisToolParameterWidget::disableToolUse);
    connect(analysisTool, &StructureAnalysisTool::progressBarChanged, progressBar, &QProgressBar::setValue);
    // One slot serves the three boxes and tells them apart by sender().
    for (QCheckBox* box : {diameterCheckBox, volumeCheckBox, surfaceCheckBox})
        connect(box, &QCheckBox::toggled, this, &StructureAnalysisToolParameterWidget::handleCheckboxes);
    connect(analysisTool, &StructureAnalysisTool::showInvalidFrame, this,
            &StructureAnalysisToolParameterWidget::showInvalidFrame);
    ToolWidget::connectToTool();
}

// Hides the figures while they are being replaced. The tool sends its first progress value after
// this signal for a mesh, so the reset to 0 does not overwrite it.
void StructureAnalysisToolParameterWidget::showAnalysisStarted()
{
    frameMaskContent->hide();
    frameMeshContent->hide();
    frameContent->hide();
    closeButton->setText(geometryPanelTr("Cancel"));
    progressBar->setValue(0);
    frameProgressBar->show();
    frameStatusMessage->hide();
}

// Swaps the progress bar for the figures, and the single close button for the Apply and Cancel
// pair.
void StructureAnalysisToolParameterWidget::showAnalysisFinished()
{
    frameProgressBar->hide();
    frameStatusMessage->hide();
    closeButton->hide();
    frameAnnotation->show();
    frameContent->show();
    // setInputStructure clears both inputs before it sets one, so at most one of the two frames is
    // shown here.
    if (analysisTool->hasMaskInput())
        frameMaskContent->show();
    if (analysisTool->hasMeshInput())
        frameMeshContent->show();
}

// Leaves the close button as it is, so the panel can still be closed from the message.
void StructureAnalysisToolParameterWidget::disableToolUse()
{
    frameContent->hide();
    frameProgressBar->hide();
    frameStatusMessage->show();
}

// The tool sends this for an empty mask and starts no analysis, so neither the progress bar nor
// the figures are brought up for it.
void StructureAnalysisToolParameterWidget::showInvalidFrame()
{
    frameStatusMessage->show();
    labelStatusDisplay->setText(geometryPanelTr("No measurement possible. Input mask is undefined."));
}

// Draws or removes the mark at once and records the choice for results(). The tool skips marks it
// has no values for, so the boxes may be toggled before an analysis; the marks then appear when it
// finishes.
void StructureAnalysisToolParameterWidget::handleCheckboxes(bool toggled)
{
    int mask = analysisTool->displayMask();
    // The slot relies on being called through a signal: in a direct call sender() is null, and no
    // mark or bit is changed.
    QObject* box = sender();
    if (box == diameterCheckBox) {
        analysisTool->showArrow(toggled);
        // The bit is flipped, not set from toggled. This holds as long as box and bit start out
        // alike: the boxes are created unchecked, the mask starts at 0, and checking the diameter
        // box takes it from 0 to 1.
        mask ^= StructureAnalysisTool::ShowDiameter;
    } else if (box == volumeCheckBox) {
        analysisTool->showVolumeText(toggled);
        mask ^= StructureAnalysisTool::ShowVolume;
    } else if (box == surfaceCheckBox) {
        analysisTool->showSurfaceText(toggled);
        mask ^= StructureAnalysisTool::ShowSurface;
    }
    analysisTool->setDisplayMask(mask);
    // With no box checked there is no mark to keep, so Apply is disabled until one is checked
    // again.
    pushButtonApply->setEnabled(diameterCheckBox->isChecked() || volumeCheckBox->isChecked() ||
                                surfaceCheckBox->isChecked());
}

#include "moc_StructureAnalysisToolParameterWidget.cpp"
