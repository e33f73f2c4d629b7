// `Quorvane -s mask.mhd -m mesh.stl ct.mhd` on the X display, as start-up
// runs it: the window shows, the volume opens, and each import asks for the
// new structure's name. The questions must be seen and answerable with the
// keyboard although no window manager keeps them over the window: the test
// reads the screen and types Return into the window that has the X focus.
// Afterwards the mask lies over the slices and the mesh stands in 3D.
#include "MainWindowTestApp.h"
#include "StructureFiles.h"
#include "ViewFrames.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/SliceViewContainer.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/DisplayRequirement.h"
#include "trees/TreeWidgetItem.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"
#include "widgets/KRV_Dialog.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QAction>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace startimport {

constexpr int Side = 48;

void keepShot(const QImage& image, const QString& name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        image.save(QString(shots) + "/" + name);
}

// The share of the dialog's pixels that the screen shows as the dialog draws
// them: near 1 when it lies on top, low when another window covers it.
double shownShare(QWidget* dialog, QImage* screenOut = nullptr)
{
    QScreen* screen = dialog->screen();
    const QImage own = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = dialog->geometry();
    const QImage whole = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (screenOut)
        *screenOut = whole;
    const double dpr = dialog->devicePixelRatioF();
    const QImage shown = whole.copy(QRect(area.topLeft() * dpr, area.size() * dpr)).scaled(own.size());
    if (own.isNull() || shown.size() != own.size())
        return 0.0;
    long same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = shown.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 30;
        }
    return double(same) / double(own.width() * own.height());
}

// Answers the modal questions as a user at the screen would: each must be
// shown over the window and hold the keyboard; then Return goes to the
// window that has the focus. With coverFirst the main window asks to be
// activated and raised over the question before it is looked at, as a
// window that comes to the front by itself (no window manager keeps the
// question on top).
class ScreenAnswers {
public:
    struct Seen {
        QString title;
        double shown = 0.0;
        bool focused = false;
        QImage screen;
    };

    ScreenAnswers(QWidget* window, bool coverFirst) : m_window(window), m_coverFirst(coverFirst)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(50);
    }
    const std::vector<Seen>& seen() const { return m_seen; }

private:
    void poll()
    {
        auto* dialog = qobject_cast<KRV_Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            m_current = nullptr;
            return;
        }
        if (dialog != m_current) {
            m_current = dialog;
            m_since.start();
            m_covered = m_answered = false;
        }
        if (m_answered)
            return;
        if (m_coverFirst && !m_covered) {
            if (m_since.elapsed() > 300) {
                m_covered = true;
                m_window->activateWindow();
                m_window->raise();
                m_since.start();
            }
            return;
        }
        QImage screen;
        const double shown = shownShare(dialog, &screen);
        QWindow* focus = QGuiApplication::focusWindow();
        const bool focused = focus && focus == dialog->windowHandle();
        // A question still unseen after 10 s counts as unseen; the key then
        // goes where the focus is, as the user's would.
        if (!(shown > 0.97 && focused) && m_since.elapsed() < 10000)
            return;
        m_answered = true;
        m_seen.push_back({dialog->title(), shown, focused, screen});
        if (focus)
            QTest::keyClick(focus, Qt::Key_Return);
        // One that did not take the key is closed, so the test goes on.
        QTimer::singleShot(2000, dialog, [d = QPointer<KRV_Dialog>(dialog)] {
            if (d && d->isVisible())
                d->reject();
        });
    }

    QWidget* m_window;
    bool m_coverFirst;
    QTimer m_timer;
    QPointer<KRV_Dialog> m_current;
    QElapsedTimer m_since;
    bool m_covered = false;
    bool m_answered = false;
    std::vector<Seen> m_seen;
};

struct StartImport : mainwindowtest::AppFirst, ::testing::Test {
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
    QString ct, mask, mesh;

