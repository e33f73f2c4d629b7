// The tool base, its restrictor and helpers, the marker model and actor
// collection, the parameter widget base, and the view's event mend.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWeakPointer.h>

#include "StubTools.h"
#include "actors/View2DMarkerActor.h"
#include "actors/View3DMarkerActor.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/ThreadProgress.h"
#include "support/HeldDataset.h"

using namespace frameworktest;

TEST(Tool, InputsAndTheirSignals)
{
    app();
    StubTool tool;
    QSignalSpy datasets(&tool, &Tool::inputDatasetChanged);
    QSignalSpy structures(&tool, &Tool::allStructuresChanged);
    vorl::TImageDataset<short> a, b;
    // The position is set first so that the switch to a dataset can be seen to clear it.
    tool.setCurrentPosition(vorl::DatasetCoordinates(4, 5, 6, 0, 0));
    tool.setInputDataset(&a);
    EXPECT_EQ(tool.getCurrentPosition()[0], 0);
    // Setting the same dataset again sends no second signal, so the count stays at 1.
    tool.setInputDataset(&a);
    EXPECT_EQ(datasets.count(), 1);
    tool.setCurrentPosition(vorl::DatasetCoordinates(4, 5, 6, 0, 0));
    // Clearing the dataset does signal, but it keeps the position: the 5 set just before is still
    // there afterwards.
    tool.setInputDataset(nullptr);
    EXPECT_EQ(datasets.count(), 2);
    EXPECT_EQ(tool.getCurrentPosition()[1], 5);
    tool.setInputDataset(&b);
    EXPECT_EQ(tool.getInputDataset(), &b);

    tool.setAllStructures({});
    // Unlike the dataset, the structure list is announced even when it is unchanged; two empty
    // lists give two signals.
    tool.setAllStructures({});
    EXPECT_EQ(structures.count(), 2);

    QSignalSpy width(&tool, &Tool::annotationLineWidthChanged);
    tool.setAnnotationLineWidth(3);
    ASSERT_EQ(width.count(), 1);
    EXPECT_EQ(tool.annotationLineWidth(), 3);
    QSignalSpy reset(&tool, &Tool::toolReset);
    tool.reset();
    EXPECT_EQ(reset.count(), 1);
}

TEST(Tool, SlicesAxesAndRestriction)
{
    app();
    StubTool tool;
    // A slice is stored under the axis before the one passed in: 1 is stored as 0, and 0 wraps
    // round to 2. That is why the reads below use axes 0 and 2.
    tool.handleSliceChanged(1, 17);
    tool.setCurrentSlice(0, 9);
    EXPECT_EQ(tool.currentSliceForAxis(0), 17);
    EXPECT_EQ(tool.currentSliceForAxis(2), 9);
    EXPECT_EQ(tool.currentSliceForAxis(7), 0);
    // Axes out of range share one extra slot. The write through 5 is read back through 7, which
    // gave 0 before it.
    tool.setCurrentSlice(5, 4);
    EXPECT_EQ(tool.currentSliceForAxis(7), 4);
    // Pairs of an axis and its expected predecessor. Both 3 and 5 lie outside 0 to 2 and give 3.
    const int axes[][2] = {{0, 2}, {1, 0}, {2, 1}, {5, 3}, {3, 3}};
    for (const auto& a : axes)
        EXPECT_EQ(previousAxisIndex(a[0]), a[1]) << a[0];

    QSignalSpy toggles(&tool, &Tool::toggleToolDisplays);
    tool.getRestrictor()->restrictTo(0);
    EXPECT_FALSE(tool.toolDisplayAllowedIn(1));
    EXPECT_TRUE(tool.toolDisplayAllowedIn(0));
    // Setting the input structure, even to null, lifts the restriction. The display toggle is
    // therefore signalled twice, once for restricting and once for lifting.
    tool.setInputStructure(nullptr);
    EXPECT_TRUE(tool.toolDisplayAllowedIn(1));
    EXPECT_EQ(toggles.count(), 2);
}

