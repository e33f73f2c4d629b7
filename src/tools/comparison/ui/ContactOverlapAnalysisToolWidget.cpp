/*
 * Builds the result panel from numbered blocks and keeps it in step with the tool. The constructor
 * creates the blocks, then sets their units and placeholder texts, and only then connects signals
 * and fills in captions. From there, ticking a view item goes to the tool as a request to show a
 * depth line, a picked comparison structure starts a run, and the announced result is written into
 * the text rows through one table shared by setup and update.
 */
#include "tools/comparison/ui/ContactOverlapAnalysisToolWidget.h"

#include <QPushButton>

#include <cmath>

#include "tools/bases/StructureSelectionBlock.h"
#include "tools/bases/TextWidgetBlock.h"
#include "tools/bases/ViewWidgetBlock.h"
#include "tools/comparison/ui/ContactOverlapAnalysisTool.h"

namespace {

// Says where one value goes, by block id and line within it, and how it is printed. The block
// numbers must match the Block enum and the line numbers the counts in the constructor.
struct Row {
    uint block;
    uint line;
    int unit;
    int decimals;
};

// The ten result rows in the order the record is written to them.
constexpr Row rows[] = {
    {2, 0, TextWidgetBlock::SquareMillimetre, 3}, {2, 1, TextWidgetBlock::SquareMillimetre, 3},
    {3, 0, TextWidgetBlock::SquareMillimetre, 3}, {4, 0, TextWidgetBlock::CubicMillimetre, 3},
    {4, 1, TextWidgetBlock::CubicMillimetre, 3},  {4, 2, TextWidgetBlock::CubicMillimetre, 3},
    {5, 0, TextWidgetBlock::Percent, 2},          {5, 1, TextWidgetBlock::Percent, 2},
    {6, 0, TextWidgetBlock::Millimetre, 3},       {6, 1, TextWidgetBlock::Millimetre, 3},
};

}  // namespace

ContactOverlapAnalysisToolWidget::ContactOverlapAnalysisToolWidget(ContactOverlapAnalysisTool* tool, QWidget* parent)
    : AnalysisToolWidget(tool, parent), owner(tool)
{
    ViewWidgetBlock* view = addViewBlock(ViewBlock);
    view->addItem(1);
    view->addItem(0);
    addStructureSelectionBlock(ComparisonBlock);
    // Lines per block from ContactBlock to DepthBlock, indexed by the distance from ContactBlock:
    // VolumeBlock is 4 - 2 = 2 and gets 3 lines. They add up to 10, one for each entry of rows.
    const int lineCounts[] = {2, 1, 3, 2, 2};
    for (uint b = ContactBlock; b <= DepthBlock; ++b) {
        TextWidgetBlock* text = addTextBlock(b);
        for (int l = 0; l < lineCounts[b - ContactBlock]; ++l)
            text->addLine(uint(l), TextWidgetBlock::Single);
    }
    for (const Row& r : rows)
        static_cast<TextWidgetBlock*>(block(r.block))->setUnit(r.line, r.unit);
    setResultTextsToUncalculated();
    setApplyEnabled(false);
    // Inside a constructor, virtual calls reach this class's own versions. They need the owner and
    // the blocks, so both come after the setup.
    connectToTool();
    retranslateButtons();
}

ContactOverlapAnalysisToolWidget::~ContactOverlapAnalysisToolWidget() = default;

