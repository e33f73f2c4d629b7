/*
 * Takes view state from a live widget into snapshots and passes these through the recorder to the
 * export control. Reading is real only for layout, focus and viewport states; the host's apply
 * methods do nothing, so effects on the widget have to come through the stage. The rig's parts are
 * linked by pointers to each other, which makes the order of its members matter.
 */
#pragma once
// Snapshots and their export over a real render widget, for the tests on
// X: the host gives the layout and viewport states as the window does,
// nothing else; the rig wires manager, recorder and export control.
#include "app/ApplicationState.h"
#include "kernel/CRSnapshotList.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "snapshots/RenderWidgetStage.h"
#include "snapshots/SnapshotExportRecorder.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotStage.h"

#include <QStringList>

#include <array>

namespace snapshottest {

// Structure and annotation appearances are returned empty. The widget is borrowed and must outlive
// the host.
class RenderWidgetSnapshotHost : public krv::SnapshotViewHost {
public:
    explicit RenderWidgetSnapshotHost(krv::RenderWidget* w) : widget(w) {}
    krv::SnapshotState viewOptions() override
    {
        krv::SnapshotState s;
        // Takes the target of the layout animation, so a snapshot made while it runs holds the
        // layout it is heading for.
        s.viewportLayout = widget->layoutAnimationControl()->targetMode();
        s.focusedViewport = widget->layoutAnimationControl()->targetFocus();
        s.viewportStates = widget->viewportStateTransitionControl()->currentViewportStates();
        return s;
    }
    krv::StructureAppearances structureAppearances() override { return {}; }
    krv::AnnotationAppearances annotationAppearances() override { return {}; }
    void applyViewOptions(const krv::SnapshotState&) override {}
    void applyStructureAppearances(const krv::StructureAppearances&, bool) override {}
    void applyAnnotationAppearances(const krv::AnnotationAppearances&) override {}
    // Returns false and leaves both arrays untouched, so a caller must not read them.
    bool datasetGeometry(std::array<int, 3>&, std::array<double, 3>&) override { return false; }
    krv::RenderWidget* widget;
};

// The export errors are collected in `errors`.
struct RenderWidgetExportRig {
    explicit RenderWidgetExportRig(krv::RenderWidget* widget) : host(widget), stage(widget)
    {
        // The list can only be attached here, as the manager's constructor does not take it.
        manager.setSnapshotList(&list);
        QObject::connect(&control, &krv::MultimediaExportControl::showErrorMessage,
                         [this](const QString& e) { errors << e; });
    }
    // Members are built in this order and destroyed in reverse. tasks precedes resources, host and
    // stage precede manager, and control comes after the recorder, tasks and state it points to.
    // Moving one up could hand out the address of an object not yet built.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::CRSnapshotList list{"Snapshots"};
    RenderWidgetSnapshotHost host;
    krv::RenderWidgetStage stage;
    krv::SnapshotManager manager{&resources, nullptr, &host, &stage};
    krv::SnapshotExportRecorder recorder{&manager};
    ApplicationState state;
    krv::MultimediaExportControl control{&recorder, &tasks, nullptr, &state};
    QStringList errors;
};

}  // namespace snapshottest
