// The main window's viewports: window and level kept in step between them,
// the window-level slots, voxel interpolation, the order of mask overlays
// and the window's paint and window-state events.
#include "MainWindowTestApp.h"

#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "viewport/KRVViewport.h"
#include "resources/KRV_ResourceMask.h"
#include "views/View2D.h"
#include "widgets/WindowLevelWidget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPaintEvent>
#include <QToolButton>
#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {

// Records what the window asks of a viewport.
class FakeViewport : public krv::KRVViewport {
public:
    explicit FakeViewport(int type) : krv::KRVViewport(type == View3DType ? 3 : 0), m_type(type) {}
    int viewType() const override { return m_type; }
    void setInput(const vorl::ImageDataset* dataset, bool reset) override { inputs.append({dataset, reset}); }
    void setWindowLevel(double w, double l) override { windowLevel = {w, l}; }
    void setPlaneWindowLevel(double w, double l) override { planeWindowLevel = {w, l}; }
    void applyWindowLevel(double w, double l, bool isHU) override
    {
        applied = {w, l};
        appliedHU = isHU;
    }
    void setVoxelInterpolation(int mode) override { interpolation = mode; }
    void setOverlayOrder(const QVector<const vorl::ImageDataset*>& order) override { overlayOrder = order; }
    void update() override { ++updates; }
    void connectViewSignals() override { ++viewSignalConnections; }

    void clearWindowLevels() { windowLevel = planeWindowLevel = {}; }

    int m_type;
    QList<QPair<const vorl::ImageDataset*, bool>> inputs;
    QPair<double, double> windowLevel, planeWindowLevel, applied;
    bool appliedHU = false;
    int interpolation = -1;
    QVector<const vorl::ImageDataset*> overlayOrder;
    int updates = 0;
    int viewSignalConnections = 0;
};

// A window with four fake viewports: three 2D and a 3D one in slot 3.
struct FakeWindow {
    MainWindow window;
    FakeViewport* v[4];
    FakeWindow()
    {
        for (int i = 0; i < 4; ++i) {
            v[i] = new FakeViewport(i == 3 ? krv::KRVViewport::View3DType : krv::KRVViewport::View2DType);
            window.setViewport(i, v[i]);
        }
    }
    void clear()
    {
        for (FakeViewport* f : v)
            f->clearWindowLevels();
    }
};

const QPair<double, double> none{0, 0};

}  // namespace

TEST(MainWindowViewports, WindowLevelDragsReachTheViewportsTheRulesName)
{
    mainwindowtest::app();
    FakeWindow w;
    const QPair<double, double> wl{300, 40};
    struct Case {
        int sender;
        bool plane, sync;
        // Expected: the 2D viewports' window level and plane window level, the same for the 3D one.
        bool twoD, twoDPlane, threeD, threeDPlane;
    };
    const Case cases[] = {
        // A drag in a 2D view: all 2D views and the 3D slice planes, not the volume.
        {0, false, false, true, false, false, true},
        // A drag in the 3D view's volume: only the 3D view, its planes untouched, and the 2D planes.
        {3, false, false, false, true, true, false},
        // A drag on the 3D slice planes: all planes and all 2D views.
        {3, true, false, true, true, false, true},
        // With synchronisation every viewport gets both.
        {1, false, true, true, true, true, true},
        {3, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        w.clear();
        w.window.setWindowLevelSynchronized(c.sync);
        if (c.plane)
            emit w.v[c.sender]->planeWindowLevelInteractionUpdated(wl.first, wl.second);
        else
            emit w.v[c.sender]->windowLevelInteractionUpdated(wl.first, wl.second);
        const std::string at = "sender " + std::to_string(c.sender) + (c.plane ? " plane" : "") + (c.sync ? " sync" : "");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.v[i]->windowLevel, c.twoD ? wl : none) << at << " viewport " << i;
            EXPECT_EQ(w.v[i]->planeWindowLevel, c.twoDPlane ? wl : none) << at << " viewport " << i;
        }
        EXPECT_EQ(w.v[3]->windowLevel, c.threeD ? wl : none) << at;
        EXPECT_EQ(w.v[3]->planeWindowLevel, c.threeDPlane ? wl : none) << at;
    }
    // Wired once each, however many slots were filled after it.
    for (FakeViewport* f : w.v)
        EXPECT_EQ(f->viewSignalConnections, 1);
}