void ContactOverlapAnalysisToolWidget::retranslateButtons()
{
    AnalysisToolWidget::retranslateButtons();
    auto* view = static_cast<ViewWidgetBlock*>(block(ViewBlock));
    // Without the view block there is nothing to caption yet, and the lookups below would have no
    // blocks to work on.
    if (!view)
        return;
    view->setItemText(1, tr("Basic"));
    view->setItemText(0, tr("Selection"));
    block(ComparisonBlock)->setTitle(tr("Comparison Structure"));
    block(ContactBlock)->setTitle(tr("Contact Surfaces (incl. Cut Surfaces)"));
    block(BoundaryBlock)->setTitle(tr("Adjacent Boundary Surface"));
    block(VolumeBlock)->setTitle(tr("Volume"));
    block(RatioBlock)->setTitle(tr("Ratio of Overlap on Total Volume"));
    block(DepthBlock)->setTitle(tr("Cutting Depth"));
    // BoundaryBlock is left out because its single line needs no name beyond the block's title.
    for (uint b : {uint(ContactBlock), uint(VolumeBlock), uint(RatioBlock), uint(DepthBlock)}) {
        auto* text = static_cast<TextWidgetBlock*>(block(b));
        text->setLineName(0, tr("Basic:"));
        text->setLineName(1, tr("Selection:"));
    }
    static_cast<TextWidgetBlock*>(block(VolumeBlock))->setLineName(2, tr("Intersection:"));
}

void ContactOverlapAnalysisToolWidget::connectToTool()
{
    ToolWidget::connectToTool();
    connect(this, &AnalysisToolWidget::viewItemStateChanged, this, &ContactOverlapAnalysisToolWidget::handleViewChanges);
    connect(this, &AnalysisToolWidget::analysisCanceled, owner, &ContactOverlapAnalysisTool::cancelAnalysis);
    // Despite the signal's name, its id is taken as that of the target mask: a usable one starts a
    // comparison, -1 clears the target.
    connect(this, &AnalysisToolWidget::inputStructureChanged, owner, &ContactOverlapAnalysisTool::setTargetMask);
    connect(owner, &Tool::allStructuresChanged, this, &ContactOverlapAnalysisToolWidget::updateInputFields);
    connect(owner, &ContactOverlapAnalysisTool::analysisResultsComputed, this,
            &ContactOverlapAnalysisToolWidget::updateResults);
}

void ContactOverlapAnalysisToolWidget::handleViewChanges(uint viewItemId, bool visible)
{
    if (viewItemId == 0)
        owner->showDepthInOther(visible);
    else if (viewItemId == 1)
        owner->showDepthInSelected(visible);
    // Apply hands over the shown lines, so its state is worked out again after each tick.
    updateApplyAvailability();
}

void ContactOverlapAnalysisToolWidget::updateApplyAvailability()
{
    auto* view = static_cast<ViewWidgetBlock*>(block(ViewBlock));
    setApplyEnabled(view->isItemChecked(0) || view->isItemChecked(1));
}

void ContactOverlapAnalysisToolWidget::updateResults(const ContactOverlapAnalysisThread::Result* r)
{
    if (!r)
        return;
    // The order must match rows, as the two are paired by index. The shares are percentages: an
    // overlap of 25 in a volume of 200 gives 12.5, printed as 12.50. For an empty mask the
    // division is 0 / 0, which is not finite and is caught below.
    const double values[] = {r->contactSurfaceInput,    r->contactSurfaceTarget,
                             r->adjacentBoundarySurface, r->volumeInput,
                             r->volumeTarget,           r->volumeOverlap,
                             r->volumeOverlap * 100.0 / r->volumeInput,
                             r->volumeOverlap * 100.0 / r->volumeTarget,
                             r->depthInInput,           r->depthInTarget};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        auto* text = static_cast<TextWidgetBlock*>(block(rows[i].block));
        // No overlap has no depth, and an empty mask no share of it: said
        // in words, not as "nan".
        const bool measured = std::isfinite(values[i]);
        // The unit is written every time, not only when missing, because an earlier result may
        // have left the row without one.
        text->setUnit(rows[i].line, measured ? rows[i].unit : int(TextWidgetBlock::NoUnit));
        text->setValue(rows[i].line, measured ? QString::number(values[i], 'f', rows[i].decimals) : tr("none"));
    }
}

void ContactOverlapAnalysisToolWidget::updateInputFields()
{
    static_cast<StructureSelectionBlock*>(block(ComparisonBlock))->setStructures(owner->selectMaskStructures());
}

#include "moc_ContactOverlapAnalysisToolWidget.cpp"