    void SetUp() override
    {
        structurefiles::prepareImports();
        QSettings settings;
        // Every import asks, as on a first start.
        settings.setValue("import/masks", false);
        settings.setValue("import/meshes", false);
        settings.setValue("ui/show_getting_started_dialog", false);
        const double c = (Side - 1) / 2.0;
        using structurefiles::writeByteVolume;
        ct = writeByteVolume(dir, "ct", Side, [c](int x, int y, int z) {
            return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= 18.0 * 18.0 ? 120 : 20;
        });
        // A ball on the left of the middle slices: axial and coronal views cross it.
        mask = writeByteVolume(dir, "mask", Side, [c](int x, int y, int z) {
            return (x - 14) * (x - 14) + (y - c) * (y - c) + (z - c) * (z - c) <= 7.0 * 7.0 ? 1 : 0;
        });
        // In the corner before the slice planes, as the 3D view looks at
        // it, and outside the ball: nothing but the mesh lies in its pixels.
        mesh = structurefiles::writeStlCube(dir, "mesh.stl", 1.0, 9.0);
    }
};

// Pixels of a frame within a distance of the colour.
int pixelsNear(const QImage& frame, const QColor& colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            n += std::abs(qRed(p) - colour.red()) + std::abs(qGreen(p) - colour.green()) +
                     std::abs(qBlue(p) - colour.blue()) <=
                 tolerance;
        }
    return n;
}

QColor structureColour(kernel::CRSegmentedStructure* structure)
{
    const auto c = kernel::getColor(structure)->getValue();
    return QColor(int(c[0]), int(c[1]), int(c[2]));
}

// A view's frame as the window drew it on the display once its views came
// to rest (the 3D view's volume made): nothing is rendered for the look.
QImage frameOf(MainWindow& window, int view)
{
    SliceViewContainer* views = window.viewContainer();
    mainwindowtest::settleViews(views);
    return mainwindowtest::shownFrame(views, view == 3 ? window.getView3D()->renderer() : views->view(view)->renderer());
}

}  // namespace startimport

using namespace startimport;

