// The viewports controller on its own, without a window: the slots own and
// wire their viewports, the view options and window levels reach every
// filled slot, and the crosshair leaves all viewports before any goes.
#include "MainWindowTestApp.h"

#include "mainwindow/ViewportsController.h"
#include "viewport/KRVViewport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

// Records what the controller asks of a viewport, in a log the test shares.
class RecordingViewport : public krv::KRVViewport {
public:
    RecordingViewport(int type, QString name, QStringList& log)
        : krv::KRVViewport(type == View3DType ? 3 : 0), m_type(type), m_name(std::move(name)), m_log(log)
    {
    }
    ~RecordingViewport() override { m_log << m_name + " deleted"; }
    int viewType() const override { return m_type; }
    void setWindowLevel(double w, double l) override { windowLevel = {w, l}; }
    void setPlaneWindowLevel(double w, double l) override { planeWindowLevel = {w, l}; }
    void applyWindowLevel(double w, double l, bool) override { applied = {w, l}; }
    void showAllOverlays(bool shown) override { overlaysShown = shown; }
    void update() override { ++updates; }
    void connectViewSignals() override { ++viewSignalConnections; }
    void detachCrosshair() override { m_log << m_name + " detached"; }

    int m_type;
    QString m_name;
    QStringList& m_log;
    QPair<double, double> windowLevel, planeWindowLevel, applied;
    int overlaysShown = -1;
    int updates = 0;
    int viewSignalConnections = 0;
};

// The log outlives the window, which deletes the viewports left in it.
struct StandaloneViewports {
    QStringList log;
    QWidget window;
    QList<krv::KRVViewport*> linked;
    krv::ViewportsController views;
    StandaloneViewports()
    {
        krv::ViewportsController::Parts parts;
        parts.window = &window;
        parts.linkToWindow = [this](krv::KRVViewport* v) { linked << v; };
        views.attach(std::move(parts));
    }
    RecordingViewport* put(int slot, int type)
    {
        auto* v = new RecordingViewport(type, QStringLiteral("v%1").arg(slot), log);
        views.setViewport(slot, v);
        return v;
    }
};

constexpr int sliceType = krv::KRVViewport::View2DType;
constexpr int volumeType = krv::KRVViewport::View3DType;

}  // namespace

TEST(ViewportsController, SlotsOwnWireAndDeleteTheirViewports)
{
    mainwindowtest::app();
    StandaloneViewports c;
    RecordingViewport* v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = c.put(i, i == 3 ? volumeType : sliceType);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.views.viewport(i), v[i]);
        EXPECT_EQ(v[i]->parent(), &c.window);
        // The view signals once each, however many slots were filled after it.
        EXPECT_EQ(v[i]->viewSignalConnections, 1) << i;
    }
    EXPECT_EQ(c.linked, (QList<krv::KRVViewport*>{v[0], v[1], v[2], v[3]}));
    EXPECT_EQ(c.views.viewport3D(), v[3]);
    EXPECT_EQ(c.views.viewport(-1), nullptr);
    EXPECT_EQ(c.views.viewport(4), nullptr);

    // The same viewport again changes nothing; a new one replaces and deletes the old.
    c.views.setViewport(1, v[1]);
    EXPECT_EQ(c.linked.size(), 4);
    QPointer<krv::KRVViewport> old(v[1]);
    RecordingViewport* replacement = c.put(1, sliceType);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(c.views.viewport(1), replacement);
    EXPECT_EQ(c.linked.last(), replacement);
    // An empty slot: the old one goes, the 3D view is found without it.
    c.views.setViewport(3, nullptr);
    EXPECT_EQ(c.views.viewport3D(), nullptr);
    EXPECT_EQ(c.views.view3D(), nullptr);
    // A slot out of range takes nothing.
    auto stray = std::make_unique<RecordingViewport>(sliceType, QStringLiteral("stray"), c.log);
    c.views.setViewport(4, stray.get());
    EXPECT_EQ(stray->parent(), nullptr);

    c.log.clear();
    c.views.deleteViewports();
    EXPECT_EQ(c.log, (QStringList{"v0 detached", "v1 detached", "v2 detached", "v0 deleted", "v1 deleted",
                                  "v2 deleted"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.views.viewports()[std::size_t(i)], nullptr);
}

TEST(ViewportsController, OptionsAndWindowLevelsReachEveryFilledSlot)
{
    mainwindowtest::app();
    StandaloneViewports c;
    // Slots 1 and 2 stay empty.
    RecordingViewport* slice = c.put(0, sliceType);
    RecordingViewport* volume = c.put(3, volumeType);

    // The mask overlays in every viewport; only the slice slots draw anew.
    c.views.setVolumeRendererMasks2DOn(false);
    EXPECT_EQ(slice->overlaysShown, 0);
    EXPECT_EQ(volume->overlaysShown, 0);
    EXPECT_EQ(slice->updates, 1);
    EXPECT_EQ(volume->updates, 0);
    c.views.updateViews();
    EXPECT_EQ(slice->updates, 2);
    EXPECT_EQ(volume->updates, 1);

    c.views.activateWindowLevel(400, 40);
    EXPECT_EQ(slice->applied, qMakePair(400.0, 40.0));
    EXPECT_EQ(volume->applied, qMakePair(400.0, 40.0));
    c.views.setWindowLevel(80, 20);
    for (RecordingViewport* v : {slice, volume}) {
        EXPECT_EQ(v->windowLevel, qMakePair(80.0, 20.0));
        EXPECT_EQ(v->planeWindowLevel, qMakePair(80.0, 20.0));
    }

    // Without a view-state control nothing is synchronised: a drag on the 3D
    // slice planes sets the planes everywhere and the slice views, not the volume.
    EXPECT_FALSE(c.views.windowLevelSynchronized());
    slice->windowLevel = slice->planeWindowLevel = volume->windowLevel = volume->planeWindowLevel = {};
    emit volume->planeWindowLevelInteractionUpdated(300, 30);
    EXPECT_EQ(slice->windowLevel, qMakePair(300.0, 30.0));
    EXPECT_EQ(slice->planeWindowLevel, qMakePair(300.0, 30.0));
    EXPECT_EQ(volume->planeWindowLevel, qMakePair(300.0, 30.0));
    EXPECT_EQ(volume->windowLevel, (QPair<double, double>{}));
}