TEST(Tool, ProgressRelayAndDestruction)
{
    app();
    // The tool lives on the heap because the test deletes it while the spy is still listening.
    auto* tool = new StubTool;
    QSignalSpy progress(tool, &Tool::changeProgressBar);
    emit tool->progress()->progressUpdated(42);
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress[0][0].toInt(), 42);
    QSignalSpy tf(tool, &Tool::previewTransferFunctionChanged);
    // The destructor announces a null transfer function, so listeners can drop the pointer they
    // hold before the tool is gone.
    delete tool;
    ASSERT_EQ(tf.count(), 1);
    EXPECT_EQ(tf[0][0].value<VolumeTransferFunction*>(), nullptr);
}

TEST(Tool, ProcessEventsForRunsOncePerZeroTotalAndKeepsEventsFlowing)
{
    app();
    QElapsedTimer t;
    t.start();
    // With a total of 0 the call must come back without sitting out the 50 ms step, hence the
    // bound of 40 ms.
    processEventsFor(0, 50);
    EXPECT_LT(t.elapsed(), 40);
    bool ran = false;
    // A queued call runs only when events are processed, so the flag shows that the wait below
    // keeps the event loop going.
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    t.restart();
    processEventsFor(60, 20);
    EXPECT_TRUE(ran);
    EXPECT_GE(t.elapsed(), 60);
}


TEST(ToolMarkers, LimitIdsAndUnknownIds)
{
    app();
    struct LimitedTool : StubTool {
        bool markerCountLimit(int& maximum) override
        {
            maximum = 2;
            return true;
        }
    };
    // Replaces id 8 in the shared registry just long enough to make one tool. The table is
    // registered again right after, so later tests get the plain stub.
    ToolRegistry::instance().registerTool(8, [] { return new LimitedTool; });
    std::shared_ptr<Tool> tool = ToolRegistry::instance().createTool(8);
    ToolRegistry::instance().registerTools({&registerStubTools});
    ToolMarkerCollection& m = tool->markerCollection();
    QSignalSpy created(tool.get(), &Tool::markerCreationTriggered);
    QSignalSpy removed(tool.get(), &Tool::markerRemovalTriggered);
    const double p[3] = {1, 2, 3};
    // Three requests against a maximum of 2: the third adds no marker and sends no creation
    // signal.
    for (int i = 0; i < 3; ++i)
        emit tool->markerCreationRequested(p);
    EXPECT_EQ(m.count(), 2);
    EXPECT_EQ(created.count(), 2);
    // Removing marker 1 makes room under the limit again. The next marker gets id 2, not the freed
    // 1, so an id still held elsewhere cannot come to mean another marker.
    emit tool->markerRemovalRequested(1);
    emit tool->markerCreationRequested(p);
    ASSERT_EQ(created.count(), 3);
    EXPECT_EQ(created[2][0].toUInt(), 2u);
    EXPECT_EQ(removed.count(), 1);

    QSignalSpy moved(tool.get(), &Tool::markerPositionChangeTriggered);
    QSignalSpy texts(tool.get(), &Tool::markerTextChangeTriggered);
    QSignalSpy colors(tool.get(), &Tool::markerColorChangeTriggered);
    // No marker has id 7, so these four requests must pass without any signal; the removal count
    // stays at the 1 from before.
    emit tool->markerRemovalRequested(7);
    emit tool->markerPositionChangeRequested(7, p);
    emit tool->markerTextChangeRequested(7, "x");
    emit tool->markerColorChangeRequested(7, Qt::red);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(moved.count() + texts.count() + colors.count(), 0);
    const double q[3] = {4, 5, 6};
    emit tool->markerPositionChangeRequested(2, q);
    EXPECT_EQ(moved.count(), 1);
    // The first 2 is the marker's id, the second the index of its third coordinate. The markers
    // left are 0 and 2, so the lookup goes by id and not by place in the list.
    EXPECT_EQ(m.position(2)[2], 6);
}