TEST_F(StartImport, QuestionsShowOverTheWindowAndTheStructuresInTheViews)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    MainWindow window;
    // As start-up: shown first, then the volume opened and the files queued.
    // A window of modest size: the software renderer's 3D frames cost by the
    // pixel, and no check here needs the start-up's full size.
    window.show();
    window.resize(1024, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ScreenAnswers answers(&window, true);
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{ct}, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh);
    window.setMasksToImport({mask});
    window.setMeshesToImport({mesh});
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }));

    // Both questions came over the window, even after the window had been
    // raised over them, with the keyboard, and Return answered them.
    ASSERT_EQ(answers.seen().size(), 2u);
    const QStringList titles{"Import Segmentation", "Import 3D Model"};
    for (std::size_t k = 0; k < 2; ++k) {
        const ScreenAnswers::Seen& s = answers.seen()[k];
        SCOPED_TRACE(s.title.toStdString());
        EXPECT_EQ(s.title, titles[int(k)]);
        EXPECT_GT(s.shown, 0.97) << "the question is covered on the screen";
        EXPECT_TRUE(s.focused) << "the question does not have the keyboard";
        keepShot(s.screen, QString("start-import-question-%1.png").arg(k + 1));
    }
    TreeWidgetWrapper* trees = window.treeWrapper();
    const QList<kernel::CRSegmentedStructure*> masks = trees->structuresInTreeOrder(TreeWidgetItem::Mask);
    const QList<kernel::CRSegmentedStructure*> meshes = trees->structuresInTreeOrder(TreeWidgetItem::Mesh);
    ASSERT_EQ(masks.size(), 1);
    ASSERT_EQ(meshes.size(), 1);
    EXPECT_EQ(QString::fromStdString(kernel::getName(masks.first())->getValue()), "mask 1");
    EXPECT_EQ(QString::fromStdString(kernel::getName(meshes.first())->getValue()), "mesh 1");
    // The structures given with the volume are not saved anywhere yet: the
    // case shows as changed, so that closing it asks first.
    EXPECT_TRUE(window.project()->isModified());
    EXPECT_TRUE(window.isWindowModified());

    // The mask over the slices: its colour fills a disk of about pi * 7^2
    // voxels in the axial and coronal views, which cross the ball's centre;
    // the sagittal plane (x = 23) misses it.
    QTest::qWait(300);
    const QColor maskColour = structureColour(masks.first());
    ASSERT_GT(std::max({maskColour.red(), maskColour.green(), maskColour.blue()}) -
                  std::min({maskColour.red(), maskColour.green(), maskColour.blue()}),
              40)
        << "a grey mask colour could not be told from the volume";
    SliceViewContainer* views = window.viewContainer();
    for (int v = 0; v < 3; ++v) {
        const QImage frame = frameOf(window, v);
        const int* size = views->view(v)->renderer()->GetSize();
        // The view fits the 48-voxel slice: voxels are (side / 48)^2 pixels.
        const double voxel = double(std::min(size[0], size[1])) / Side;
        const int n = pixelsNear(frame, maskColour, 24);
        const int perspective = window.viewport(v)->viewPerspective();
        SCOPED_TRACE("slice view " + std::to_string(v) + ", perspective " + std::to_string(perspective));
        if (perspective == 1)
            EXPECT_EQ(n, 0);
        else
            EXPECT_GT(n, 0.5 * M_PI * 49 * voxel * voxel);
        keepShot(frame, QString("start-import-view%1.png").arg(v));
    }

    // The mesh in 3D: its pixels leave with it when the 3D-model button
    // hides the meshes, and they are of its colour, shaded.
    const QColor meshColour = structureColour(meshes.first());
    // Behind the mesh only the planes and the background: with the volume
    // shown, hiding the mesh would also turn the see-through volume opaque
    // again, and its pixels would change with the mesh's.
    auto* volumeRenderer = window.findChild<QAction*>(QStringLiteral("actionVolumeRenderer"));
    ASSERT_TRUE(volumeRenderer);
    if (volumeRenderer->isChecked())
        volumeRenderer->trigger();
    ASSERT_FALSE(volumeRenderer->isChecked());
    const QImage with = frameOf(window, 3);
    keepShot(with, "start-import-view3.png");
    QToolButton* meshesButton = window.form()->volumeRendererMeshesButton;
    ASSERT_TRUE(meshesButton->isChecked()) << "an import shows the 3D models";
    meshesButton->setChecked(false);
    const QImage without = frameOf(window, 3);
    meshesButton->setChecked(true);
    ASSERT_EQ(with.size(), without.size());
    int changed = 0, ofTheColour = 0;
    const int strongest = std::max({meshColour.red(), meshColour.green(), meshColour.blue()});
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 30)
                continue;
            ++changed;
            // Shading scales the colour: each channel keeps its share.
            const int top = std::max({qRed(a), qGreen(a), qBlue(a)});
            if (top < 30)
                continue;
            const double s = double(top) / strongest;
            ofTheColour += std::abs(qRed(a) - s * meshColour.red()) < 40 && std::abs(qGreen(a) - s * meshColour.green()) < 40 &&
                           std::abs(qBlue(a) - s * meshColour.blue()) < 40;
        }
    EXPECT_GT(changed, 500) << "the mesh is not seen in the 3D view";
    EXPECT_GT(ofTheColour, 0.8 * changed) << "what the mesh adds is not of its colour";

    // Half transparent (level 2, opacity 0.4) it lies over what is behind
    // it: each pixel between the opaque mesh's and the one without it (its
    // front and back faces both blend in), clearly apart from both.
    meshes.first()->findByPath("Transparency")->fromText("2");
    window.meshStructureChanged(meshes.first());
    const QImage translucent = frameOf(window, 3);
    keepShot(translucent, "start-import-view3-translucent.png");
    int covered = 0, blended = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y), t = translucent.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 30)
                continue;
            ++covered;
            const auto between = [](int shown, int opaque, int behind) {
                return shown >= std::min(opaque, behind) - 25 && shown <= std::max(opaque, behind) + 25;
            };
            const int fromBehind = std::abs(qRed(t) - qRed(b)) + std::abs(qGreen(t) - qGreen(b)) + std::abs(qBlue(t) - qBlue(b));
            const int fromOpaque = std::abs(qRed(t) - qRed(a)) + std::abs(qGreen(t) - qGreen(a)) + std::abs(qBlue(t) - qBlue(a));
            const int span = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            blended += between(qRed(t), qRed(a), qRed(b)) && between(qGreen(t), qGreen(a), qGreen(b)) &&
                       between(qBlue(t), qBlue(a), qBlue(b)) && fromBehind > span / 5 && fromOpaque > span / 5;
        }
    EXPECT_GT(covered, 500);
    EXPECT_GT(blended, 0.8 * covered) << "a half transparent mesh is not blended over what lies behind it";

    QImage screen = window.screen()->grabWindow(0).toImage();
    keepShot(screen, "start-import-window.png");
}
