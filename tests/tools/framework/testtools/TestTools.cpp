/*
 * Supplies two minimal tools for tests and enters them in a registry handed in by the caller. Each
 * id gets one factory for its descriptor and one for the tool; both tools share a class that
 * returns plain base widgets and views.
 */
#include "TestTools.h"

#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolView.h"
#include "tools/framework/ToolWidget.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the anonymous
// one.
static void initTestToolIcons()
{
    Q_INIT_RESOURCE(testtools);
}

namespace {

class AlphaInfo : public DatasetToolInfo {
public:
    QString displayName() const override { return QStringLiteral("Alpha"); }
    QString identifier() const override { return QStringLiteral("test_alpha"); }
};

class BetaInfo : public AnalysisToolInfo {
public:
    QString displayName() const override { return QStringLiteral("Beta"); }
    QString identifier() const override { return QStringLiteral("test_beta"); }
};

class PlainTool : public Tool {
public:
    ToolWidget* createWidget(QWidget* parent) override { return new ToolWidget(this, parent); }
    ToolView* createView(int) override { return new ToolView(this); }
};

}  // namespace

void registerFrameworkTestTools(ToolRegistry& registry)
{
    initTestToolIcons();
    registry.registerToolInfo(0, [] { return new AlphaInfo; });
    registry.registerTool(0, [] { return new PlainTool; });
    registry.registerToolInfo(1, [] {
        auto* info = new BetaInfo;
        // Only the second tool narrows its input, to a single mask.
        info->inputInfo().accepts = ToolInputInfo::singleMask;
        return info;
    });
    registry.registerTool(1, [] { return new PlainTool; });
}