TEST(ToolMarkers, ViewsMirrorTheModelThroughTheirActors)
{
    app();
    // A renderer in a window that is never drawn: enough for the markers'
    // display coordinates (2 pixels per millimetre around the origin).
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    window->SetSize(200, 200);
    window->AddRenderer(renderer);
    renderer->GetActiveCamera()->ParallelProjectionOn();
    renderer->GetActiveCamera()->SetPosition(0, 0, 100);
    // The parallel scale is half the visible height: 100 mm over 200 pixels gives the 2 pixels per
    // millimetre the distances below rely on.
    renderer->GetActiveCamera()->SetParallelScale(50);
    // Weak pointers become null when the actor is destroyed, which lets the test check lifetimes
    // without holding a reference itself.
    vtkWeakPointer<MarkerActor> first, second;
    {
        StubTool tool;
        tool.setAnnotationLineWidth(1);
        // Declared after the tool, so the view is destroyed before it when the block ends.
        ToolView view(&tool);
        QSignalSpy added(&view, &ToolView::actorAdded);
        QSignalSpy gone(&view, &ToolView::actorRemoved);
        const double p[3] = {1, 2, 3};
        emit tool.markerCreationRequested(p);
        ASSERT_EQ(added.count(), 1);
        EXPECT_EQ(added[0][1].toInt(), 1);
        // While the collection is not three-dimensional, new markers get the 2D actor.
        auto* actor = krv::View2DMarkerActor::SafeDownCast(view.markerActors()->actor(0));
        ASSERT_TRUE(actor);
        first = actor;
        EXPECT_EQ(actor->markerPosition()[1], 2);
        emit tool.markerTextChangeRequested(0, QString::fromUtf8("Größe"));
        EXPECT_EQ(actor->label(), "Größe");
        // The glyph line never gets thinner than 2 here: width 1 is drawn as 2, while 3 stays 3.
        tool.setAnnotationLineWidth(1);
        EXPECT_EQ(actor->glyphActor()->GetProperty()->GetLineWidth(), 2);
        tool.setAnnotationLineWidth(3);
        EXPECT_EQ(actor->glyphActor()->GetProperty()->GetLineWidth(), 3);

        // Picking and the request gates.
        ToolMarkerActorCollection& c = *view.markerActors();
        // Starts at a value no marker has, so the 0 found below must come from the pick.
        ToolMarkerActorCollection::MarkerID id = 99;
        EXPECT_FALSE(c.pickMarker(p, nullptr, id)) << "no renderer, no hit";
        c.setPickable(false);
        EXPECT_FALSE(c.pickMarker(p, renderer, id));
        c.setPickable(true);
        EXPECT_TRUE(c.pickMarker(p, renderer, id));
        EXPECT_EQ(id, 0u);
        // 5.5 mm at 2 pixels per millimetre are 11 pixels.
        const double away[3] = {1 + 5.5, 2, 3};  // 11 pixels: beyond the marker's size
        EXPECT_FALSE(c.pickMarker(away, renderer, id));
        QSignalSpy moves(&c, &ToolMarkerActorCollection::markerPositionChangeRequested);
        QSignalSpy creations(&c, &ToolMarkerActorCollection::markerCreationRequested);
        // The interaction flags have not been set yet, so the request is dropped.
        c.requestMarkerCreation(p);
        EXPECT_EQ(creations.count(), 0);
        c.setInteractionFlags(true, true);
        // In three dimensions a move request is dropped although the flags allow it, while a
        // creation request still goes through.
        c.setThreeDimensional(true);
        c.requestMarkerMove(0, p);
        c.requestMarkerCreation(p);
        EXPECT_EQ(moves.count(), 0);
        EXPECT_EQ(creations.count(), 1);
        EXPECT_EQ(tool.markerCollection().count(), 2);  // the request reached the model
        // The second marker came while the collection was three-dimensional.
        second = krv::View3DMarkerActor::SafeDownCast(c.actor(1));
        EXPECT_TRUE(second);
        c.setThreeDimensional(false);
        // The same request as before now passes, because the collection is two-dimensional again.
        c.requestMarkerMove(0, p);
        EXPECT_EQ(moves.count(), 1);

        // Both markers lie under the query: the lower id answers.
        id = 99;
        EXPECT_TRUE(c.pickMarker(p, renderer, id));
        EXPECT_EQ(id, 0u);

        emit tool.markerRemovalRequested(0);
        EXPECT_EQ(gone.count(), 1);
        EXPECT_FALSE(first) << "the collection held the last reference";
        // Adds a third marker, so that two actors are alive when the view goes out of scope.
        emit tool.markerCreationRequested(p);
    }
    // The view's end released the two actors left.
    EXPECT_FALSE(second);
}