TEST(MainWindowViewports, WindowLevelSlotsAndVoxelInterpolation)
{
    mainwindowtest::app();
    FakeWindow w;
    // Values count as Hounsfield units unless told otherwise.
    w.window.activateWindowLevel(400, 40);
    for (FakeViewport* f : w.v) {
        EXPECT_EQ(f->applied, qMakePair(400.0, 40.0));
        EXPECT_TRUE(f->appliedHU);
    }
    // The presets of the window/level widget arrive the same way.
    w.window.windowLevelWidget()->setUltrasoundWindowLevel();
    EXPECT_EQ(w.v[0]->applied, qMakePair(200.0, 100.0));
    EXPECT_FALSE(w.v[0]->appliedHU);
    // Without a dataset there is nothing to compute.
    w.v[0]->applied = {};
    w.window.computeWindowLevelAutomatically();
    EXPECT_EQ(w.v[0]->applied, none);

    QSignalSpy interpolation(&w.window, &MainWindow::voxelInterpolationChanged);
    for (int mode : {1, 2, -1, 0}) {
        w.window.applyVoxelInterpolation(mode);
    }
    ASSERT_EQ(interpolation.count(), 2);
    EXPECT_EQ(interpolation.at(0).at(0).toInt(), 1);
    EXPECT_EQ(interpolation.at(1).at(0).toInt(), 0);
    for (FakeViewport* f : w.v)
        EXPECT_EQ(f->interpolation, 0);
}

TEST(MainWindowViewports, SetVoxelDataTellsTheViewportsOnlyOfChanges)
{
    mainwindowtest::app();
    FakeWindow w;
    vorl::ImageDataset* data = nullptr;
    ImageDatasetOps::createDataset(data, vorl::TYPE_INT16);
    ImageDatasetOps::setDimensionsXYZ(data, 4, 5, 6);
    QList<const vorl::ImageDataset*> changed, altered;
    QObject::connect(&w.window, &MainWindow::datasetChanged, [&](const vorl::ImageDataset* d) { changed << d; });
    QObject::connect(&w.window, &MainWindow::datasetAltered, [&](const vorl::ImageDataset* d) { altered << d; });

    // With no dataset current, none: the views only take the empty input again.
    w.window.SetVoxelData(nullptr, false);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(w.v[0]->inputs, (QList<QPair<const vorl::ImageDataset*, bool>>{{nullptr, false}}));

    w.v[0]->inputs.clear();
    w.window.SetVoxelData(data, false);
    EXPECT_EQ(w.window.currentDataset(), data);
    EXPECT_EQ(changed, (QList<const vorl::ImageDataset*>{nullptr, data}));
    // The viewports reset their window level for a new dataset.
    EXPECT_EQ(w.v[0]->inputs, (QList<QPair<const vorl::ImageDataset*, bool>>{{nullptr, true}, {data, true}}));

    // The same dataset again: its input is refreshed, nobody is told.
    changed.clear();
    w.window.SetVoxelData(data, true);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(altered.isEmpty());

    // Clearing it: told twice, before and after.
    w.window.SetVoxelData(nullptr, false);
    EXPECT_EQ(changed, (QList<const vorl::ImageDataset*>{nullptr, nullptr}));
    EXPECT_EQ(w.window.currentDataset(), nullptr);
    data->UnRegister();
}

