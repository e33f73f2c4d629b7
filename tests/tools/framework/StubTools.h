/*
 * The first call of app() creates the QApplication and has the registry run registerStubTools,
 * which walks stubTable and hands over two factories per row. One factory builds a StubInfo and
 * gives it the predicate that predicateOf picks; the other builds a StubTool, which in turn makes
 * its StubWidget and ToolView. A test has to call app() or derive from WithApp before it creates
 * widgets or asks the registry for a stub. The registry is shared by the whole process, so a test
 * that replaces an entry must register the table again.
 */
#pragma once

// A stand-in for the program's 41 tools: each id registers a descriptor with
// the group, identifier and input predicate of the real tool, and a small
// tool that counts what reaches it.
#include <QApplication>
#include <QGridLayout>
#include <QVBoxLayout>

#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolView.h"
#include "tools/framework/ToolWidget.h"

#include <cmath>
#include <string>

#include <vtkActor.h>

namespace frameworktest {

enum class Input { Any, Mask, Mesh, Group, StructureOrMesh, Distance };

struct StubEntry {
    int id;
    const char* identifier;
    int group;
    Input input;
};

// The ids equal the array positions, 0 to 40, but the groups do not rise with them: ids 9 to 11
// are group 5, 21 to 26 group 2. An identifier is no unique key, since man_crop stands at 5 and at
// 28. The panel tests count on 8 rows in group 0 and 10 in group 3.
inline const StubEntry stubTable[41] = {
    {0, "datensatz_zuschneiden", 0, Input::Any}, {1, "ausrichten", 0, Input::Any},
    {2, "flip", 0, Input::Any}, {3, "glaetten", 0, Input::Any},
    {4, "invertieren", 0, Input::Any}, {5, "man_crop", 0, Input::Any},
    {6, "masking", 0, Input::Any}, {7, "adaptiveIntensity", 0, Input::Any},
    {8, "matEdit", 1, Input::Any}, {9, "laenge", 5, Input::Any},
    {10, "winkel", 5, Input::Any}, {11, "flaeche", 5, Input::Any},
    {12, "geometrieanalyse", 6, Input::StructureOrMesh}, {13, "querschnitt", 6, Input::Mask},
    {14, "abstand", 6, Input::Distance}, {15, "innerschichtabstand", 6, Input::StructureOrMesh},
    {16, "contactOverlapAnalysis", 6, Input::Mask}, {17, "aehnlichkeitsAnalyse", 6, Input::Mask},
    {18, "intensityAnalysis", 6, Input::Any}, {19, "porosity", 6, Input::Mask},
    {20, "annotation_statistik", 6, Input::Group}, {21, "annotation_text", 2, Input::Any},
    {22, "annotation_point", 2, Input::Any}, {23, "annotation_arrow", 2, Input::Any},
    {24, "annotation_path", 2, Input::Any}, {25, "annotation_image", 2, Input::Any},
    {26, "annotation_faerben", 2, Input::Group}, {27, "man_seg", 3, Input::Any},
    {28, "man_crop", 3, Input::Any}, {29, "schwellwert", 3, Input::Any},
    {30, "regionenwachstum", 3, Input::Any}, {31, "interaktives_regionenwachstum", 3, Input::Any},
    {32, "mask_glaetten", 3, Input::Mask}, {33, "morphological", 3, Input::Mask},
    {34, "zusammenhangskomponentenanalyse", 3, Input::Mask}, {35, "divide", 3, Input::Mask},
    {36, "booleanOr", 3, Input::Mask}, {37, "mesh_skalieren", 4, Input::Mesh},
    {38, "mesh_glaetten", 4, Input::Mesh}, {39, "mesh_verfeinern", 4, Input::Mesh},
    {40, "unknown", 4, Input::Mesh},
};

inline ToolInputInfo::Predicate predicateOf(Input in)
{
    switch (in) {
    case Input::Mask: return ToolInputInfo::singleMask;
    case Input::Mesh: return ToolInputInfo::singleMesh;
    case Input::Group: return ToolInputInfo::singleAnnotationGroup;
    case Input::StructureOrMesh: return ToolInputInfo::structureOrMesh;
    case Input::Distance: return ToolInputInfo::distanceInput;
    // Input::Any lands here, and so would a new enumerator without a case of its own.
    default: return ToolInputInfo::anyInput;
    }
}

class StubInfo : public ToolInfo {
public:
    explicit StubInfo(const StubEntry& e) : entry(e) {}
    int group() const override { return entry.group; }
    // The text follows from the id, so id 29 reads "Stub 29"; the panel tests compare button texts
    // with it.
    QString displayName() const override { return QStringLiteral("Stub %1").arg(entry.id); }
    QString identifier() const override { return QString::fromLatin1(entry.identifier); }

private:
    StubEntry entry;
};

class StubWidget : public ToolWidget {
public:
    explicit StubWidget(Tool* tool) : ToolWidget(tool)
    {
        auto* grid = new QGridLayout(this);
        addProgressBar(tool, grid);
        // The bar and the buttons are made before connectToTool runs.
        grid->addLayout(createButtonRow(), 2, 0);
        connectToTool();
    }
};

class StubTool : public Tool {
public:
    int rewrites = 0;
    // The tool factory sets this per id; waitsForLoading passes it on.
    bool loads = true;
    ToolWidget* createWidget(QWidget* parent) override
    {
        auto* w = new StubWidget(this);
        w->setParent(parent);
        return w;
    }
    ToolView* createView(int) override { return new ToolView(this); }
    bool waitsForLoading() override { return loads; }
    void rewriteMaskToCaseRecord() override
    {
        // Counts the call, then still runs the base behaviour.
        ++rewrites;
        Tool::rewriteMaskToCaseRecord();
    }
};

// Registers the whole table; safe to run again (later registrations replace).
inline void registerStubTools(ToolRegistry& r)
{
    for (const StubEntry& e : stubTable) {
        // The row is captured by value, so a factory keeps its own copy after the loop.
        r.registerToolInfo(e.id, [e] {
            auto* info = new StubInfo(e);
            info->inputInfo().accepts = predicateOf(e.input);
            return info;
        });
        r.registerTool(e.id, [e] {
            auto* t = new StubTool;
            // False for id 7 and ids 21 to 26: 22 gives false, 29 gives true.
            t->loads = !(e.id == 7 || (e.id >= 21 && e.id <= 26));
            return t;
        });
    }
}

inline QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        // QApplication keeps a reference to argc and uses argv for its whole life, so both must be
        // static.
        static int argc = 1;
        static char name[] = "test_toolframework";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        ToolRegistry::instance().registerTools({&registerStubTools});
    }
    return instance;
}

// A first base of widget fixtures: the application exists before members.
struct WithApp {
    WithApp() { app(); }
};

}  // namespace frameworktest