TEST(ToolView, ActorsAndOverlays)
{
    app();
    StubTool tool;
    ToolView view(&tool);
    QSignalSpy removed(&view, &ToolView::actorRemoved);
    QSignalSpy overlaysGone(&view, &ToolView::overlayRemoved);
    QSignalSpy overlays(&view, &ToolView::overlayAdded);
    // The caller keeps its own reference; the view takes one of its own.
    vtkActor* a = vtkActor::New();
    view.addActor(a, 0);
    // Adding the same actor again has no effect: the reset further down reports one removal, and
    // the reference count falls back to 1.
    view.addActor(a, 0);
    vorl::TImageDataset<short> d;
    view.addOverlay(&d, 1.0, 0.0, 0.0);
    ASSERT_EQ(overlays.count(), 1);
    // The call passes no value for this argument, yet the signal carries 0.6.
    EXPECT_DOUBLE_EQ(overlays[0][2].toDouble(), 0.6);
    // The removal is signalled even for a dataset the view does not hold. The made-up address
    // points at no object and must not be dereferenced.
    view.removeOverlay(reinterpret_cast<const vorl::ImageDataset*>(0x8));  // never added
    EXPECT_EQ(overlaysGone.count(), 1);
    // Resetting the tool empties its view: one actor goes, and the overlay raises the overlay
    // count from 1 to 2.
    tool.reset();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(a->GetReferenceCount(), 1);  // the view's references let go, the caller's kept
    EXPECT_EQ(overlaysGone.count(), 2);
    EXPECT_TRUE(view.actors().isEmpty());
    a->Delete();
    double out[3] = {7, 7, 7};
    // Without a renderer the output keeps its 7s, and a null output must be tolerated too.
    view.pickPosition(nullptr, out, ToolView::pickParameters);
    view.pickPosition(nullptr, nullptr, ToolView::pickParameters);
    EXPECT_EQ(out[0], 7);
}

