// One check of every tool button against the current selection, over the
// program's 41 real descriptors, as the main window runs it on each
// selection change. Its budget is 0.5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QToolButton>

#include "tools/bases/ProgramTools.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"

static void BM_CheckToolInput(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_tools_input";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ToolRegistry::instance().registerTools({&registerProgramTools});
    ToolSet set(nullptr, nullptr);
    krv::ToolPanel panel;
    panel.initialize(&set, 1);
    krv::ToolInputValidator validator(&panel);
    krv::ToolInputValidator::InputProviders p;
    p.hasDataset = [] { return true; };
    p.selectedMaskCount = [] { return 1; };
    p.selectedMeshCount = [] { return 0; };
    p.currentAnnotation = [](AnnotationType& kind, bool& group) {
        kind = NoAnnotation;
        group = false;
        return 0;
    };
    validator.setInputProviders(p);
    for (auto _ : state)
        validator.checkToolInput();
    int enabled = 0;
    for (int id : panel.toolIds())
        enabled += panel.button(id)->isEnabled() ? 1 : 0;
    state.counters["tools"] = panel.toolIds().size();
    state.counters["enabled"] = enabled;
}
BENCHMARK(BM_CheckToolInput)->Unit(benchmark::kMicrosecond);