TEST(MainWindowViewports, MaskOverlaysFollowTheTreeOrder)
{
    mainwindowtest::app();
    FakeWindow w;
    vorl::ImageDataset* masks[3] = {};
    int ids[3];
    for (int i = 0; i < 3; ++i) {
        ImageDatasetOps::createDataset(masks[i], vorl::TYPE_UINT8);
        ImageDatasetOps::setDimensionsXYZ(masks[i], 2, 2, 2);
        KRV_ResourceMask* resource = w.window.resourceManager()->addMaskResource(masks[i]);
        ASSERT_TRUE(resource);
        ids[i] = resource->id();
    }
    // Without a tree, the order in which they were made.
    w.window.reloadMaskOrder();
    for (FakeViewport* f : w.v)
        EXPECT_EQ(f->overlayOrder, (QVector<const vorl::ImageDataset*>{masks[0], masks[1], masks[2]}));
    // The tree's order; an id without a mask resource is left out, the rest keep their order.
    w.window.setMaskOrderSource([&] { return QList<int>{ids[2], 9999, ids[0], ids[1]}; });
    w.window.reloadMaskOrder();
    for (FakeViewport* f : w.v)
        EXPECT_EQ(f->overlayOrder, (QVector<const vorl::ImageDataset*>{masks[2], masks[0], masks[1]}));
    w.window.resourceManager()->clear();
    for (vorl::ImageDataset* m : masks)
        m->UnRegister();
}

TEST(MainWindowEvents, FirstPaintQueuesThePostShowWorkOnce)
{
    mainwindowtest::app();
    MainWindow window;
    window.setStartedWithoutData(true);
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QApplication::sendEvent(&window, &paint);
    EXPECT_TRUE(window.firstPaintDone());
    // Queued, never inside the paint.
    EXPECT_TRUE(window.startedWithoutData());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.startedWithoutData());
    window.setStartedWithoutData(true);
    QApplication::sendEvent(&window, &paint);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.startedWithoutData());
}

TEST(MainWindowEvents, WindowStateChangesRestoreTheSideBarsOrTellFullScreen)
{
    mainwindowtest::app();
    struct Case {
        Qt::WindowStates from, to;
        int fullscreenChanges, restores;
    };
    const Case cases[] = {
        {Qt::WindowNoState, Qt::WindowFullScreen, 1, 0},
        {Qt::WindowFullScreen, Qt::WindowMaximized, 1, 0},
        {Qt::WindowFullScreen, Qt::WindowNoState, 1, 1},
        {Qt::WindowMaximized, Qt::WindowNoState, 0, 1},
        {Qt::WindowNoState, Qt::WindowMaximized, 0, 0},
    };
    for (const Case& c : cases) {
        MainWindow window;
        window.setWindowState(c.from);
        QSignalSpy fullscreen(&window, &MainWindow::fullscreenModeChanged);
        QSignalSpy restored(&window, &MainWindow::sideBarGeometryRestored);
        window.setWindowState(c.to);
        EXPECT_EQ(fullscreen.count(), c.fullscreenChanges) << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(restored.count(), c.restores) << int(c.from) << " to " << int(c.to);
        if (!fullscreen.isEmpty()) {
            EXPECT_EQ(fullscreen.first().first().toBool(), bool(c.to & Qt::WindowFullScreen));
        }
    }
}

TEST(MainWindowEvents, AModalWindowDisablesTheWindowUntilItCloses)
{
    mainwindowtest::app();
    MainWindow window;
    QEvent blocked(QEvent::WindowBlocked);
    QApplication::sendEvent(&window, &blocked);
    EXPECT_FALSE(window.isEnabled());
    QEvent unblocked(QEvent::WindowUnblocked);
    QApplication::sendEvent(&window, &unblocked);
    EXPECT_TRUE(window.isEnabled());
}

TEST(MainWindowEvents, ALanguageChangeSetsEveryTextAgain)
{
    mainwindowtest::app();
    MainWindow window;
    MainWindowForm* form = window.form();
    form->actionToggleMeshes->setText("stale");
    form->label_2->setText("stale");
    form->structureControlsExportStructures->setToolTip("stale");
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&window, &change);
    EXPECT_EQ(form->actionToggleMeshes->text(), "Expand 3D Models");
    EXPECT_EQ(form->label_2->text(), "Segmentations");
    EXPECT_EQ(form->structureControlsExportStructures->toolTip(), "Export");
    // The icon buttons stay without text.
    EXPECT_TRUE(form->structureControlsExportStructures->text().isEmpty());
    EXPECT_EQ(form->volumeRendererMasks2DButton->text(), "2D");
}