TEST(ToolView, QueuedCallsTimersAndDeferredDeletionReachTheView)
{
    app();
    StubTool tool;
    // The QPointer turns null once the view is destroyed, which the last check needs.
    QPointer<ToolView> view = new ToolView(&tool);
    QSignalSpy renders(view.data(), &ToolView::renderUpdateNeeded);
    // The queued call, the timer and the deferred deletion all reach the view as posted events or
    // through its event handling. If its event override swallowed them, the count would stay 0,
    // the flag false or the pointer set.
    QMetaObject::invokeMethod(view, "updateView", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(renders.count(), 1);
    bool fired = false;
    QTimer::singleShot(0, view.data(), [&] { fired = true; });
    processEventsFor(20, 5);
    EXPECT_TRUE(fired);
    view->deleteLater();
    // Deferred deletions normally wait until control returns to an event loop. None is running
    // here, so the event is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

TEST(ToolWidget, ProgressButtonsAndConnections)
{
    app();
    StubTool tool;
    // A plain ToolWidget has neither progress bar nor buttons, and the three calls below must cope
    // with that.
    ToolWidget bare(&tool);
    bare.retranslateButtons();  // no buttons yet: nothing happens
    bare.setProgressBarVisible(true);
    bare.updateProgressBar(3);

    StubWidget w(&tool);
    ASSERT_TRUE(w.progressBar());
    // The widget is never shown, so isVisible would be false throughout; isHidden tells whether
    // the bar itself was hidden.
    EXPECT_TRUE(w.progressBar()->isHidden());
    EXPECT_EQ(w.progressBar()->value(), 0);
    EXPECT_EQ(w.progressBar()->objectName(), "progressBar");
    // Showing the bar hides Apply, and hiding it brings Apply back.
    emit tool.setProgressBarVisible(true);
    EXPECT_TRUE(w.applyButton()->isHidden());
    EXPECT_FALSE(w.progressBar()->isHidden());
    emit tool.changeProgressBar(55);
    EXPECT_EQ(w.progressBar()->value(), 55);
    emit tool.setProgressBarVisible(false);
    EXPECT_FALSE(w.applyButton()->isHidden());
    EXPECT_EQ(w.applyButton()->text(), "Apply");
    EXPECT_EQ(w.cancelButton()->property("LayoutType").toString(), "ControlButton");

    QSignalSpy close(&w, &ToolWidget::closeRequest);
    QSignalSpy slices(&tool, &Tool::requestSliceChange);
    w.cancelButton()->click();
    // Two clicks must give two requests, so the first one may not disable the button.
    w.cancelButton()->click();
    EXPECT_EQ(close.count(), 2);
    w.applyButton()->click();
    // The click on Apply reached the tool, whose override counted it once.
    EXPECT_EQ(tool.rewrites, 1);
    // The widget passes its slice request on to the tool's signal of the same name.
    emit w.requestSliceChange(12, 2);
    ASSERT_EQ(slices.count(), 1);
    EXPECT_EQ(slices[0][0].toInt(), 12);
    w.setApplyEnabled(false);
    EXPECT_FALSE(w.applyButton()->isEnabled());
}

TEST(Tool, SelectsStructuresWhoseFirstEntryIsALoadedResourceOfTheirKind)
{
    app();
    KRV_ResourceManager manager(nullptr, nullptr);
    vorl::test::HeldDataset volume(vorl::test::volume<unsigned char>(2, 2, 2));
    auto* mask = new KRV_ResourceMask("/d/mask1.mhd", volume.get());
    manager.addResource(mask);
    auto* image = new KRV_ResourceImage("/d/img1.mhd", volume.get());
    manager.addResource(image);

    struct Made {
        const char* type;
        int entryId;  // -2: no entry at all
        // Only rows 0 and 5 may be selected. Row 1 points at an image resource, row 2 has the type
        // "Masks" instead of "Mask", row 3 has no entry, and row 4 is a mesh whose id belongs to a
        // mask.
        bool asMesh;
    } made[] = {{"Mask", mask->id(), false}, {"Mask", image->id(), false}, {"Masks", mask->id(), false},
                {"Mask", -2, false}, {"Mesh", mask->id(), true}, {"Mask", mask->id(), false}};
    // Owns the structures, while the list passed to the tool holds bare pointers. Declared before
    // the tool, so the structures outlive it.
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> owned;
    QList<kernel::CRSegmentedStructure*> all;
    for (const Made& m : made) {
        owned.push_back(std::make_unique<kernel::CRSegmentedStructure>("s"));
        kernel::CRSegmentedStructure* s = owned.back().get();
        kernel::getOriginalDataType(s)->getValue() = m.type;
        // The -2 row must skip getMask as well, because asking for the mask here would give the
        // structure an entry.
        if (m.entryId != -2) {
            kernel::InformationTreeNode* entry =
                m.asMesh ? static_cast<kernel::InformationTreeNode*>(s->getMesh(0)) : s->getMask();
            kernel::getDbId(entry)->getValue() = m.entryId;
        }
        all.append(s);
    }
    StubTool tool;
    tool.setAllStructures(all);
    EXPECT_TRUE(tool.selectMaskStructures().isEmpty());  // no resource manager yet
    tool.setResourceManager(&manager);
    EXPECT_EQ(tool.selectMaskStructures(), (QList<kernel::CRSegmentedStructure*>{all[0], all[5]}));
    EXPECT_TRUE(tool.selectMeshStructures().isEmpty());  // a mask resource is no mesh
    // Asking added no entry to the structure that had none.
    EXPECT_EQ(kernel::getMaskList(all[3])->getEntries()->getChildCount(), 0u);
}
