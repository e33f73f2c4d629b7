// The road tests' scene and window: a CT-like volume of two bony blobs in
// noisy soft tissue, its oracles, and the real main window with the
// program's tools, driven as a person drives it: clicks on the buttons, the
// tree rows and the menu entries they can see (a hidden or disabled one
// fails the step), and pictures read from the screen as the window last
// drew them (nothing is rendered for the test, so a view that does not
// redraw on its own fails).
#pragma once

#include "MainWindowTestApp.h"
#include "ViewFrames.h"

#include "actors/AnnotationType.h"
#include "app/ApplicationState.h"
#include "app/services/LocalizationControl.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsData.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "export/MaskExporter.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/ShellTypes.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "widgets/CategoryFrame.h"
#include "widgets/KRV_FileDialog.h"
#include "meshgen/MeshServices.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "views/View3D.h"
#include "views/RenderWindow.h"
#include "views/VolumeRendering.h"
#include "support/EventLoopWait.h"
#include "support/DisplayRequirement.h"
#include "support/ModalAnswer.h"
#include "support/OwnHome.h"
#include "tools/annotate/AnnotationTextTool.h"
#include "tools/annotate/AnnotationTools.h"
#include "tools/bases/ProgramTools.h"
#include "tools/framework/Tool.h"
#include "tools/framework/SectionHeaderFrame.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"
#include "tools/framework/ToolWidget.h"
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"
#include "tools/manual/ui/ManualSegmentationToolInfo.h"
#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/MeasuringTools.h"
#include "tools/segmentation/MaskKernels.h"
#include "tools/segmentation/SegmentationToolInfos.h"
#include "tools/segmentation/ThresholdTool.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"
#include "structuretrees/TreeWidgetView.h"
#include "views/Crosshair.h"
#include "views/Annotations2D.h"
#include "widgets/StatusBarWidget.h"
#include "views/View2D.h"

#include <QAbstractItemView>
#include <QAction>
#include <QStyle>
#include <QApplication>
#include <QMouseEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QWheelEvent>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QElapsedTimer>
#include <QMenu>
#include <QOpenGLWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <type_traits>
#include <vector>

namespace road {

constexpr int N = 160;
constexpr double spacing = 0.8;
constexpr double origin[3] = {-64.0, -64.0, -30.0};
constexpr int slice = 80;                          // the axial slice through both blobs
constexpr int seed[3] = {55, 80, 80};              // the first blob's centre
constexpr int otherBlob[3] = {110, 80, 80};        // the second blob's centre
constexpr double boneLower = 300, boneUpper = 3071;

struct Ball {
    int x, y, z, r;
};
constexpr Ball balls[] = {{55, 80, 80, 30}, {110, 80, 80, 22}, {110, 80, 105, 12}};

// Deterministic noise in [-r, r] from the voxel index.
inline int noise(std::uint32_t i, int r)
{
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return int(i % std::uint32_t(2 * r + 1)) - r;
}

// Hounsfield units: air around a body cylinder of noisy soft tissue, two
// bony blobs (a ball; a ball with a knob), and single bright voxels in the
// tissue that the threshold takes too.
inline short ctValue(int x, int y, int z)
{
    const std::uint32_t i = std::uint32_t(x + N * (y + N * z));
    const int n = noise(i, 60);
    if ((x - 80) * (x - 80) + (y - 80) * (y - 80) >= 75 * 75)
        return short(-1000 + n);
    for (const Ball& b : balls)
        if ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + (z - b.z) * (z - b.z) < b.r * b.r)
            return short(900 + 4 * n);
    if (i % 997u == 0)
        return 500;
    return short(40 + n);
}

// A voxel set on the scene's grid, one byte a voxel: the oracles below walk
// millions of them in test code built without optimisation, where bit
// vectors cost many times more.
using Voxels = std::vector<std::uint8_t>;

// The scene's voxels, made once per run.
inline const std::vector<short>& scene()
{
    static const std::vector<short> voxels = [] {
        std::vector<short> v(std::size_t(N) * N * N);
        short* at = v.data();
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    *at++ = ctValue(x, y, z);
        return v;
    }();
    return voxels;
}

// N³ (or n³) voxels on the road's grid as `name`.mhd with its raw data.
inline QString writeMetaImage(const QDir& dir, const QString& name, const QByteArray& bytes, const char* elementType,
                              int n = N)
{
    mainwindowtest::writeFile(dir.filePath(name + ".raw"), bytes);
    mainwindowtest::writeFile(dir.filePath(name + ".mhd"),
                              QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\n"
                                      "ElementSpacing = %2 %2 %2\nOffset = %3 %4 %5\nElementType = %6\n"
                                      "ElementByteOrderMSB = False\nElementDataFile = %7.raw\n")
                                  .arg(n)
                                  .arg(spacing)
                                  .arg(origin[0])
                                  .arg(origin[1])
                                  .arg(origin[2])
                                  .arg(QLatin1String(elementType))
                                  .arg(name)
                                  .toUtf8());
    return dir.filePath(name + ".mhd");
}

// A volume of N³ voxels on the road's grid as `name`.mhd with its raw data.
inline QString writeVolume(const QDir& dir, const std::vector<short>& voxels, const QString& name)
{
    return writeMetaImage(dir, name, QByteArray(reinterpret_cast<const char*>(voxels.data()), int(voxels.size() * 2)),
                          "MET_SHORT");
}

// A label file on the road's grid as `name`.mhd: value k + 1 inside
// labelBalls[k], a later ball over an earlier one. The program's import
// splits it into one bool mask per label.
inline QString writeLabels(const QDir& dir, const QString& name, const std::vector<Ball>& labelBalls)
{
    QByteArray bytes(N * N * N, '\0');
    for (std::size_t k = 0; k < labelBalls.size(); ++k) {
        const Ball& b = labelBalls[k];
        for (int z = std::max(0, b.z - b.r); z <= std::min(N - 1, b.z + b.r); ++z)
            for (int y = std::max(0, b.y - b.r); y <= std::min(N - 1, b.y + b.r); ++y)
                for (int x = std::max(0, b.x - b.r); x <= std::min(N - 1, b.x + b.r); ++x)
                    if ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + (z - b.z) * (z - b.z) <= b.r * b.r)
                        bytes[int(x + N * (y + N * z))] = char(k + 1);
    }
    return writeMetaImage(dir, name, bytes, "MET_UCHAR");
}

inline QString writeVolume(const QDir& dir)
{
    return writeVolume(dir, scene(), QStringLiteral("ct"));
}

inline std::size_t indexOf(int x, int y, int z)
{
    return std::size_t(x) + std::size_t(N) * (std::size_t(y) + std::size_t(N) * std::size_t(z));
}

// The threshold's oracle: the voxels in the bone range.
inline Voxels expectedThreshold()
{
    const std::vector<short>& voxels = scene();
    Voxels in(voxels.size());
    const short* v = voxels.data();
    std::uint8_t* out = in.data();
    for (std::size_t i = 0, n = voxels.size(); i < n; ++i)
        out[i] = v[i] >= boneLower && v[i] <= boneUpper;
    return in;
}

// The region growing's oracle: the voxels in the bone range that a chain of
// such voxels, each touching the next at a face, edge or corner, joins to
// the seed.
inline Voxels expectedRegion()
{
    const Voxels inside = expectedThreshold();
    Voxels grown(inside.size());
    const std::uint8_t* in = inside.data();
    std::uint8_t* region = grown.data();
    std::vector<std::size_t> stack{indexOf(seed[0], seed[1], seed[2])};
    region[stack.front()] = in[stack.front()];
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        const int x = int(i % N), y = int(i / N % N), z = int(i / N / N);
        for (int c = std::max(z - 1, 0); c <= std::min(z + 1, N - 1); ++c)
            for (int b = std::max(y - 1, 0); b <= std::min(y + 1, N - 1); ++b)
                for (int a = std::max(x - 1, 0); a <= std::min(x + 1, N - 1); ++a) {
                    const std::size_t j = std::size_t(a) + std::size_t(N) * (std::size_t(b) + std::size_t(N) * c);
                    if (in[j] && !region[j]) {
                        region[j] = 1;
                        stack.push_back(j);
                    }
                }
    }
    return grown;
}

inline std::size_t count(const Voxels& v)
{
    std::size_t n = 0;
    const std::uint8_t* p = v.data();
    for (std::size_t i = 0, size = v.size(); i < size; ++i)
        n += p[i] != 0;
    return n;
}

inline std::array<double, 3> world(int x, int y, int z)
{
    return {origin[0] + spacing * x, origin[1] + spacing * y, origin[2] + spacing * z};
}

// A mask's set voxels on the full grid (of n³ voxels with the road's origin
// and spacing), wherever its stored box lies. Read
// row by row from the mask's storage, the voxel type chosen once: the
// per-voxel accessor's type switch and bounds checks cost a quarter of a
// second a call in this unoptimised code, and the road reads a dozen masks.
inline Voxels onGrid(const vorl::ImageDataset* mask, int n = N)
{
    Voxels full(std::size_t(n) * n * n);
    if (!mask || mask->isEmpty())
        return full;
    const std::size_t* d = mask->dimensions();
    const vorl::WorldCoordinates o = mask->worldEmbedding.getDatasetOrigin();
    const int ox = int(std::lround((o[0] - origin[0]) / spacing));
    const int oy = int(std::lround((o[1] - origin[1]) / spacing));
    const int oz = int(std::lround((o[2] - origin[2]) / spacing));
    std::uint8_t* out = full.data();
    namespace ops = ImageDatasetOps;
    ops::visitVoxelType(int(mask->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        for (std::size_t z = 0; z < d[2]; ++z)
            for (std::size_t y = 0; y < d[1]; ++y) {
                const std::size_t row = d[0] * (y + d[1] * z);
                std::uint8_t* to = out + std::size_t(ox) + std::size_t(n) * (std::size_t(oy + int(y)) + std::size_t(n) * std::size_t(oz + int(z)));
                if constexpr (std::is_same<T, bool>::value) {
                    const ops::detail::BitWord* w = ops::detail::words(mask);
                    for (std::size_t x = 0; x < d[0]; ++x)
                        if (ops::detail::bitAt(w, row + x))
                            to[x] = 1;
                } else {
                    const T* p = ops::detail::elements<T>(mask) + row;
                    for (std::size_t x = 0; x < d[0]; ++x)
                        if (p[x] != T(0))
                            to[x] = 1;
                }
            }
    });
    return full;
}

inline std::size_t differing(const Voxels& a, const Voxels& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t n = 0;
    const std::uint8_t *p = a.data(), *q = b.data();
    for (std::size_t i = 0, size = a.size(); i < size; ++i)
        n += (p[i] != 0) != (q[i] != 0);
    return n;
}

using mainwindowtest::onScreen;

inline void keep(const QImage& image, const char* name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        image.save(QString("%1/road-%2.png").arg(shots, name));
}

inline void keep(QWidget* window, const char* name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        onScreen(window).save(QString("%1/road-%2.png").arg(shots, name));
}

inline int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Pixels of `box` that differ clearly between two frames of one view.
inline int changedPixels(const QImage& before, const QImage& after, QRect box = QRect())
{
    if (box.isNull())
        box = before.rect();
    box &= before.rect() & after.rect();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += colourDistance(before.pixel(x, y), after.pixel(x, y)) > 60;
    return n;
}

// The mean colour of the 5 x 5 pixels around p.
inline QRgb around(const QImage& frame, QPoint p)
{
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (!frame.rect().contains(q))
                continue;
            const QRgb c = frame.pixel(q);
            r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
        }
    return n ? qRgb(r / n, g / n, b / n) : 0;
}

inline QList<kernel::CRSegmentedStructure*> structures(MainWindow& window, int category)
{
    TreeWidgetWrapper* trees = window.treeWrapper();
    return trees->descendantItems(trees->rootItem(category));
}

template <class R>
inline R* resourceOf(MainWindow& window, kernel::InformationTreeNode* entry)
{
    return dynamic_cast<R*>(window.resourceManager()->getResource(int(kernel::getDbId(entry)->getValue())).get());
}

// A model's first mesh entry, where its resource and world matrix are kept.
inline kernel::InformationTreeNode* meshEntryOf(kernel::CRSegmentedStructure* s)
{
    return s ? s->getMesh(0) : nullptr;
}

inline const vorl::ImageDataset* maskOf(MainWindow& window, kernel::CRSegmentedStructure* s)
{
    auto* r = s ? resourceOf<KRV_ResourceMask>(window, s->getMask()) : nullptr;
    return r ? r->dataset() : nullptr;
}

// Every file below a folder with its bytes, by relative name.
inline QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

// The status bar's help line as it reads, when it is shown.
inline QString helpLine(MainWindow& window)
{
    StatusBarWidget* bar = window.form()->statusBarWidget;
    if (!bar->helpArea()->isVisible())
        return QString();
    QStringList words;
    for (QWidget* w : bar->helpWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            words << label->text();
    return words.join(QLatin1Char(' '));
}

inline QList<AnnotationsData> annotations(MainWindow& window)
{
    QList<kernel::CRAnnotationLeaf*> leaves;
    window.form()->annotationControlsPanel->collectAnnotations(leaves);
    QList<AnnotationsData> records;
    for (kernel::CRAnnotationLeaf* leaf : leaves)
        records << annotationsDataFromCaseRecord(*leaf);
    return records;
}

inline std::string nameOf(QWidget* widget)
{
    const QString text = qobject_cast<QAbstractButton*>(widget) ? static_cast<QAbstractButton*>(widget)->text() : QString();
    return (widget->objectName() + (text.isEmpty() ? QString() : " \"" + text + "\"")).toStdString();
}

// A left click on the middle of a widget a person can see and reach: shown,
// not clipped away by its parents, and the topmost widget at that point.
inline void clickWidget(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    ASSERT_TRUE(widget);
    const bool middle = at == QPoint(-1, -1);
    if (middle)
        at = widget->rect().center();
    ASSERT_TRUE(widget->isVisible()) << nameOf(widget) << " is hidden";
    // Not clipped away by a parent (a scroll area's viewport, a panel too
    // small); a panel taller than its place is scrolled to the widget first.
    const auto shown = [widget] {
        QRect r = widget->rect();
        for (QWidget* p = widget->parentWidget(); p && !widget->isWindow(); p = p->parentWidget()) {
            r &= QRect(widget->mapFrom(p, QPoint(0, 0)), p->size());
            if (p->isWindow())
                break;
        }
        return r;
    };
    if (!shown().contains(at))
        for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(widget, 0, 0);
                QCoreApplication::processEvents();
            }
    // Of a widget cut off at an edge, the middle of the part one sees.
    if (middle && !shown().contains(at) && shown().width() > 4 && shown().height() > 4)
        at = shown().center();
    ASSERT_TRUE(shown().contains(at)) << nameOf(widget) << " is scrolled or clipped away: " << shown().x() << ","
                                      << shown().y() << " " << shown().width() << "x" << shown().height();
    QWidget* top = QApplication::widgetAt(widget->mapToGlobal(at));
    ASSERT_TRUE(top == widget || widget->isAncestorOf(top))
        << nameOf(widget) << " lies under " << (top ? nameOf(top) : std::string("nothing of this program"));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// A click on the box of a check box or radio button, at its left end, as a
// person aims at it. Its height is read once the pending layouts have run:
// a button just shown is still 0 high, and a click at its top edge misses
// the box.
inline void clickIndicator(QWidget* widget)
{
    ASSERT_TRUE(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    ASSERT_GT(widget->height(), 0) << nameOf(widget) << " has no height";
    clickWidget(widget, QPoint(8, widget->height() / 2));
}

inline void click(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << nameOf(button) << " is disabled";
    clickWidget(button);
}

// The first row of a list whose text in some column contains `text`.
inline QModelIndex rowWith(QAbstractItemView* view, const QString& text)
{
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString().contains(text))
                return model->index(r, 0);
    return {};
}

// A click on the row's first shown cell, the list scrolled to it first.
inline void clickRow(QAbstractItemView* view, const QModelIndex& row)
{
    ASSERT_TRUE(row.isValid());
    // The row's first cell shown (a list may hide its first columns).
    QRect cell;
    for (int c = 0; c < row.model()->columnCount() && cell.isEmpty(); ++c) {
        view->scrollTo(row.siblingAtColumn(c));
        cell = view->visualRect(row.siblingAtColumn(c));
    }
    ASSERT_FALSE(cell.isEmpty());
    clickWidget(view->viewport(), QPoint(cell.left() + std::min(12, cell.width() / 2), cell.center().y()));
}

// A number typed into a field as a person does: a click, all of it
// selected, the number typed, Enter. A number beyond the field's range is
// typed as the field's end: the field takes no more (a bone range's upper
// bound above the image's brightest voxel, say).
inline void typeNumber(QDoubleSpinBox* box, double value)
{
    ASSERT_TRUE(box);
    value = std::clamp(value, box->minimum(), box->maximum());
    QLocale written = box->locale();
    written.setNumberOptions(QLocale::OmitGroupSeparator);
    clickWidget(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, written.toString(value, 'f', box->decimals()));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_NEAR(box->value(), value, 1e-9) << nameOf(box) << " as typed";
}

// A grey value range typed into the lower and upper fields of a panel's
// histogram (a threshold's, a region growing's), the end that would pass
// the other typed last.
inline void typeRange(QWidget* panel, double lower, double upper)
{
    ASSERT_TRUE(panel);
    auto* low = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdLow"));
    auto* high = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdHigh"));
    ASSERT_TRUE(low && high) << "the panel shows the range's fields";
    // A panel just opened lays its histogram out a moment later.
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return low->height() > 0 && high->height() > 0; }))
        << "the range's fields shown";
    if (lower > high->value()) {
        typeNumber(high, upper);
        typeNumber(low, lower);
    } else {
        typeNumber(low, lower);
        typeNumber(high, upper);
    }
}

// The entry of a menu by its text as shown, the accelerator's & left out.
inline QAction* entryOf(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (QString(a->text()).remove(QLatin1Char('&')) == text)
            return a;
    return nullptr;
}

// Clicks `opener` at `at` and then, in the menu that opens, the entries of
// `path` in turn (all but the last open a submenu): as a person chooses
// from a menu bar's menu or a tool button's. A button's menu runs its own
// event loop, so the entries are chosen from a timer. False when no menu
// opened or one had no such enabled, visible entry.
inline bool chooseFromMenuOnce(QWidget* opener, QPoint at, const QStringList& path, std::string& fault)
{
    bool chosen = false;
    int step = 0;
    QPointer<QMenu> previous;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu == previous)
            return;
        QAction* action = entryOf(menu, path[step]);
        if (!action || !action->isVisible() || !action->isEnabled() || menu->actionGeometry(action).isEmpty()) {
            poll.stop();
            fault = "the menu has no enabled entry \"" + path[step].toStdString() + "\"";
            menu->close();
            return;
        }
        previous = menu;
        if (++step == path.size()) {
            poll.stop();
            chosen = true;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    });
    poll.start();
    clickWidget(opener, at);
    // An entry that opens a modal window runs it inside this wait; a step
    // failing there ends the wait early, with the entry chosen.
    vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return !poll.isActive(); });
    const bool ended = !poll.isActive();
    poll.stop();
    if (!ended)
        fault = "no menu stayed open for \"" + path.join(" > ").toStdString() + "\"";
    if (QWidget* popup = QApplication::activePopupWidget(); popup && !chosen)
        popup->close();
    return ended && chosen;
}

// Under the test's bare X server a menu bar's menu is now and then closed
// by the window's own focus change at once after it opened; a person then
// clicks the title again, and so does this, up to three times.
inline bool chooseFromMenu(QWidget* opener, QPoint at, const QStringList& path)
{
    std::string fault;
    const int fatal = vorl::test::fatalFailures();
    for (int attempt = 0; attempt < 3; ++attempt) {
        fault.clear();
        if (chooseFromMenuOnce(opener, at, path, fault))
            return true;
        if (fault.rfind("no menu stayed open", 0) != 0 || vorl::test::fatalFailures() > fatal)
            break;
    }
    ADD_FAILURE() << fault;
    return false;
}

inline bool chooseFromMenu(QWidget* opener, QPoint at, const QString& entry)
{
    return chooseFromMenu(opener, at, QStringList{entry});
}

// A text of the Project menu as the user reads it, in the language loaded.
inline QString projectMenuText(const char* english)
{
    return QCoreApplication::translate("krv::ProjectMenu", english);
}

// An entry of one of the menu bar's menus ("Project", "Open ...").
inline bool chooseFromMenuBar(MainWindow& window, const QString& menuTitle, const QStringList& entries)
{
    krv::MainMenuBar* bar = window.mainMenuBar();
    EXPECT_TRUE(bar);
    if (!bar)
        return false;
    QAction* title = nullptr;
    for (QAction* a : bar->actions())
        if (QString(a->text()).remove(QLatin1Char('&')) == menuTitle)
            title = a;
    EXPECT_TRUE(title && title->isVisible()) << "no menu " << menuTitle.toStdString() << " in the menu bar";
    if (!title || !title->isVisible())
        return false;
    // The pointer comes to the title before it presses there.
    QTest::mouseMove(bar, bar->actionGeometry(title).center());
    return chooseFromMenu(bar, bar->actionGeometry(title).center(), entries);
}

inline bool chooseFromMenuBar(MainWindow& window, const QString& menuTitle, const QString& entry)
{
    return chooseFromMenuBar(window, menuTitle, QStringList{entry});
}

inline QImage shownFrame(MainWindow& window, vtkRenderer* renderer)
{
    return mainwindowtest::shownFrame(window.viewContainer(), renderer);
}

// Pixels of a frame that differ clearly from its corner's colour: how much
// of a view shows something other than its background.
inline int drawnPixels(const QImage& frame)
{
    if (frame.isNull())
        return 0;
    const QRgb background = frame.pixel(2, 2);
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += colourDistance(frame.pixel(x, y), background) > 60;
    return n;
}

// The program's style sheet and English catalogue while the object lives,
// as the program starts with them; the test application's own style again
// after it. Made before the window, whose texts it translates.
struct AsTheProgramStarts : mainwindowtest::AppFirst {
    // The home, settings and working folder the window below finds.
    vorl::test::OwnHome home;
    QString previousStyle = QApplication::style()->objectName();
    std::unique_ptr<krv::LocalizationControl> language = std::make_unique<krv::LocalizationControl>();
    std::unique_ptr<ApplicationState> state = std::make_unique<ApplicationState>();
    AsTheProgramStarts() { EXPECT_TRUE(language->setLanguage(krv::English)) << "the English catalogue"; }
    ~AsTheProgramStarts()
    {
        state.reset();
        language.reset();
        qApp->setStyleSheet(QString());
        QApplication::setStyle(previousStyle);
    }
};

// The window, shown, with the program's tools and mesh services.
struct Road : mainwindowtest::AppFirst {
    // A home, settings and working folder of the test's own (shared with
    // an AsTheProgramStarts made before): DICOM Collection opens on the
    // home folder, where a scan cache would start a scan.
    vorl::test::OwnHome home;
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir folder{QDir::currentPath() + QStringLiteral("/road-XXXXXX")};
    QDir dir{folder.path()};
    std::unique_ptr<MainWindow> window;
    QStringList overwriteAsked;
    int overwriteAnswer = QDialogButtonBox::No;

    Road()
    {
        static bool registered = false;
        if (!registered) {
            registered = true;
            kernel::registerStartupRegistrations();
            krv::installMeshServices();
            // The program's own list, less the tools the road does not take.
            ToolRegistry::instance().registerTools({&registerProgramTools, &registerManualSegmentationTool,
                                                    &registerSegmentationTools, &registerInteractiveRegionGrowingTool,
                                                    &registerAnnotationTools, &registerMeasuringTools});
        }
        makeWindow();
    }
    void makeWindow()
    {
        window = std::make_unique<MainWindow>();
        projectFile.clear();
        window->resize(1600, 1000);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // One large slice view and three small ones, chosen on the tool bar:
        // the checks read the slice views, and the 3D view, drawn in every
        // frame as before, is a small one. As the large view its shaded ray
        // cast took 10-12 s a frame on Mesa's single rasterising thread.
        auto* layout = window->findChild<QToolButton*>(QStringLiteral("viewSplit2DLargeThreeSmall"));
        click(layout);
        EXPECT_TRUE(mainwindowtest::waitFor(
            [&] { return window->viewStateControl()->viewportLayout().mode == SplitLarge2D; }));
        // Creation dialogs open as modal windows (answered in apply()); a
        // question whether to overwrite the current structure is answered
        // with overwriteAnswer (No: each result a structure of its own).
        window->tools()->answerDialogsWith([](QWidget* dialog) { return static_cast<QDialog*>(dialog)->exec(); },
                                           [this](int, const QString& name) {
                                               overwriteAsked << name;
                                               return overwriteAnswer;
                                           });
    }
    // Project > Open ..., the file question answered with `file`; waits
    // until the window is filled and idle.
    bool open(const QString& file)
    {
        QSignalSpy filled(window.get(), &MainWindow::windowFilled);
        return startOpening(file) && mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000) && idle();
    }
    // The menu's Open takes every file type; the types are not the caller's to choose.
    bool open(const QString& file, MainWindow::OpenFileTypes) { return open(file); }
    // Project > Open ..., without waiting for the opening.
    bool startOpening(const QString& file)
    {
        QStringList asked;
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([&asked, file](const KRV_FileDialog::Request& request) {
                asked << request.caption;
                return QStringList{file};
            });
        const bool chosen = chooseFromMenuBar(*window, projectMenuText("Project"), projectMenuText("Open ..."));
        KRV_FileDialog::setBackend(previous);
        EXPECT_EQ(asked.size(), 1) << "the file question";
        return chosen;
    }
    bool idle() { return mainwindowtest::waitFor([&] { return window->taskManager()->isIdle(); }, 300000); }
    krv::View2D* axial() const
    {
        for (int v = 0; v < SliceViewContainer::viewCount; ++v)
            if (window->viewContainer()->view(v)->sliceAxis() == 2)
                return window->viewContainer()->view(v);
        return nullptr;
    }
    // Where a voxel centre of the axial slice lies on the render widget, in
    // its own (logical) coordinates: where a mouse event has to land.
    QPoint axialWidgetPoint(double x, double y, double z)
    {
        vtkRenderer* renderer = axial()->renderer();
        const auto w = std::array<double, 3>{origin[0] + spacing * x, origin[1] + spacing * y, origin[2] + spacing * z};
        renderer->SetWorldPoint(w[0], w[1], w[2], 1);
        renderer->WorldToDisplay();
        double d[3];
        renderer->GetDisplayPoint(d);
        QWidget* widget = window->viewContainer()->renderWidget();
        const double dpr = widget->devicePixelRatioF();
        return QPoint(int(std::lround(d[0] / dpr)), int(std::lround((widget->height() * dpr - 1 - d[1]) / dpr)));
    }
    // The axial view's zoom text as a number, and the zoom its frame is
    // drawn at: pixels per finest voxel spacing, in percent, measured
    // between two world points `mm` apart along the view's x axis.
    std::pair<double, double> axialZoom(const std::array<double, 3>& from, double mm, double finest)
    {
        // As the frame was last drawn: a zoom text the view did not redraw
        // for shows as a mismatch.
        const QString text = axial()->annotations()->text(krv::Annotations2D::Zoom);
        const QString number = text.section(QLatin1Char(' '), 1, 1);
        const std::array<double, 3> to{from[0] + mm, from[1], from[2]};
        const QPoint a = mainwindowtest::framePixelOf(axial()->renderer(), from.data());
        const QPoint b = mainwindowtest::framePixelOf(axial()->renderer(), to.data());
        return {number.toDouble(), std::abs(b.x() - a.x()) / mm * finest * 100};
    }
    QImage axialFrame() { return shownFrame(*window, axial()->renderer()); }
    vtkRenderer* renderer3D() const
    {
        krv::KRVViewport* view = window->getViewport3D();
        return view ? view->mainRenderer() : nullptr;
    }
    QImage frame3D() { return renderer3D() ? shownFrame(*window, renderer3D()) : QImage(); }
    // The 3D view as shown on the screen holds the scene: both blobs' centres
    // (or the one world point given) drawn in something other than the
    // background.
    void expect3DShowsTheBlobs(const char* step, const char* name, std::vector<std::array<double, 3>> points = {})
    {
        ASSERT_TRUE(renderer3D()) << step;
        const QImage frame = frame3D();
        keep(frame, name);
        const QRgb background = frame.pixel(2, 2);
        if (points.empty())
            points = {world(seed[0], seed[1], seed[2]), world(otherBlob[0], otherBlob[1], otherBlob[2])};
        for (const std::array<double, 3>& centre : points) {
            const QPoint p = mainwindowtest::framePixelOf(renderer3D(), centre.data());
            EXPECT_TRUE(frame.rect().adjusted(2, 2, -2, -2).contains(p)) << step << ": the blob lies in the 3D view";
            EXPECT_GT(colourDistance(around(frame, p), background), 30)
                << step << ": the 3D view shows the blob at " << p.x() << "," << p.y();
        }
    }
    // As expect3DShowsTheBlobs, for a step that changes the 3D view (a
    // window/level, a mask, a mesh): the frame on the screen also differs
    // from `before`, the one shown before the step, so that a 3D view that
    // did not follow the step fails.
    void expect3DFollows(const char* step, const char* name, const QImage& before,
                         std::vector<std::array<double, 3>> points = {}, int atLeast = 200)
    {
        expect3DShowsTheBlobs(step, name, std::move(points));
        const QImage after = frame3D();
        ASSERT_FALSE(before.isNull()) << step;
        ASSERT_EQ(before.size(), after.size()) << step;
        EXPECT_GT(changedPixels(before, after), atLeast) << step << ": the 3D view shows what the step changed";
    }
    // As expect3DShowsTheBlobs, for a step whose change the 3D view does
    // not show (the caller says why): the frame on the screen is, but for a
    // few pixels, `before`, the one shown before the step.
    void expect3DStays(const char* step, const char* name, const QImage& before,
                       std::vector<std::array<double, 3>> points = {})
    {
        expect3DShowsTheBlobs(step, name, std::move(points));
        const QImage after = frame3D();
        ASSERT_EQ(before.size(), after.size()) << step;
        EXPECT_LT(changedPixels(before, after), after.width() * after.height() / 100)
            << step << ": the 3D view stays as it was";
    }
    // The 3D view as shown on the screen is the frame it would draw now:
    // where a step leaves a tool's own 3D display up, what it shows may be
    // no blob at all, but never an old frame.
    void expect3DIsCurrent(const char* step, const char* name)
    {
        ASSERT_TRUE(renderer3D()) << step;
        const QImage shown = frame3D();
        const QImage now = mainwindowtest::rendererFrame(window->viewContainer(), renderer3D());
        keep(shown, name);
        ASSERT_EQ(shown.size(), now.size()) << step;
        const double share = double(changedPixels(shown, now)) / (double(shown.width()) * shown.height());
        EXPECT_LT(share, 0.01) << step << ": the 3D view on screen shows an old frame";
    }
    QPoint axialPixel(int x, int y, int z)
    {
        const auto w = world(x, y, z);
        return mainwindowtest::framePixelOf(axial()->renderer(), w.data());
    }
    // A Shift click on a voxel centre of the axial slice, as a person
    // places a point there (a length's end, a text, a seed).
    void shiftClickAxial(double x, double y, int z)
    {
        QWidget* widget = window->viewContainer()->renderWidget();
        const QPoint at = axialWidgetPoint(x, y, z);
        // The pointer comes to the point and the views take it in (a tool
        // just started draws its views first) before the button goes down.
        QTest::mouseMove(widget, at);
        settle(200);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), widget->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
            QApplication::sendEvent(widget, &event);
            QTest::qWait(10);
        }
        settle(200);
    }
    // The axial view brought to slice `target` by the wheel over it, one
    // notch a slice, as a person turns it.
    void wheelAxialTo(int target)
    {
        krv::View2D* view = axial();
        ASSERT_TRUE(view);
        QWidget* widget = window->viewContainer()->renderWidget();
        const double dpr = widget->devicePixelRatioF();
        const int* o = view->renderer()->GetOrigin();
        const int* size = view->renderer()->GetSize();
        const QPoint at(int((o[0] + size[0] / 2) / dpr), int(widget->height() - (o[1] + size[1] / 2) / dpr));
        QTest::mouseMove(widget, at);
        // Which way a notch turns the slices is the view's to say.
        int notch = 120;
        for (int turns = 0; view->currentSlice() != target && turns < 2 * N; ++turns) {
            const int before = view->currentSlice();
            QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(),
                              QPoint(0, target > before ? notch : -notch), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &event);
            vorl::test::becomesTrue(std::chrono::milliseconds(1000), [&] { return view->currentSlice() != before; });
            if ((view->currentSlice() - before) * (target - before) < 0)
                notch = -notch;
        }
        ASSERT_EQ(view->currentSlice(), target) << "the wheel turned the axial view to its slice";
    }
    // A left drag with the given keys through voxel centres of the axial
    // slice, as Qt mouse events on the render widget.
    void axialDrag(const std::vector<std::array<double, 2>>& voxels, int z, Qt::KeyboardModifiers keys)
    {
        QWidget* widget = window->viewContainer()->renderWidget();
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), widget->mapToGlobal(at), button, held, keys);
            QApplication::sendEvent(widget, &event);
            QTest::qWait(10);
        };
        send(QEvent::MouseButtonPress, axialWidgetPoint(voxels.front()[0], voxels.front()[1], z), Qt::LeftButton,
             Qt::LeftButton);
        for (std::size_t i = 1; i < voxels.size(); ++i)
            send(QEvent::MouseMove, axialWidgetPoint(voxels[i][0], voxels[i][1], z), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, axialWidgetPoint(voxels.back()[0], voxels.back()[1], z), Qt::LeftButton,
             Qt::NoButton);
        // The pointer leaves for the Apply button, and with it the value and
        // position texts that would lie over the image in a small view.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
    // Starts a tool from its button in the tool panel, opening the button's
    // section by a click on its header first when it is closed; returns the
    // tool's parameter panel. Null, and a failure, when the panel shows no
    // such button.
    ToolWidget* startTool(int id)
    {
        QToolButton* button = nullptr;
        krv::ToolPanel::SectionPanel* section = nullptr;
        for (krv::ToolPanel* tools : window->findChildren<krv::ToolPanel*>())
            if (QToolButton* b = tools->button(id)) {
                button = b;
                for (krv::ToolPanel::SectionPanel* s : tools->sections())
                    if (s->toolButtons().contains(b))
                        section = s;
            }
        EXPECT_TRUE(button) << "the tool panel has no button of tool " << id;
        if (!button)
            return nullptr;
        if (!button->isVisible() && section) {
            clickWidget(section->header(), QPoint(10, section->header()->height() / 2));
            EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return button->isVisible(); }))
                << "the section of tool " << id << " opened";
        }
        click(button);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return window->tools()->activeTool() != nullptr; }));
        ToolWidget* panel = nullptr;
        for (ToolWidget* w : window->findChildren<ToolWidget*>())
            if (w->isVisible())
                panel = w;
        return panel;
    }
    // Closes the active tool as a person does: a click on its checked
    // button in the tool panel.
    void closeTool()
    {
        if (!window->tools()->activeTool())
            return;  // Apply closed it
        QToolButton* button = nullptr;
        for (krv::ToolPanel* tools : window->findChildren<krv::ToolPanel*>())
            for (int id : tools->toolIds())
                if (QToolButton* b = tools->button(id); b && b->isChecked())
                    button = b;
        ASSERT_TRUE(button) << "no tool button is down";
        click(button);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return window->tools()->activeTool() == nullptr; }, 20000))
            << "the tool closed";
    }
    template <class T>
    T* activeTool()
    {
        return dynamic_cast<T*>(window->tools()->activeTool().get());
    }
    // The panel's Apply: the common button row's, or a panel's own button
    // of that text.
    static QAbstractButton* applyButtonOf(ToolWidget* panel)
    {
        if (panel->applyButton() && panel->applyButton()->isVisible())
            return panel->applyButton();
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Apply"))
                return b;
        ADD_FAILURE() << "the tool's panel shows no Apply button";
        return nullptr;
    }
    // Waits until the views have drawn what the last step made them draw:
    // for `quietMs` (at most `limitMs`) no frame rendered or swapped to the
    // screen and no 3D volume being made. Nothing is rendered here; a view
    // that does not redraw stays as it was.
    void settle(int quietMs = 400, int limitMs = 20000)
    {
        ASSERT_TRUE(window->viewContainer()->renderWidget()->frameWindow());
        mainwindowtest::settleViews(window->viewContainer(), quietMs, limitMs);
    }
    // Clicks Apply; a structure's creation dialog is accepted as it opens.
    void apply(ToolWidget* panel, bool asksForAName)
    {
        ASSERT_TRUE(panel);
        vorl::test::ModalAnswer answers(20000);
        if (asksForAName)
            answers.click(QDialogButtonBox::Ok);
        click(applyButtonOf(panel));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == (asksForAName ? 1 : 0); }));
        EXPECT_TRUE(idle());
    }
    // A threshold mask of the voxels in [lower, upper], made with the
    // threshold tool's panel and applied under its offered name.
    void thresholdMask(double lower, double upper)
    {
        ToolWidget* panel = startTool(29);
        ASSERT_TRUE(activeTool<ThresholdTool>() && panel);
        typeRange(panel, lower, upper);
        apply(panel, true);
        closeTool();
    }
    // Opens the Segmentations (1) or 3D Models (2) panel, shown once the
    // case holds such a structure, by a click on its header when its list
    // and buttons are closed.
    void openStructurePanel(int category)
    {
        MainWindowForm* f = window->form();
        QWidget* head = category == 1 ? static_cast<QWidget*>(f->structureControlsHeadPanel)
                                      : static_cast<QWidget*>(f->meshControlsHeadPanel);
        QWidget* list = window->treeWrapper()->viewForCategory(category);
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return head->isVisible(); }))
            << "the panel of category " << category << " shows";
        // A panel may still be opening by itself for the structure just
        // made: a click then would close it again.
        if (vorl::test::becomesTrue(std::chrono::milliseconds(1500), [&] { return list->isVisible(); }))
            return;
        clickWidget(head, QPoint(20, head->height() / 2));
        EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return list->isVisible(); }))
            << "the panel of category " << category << " opened";
    }
    // A click on the structure's name in its tree (1 masks, 2 meshes), the
    // tree scrolled to it first as a person would.
    void select(int category, kernel::CRSegmentedStructure* s)
    {
        TreeWidgetWrapper* trees = window->treeWrapper();
        const QModelIndex row = trees->structureIndexMap(category).value(s);
        ASSERT_TRUE(row.isValid());
        TreeWidgetView* view = trees->viewForCategory(category);
        ASSERT_TRUE(view);
        openStructurePanel(category);
        const QModelIndex name = row.siblingAtColumn(1);
        view->scrollTo(name);
        const QRect cell = view->visualRect(name);
        ASSERT_FALSE(cell.isEmpty()) << "the structure's row is not shown";
        const auto chosen = [&] {
            const QList<kernel::CRSegmentedStructure*> selected = trees->selectedStructures(category);
            return selected.size() == 1 && selected.first() == s;
        };
        if (chosen())
            return;  // shown selected already: a click would start renaming it
        // Left of the name's middle: the row, not the text an edit would start on.
        clickWidget(view->viewport(), QPoint(cell.left() + std::min(12, cell.width() / 2), cell.center().y()));
        EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), chosen)) << "the structure selected";
    }
    // Chooses an entry of an export button's menu; the folder question is
    // answered with `target`. Returns the summary line.
    QString exportTo(QToolButton* button, StructureExporter* exporter, const char* entry, const QString& target)
    {
        StructureExportDialogs dialogs;
        dialogs.chooseFolder = [target](QWidget*, const QString&, const QString&) { return target; };
        dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
        exporter->setDialogs(dialogs);
        QSignalSpy summary(exporter, &StructureExporter::showSummary);
        if (!button || !chooseFromMenu(button, button->rect().center(), QLatin1String(entry)))
            return QString();
        if (!mainwindowtest::waitFor([&] { return !summary.isEmpty(); }, 120000))
            return QString();
        idle();
        return summary.first().first().toString();
    }
    // Save Project As ... from the Project menu, the file question answered
    // with `path`; Save Project when the project is that file already.
    bool save(const QString& path)
    {
        QSignalSpy ended(window->project(), &MainWindowProject::saveEnded);
        QStringList asked;
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([&asked, path](const KRV_FileDialog::Request& request) {
                asked << request.caption;
                return QStringList{path};
            });
        const bool again = projectFile == path;
        const bool chosen = chooseFromMenuBar(*window, projectMenuText("Project"),
                                              projectMenuText(again ? "Save Project" : "Save Project As ..."));
        KRV_FileDialog::setBackend(previous);
        if (!chosen)
            return false;
        EXPECT_EQ(asked.size(), again ? 0 : 1);
        projectFile = path;
        // A save refused before it starts (no room, say) ends nothing.
        if (ended.isEmpty() && !window->project()->saveRunning())
            return false;
        return mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000) && ended.first().first().toBool();
    }
    // Save Project by its key, Ctrl+S, on the window: over the project's
    // own file with no question, or, where the program asks for the file
    // (a project folder is saved as a new file), the question answered with
    // `answer`.
    bool saveByKey(const QString& answer = QString())
    {
        QSignalSpy ended(window->project(), &MainWindowProject::saveEnded);
        QStringList asked;
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([&asked, answer](const KRV_FileDialog::Request& request) {
                asked << request.caption;
                return answer.isEmpty() ? QStringList() : QStringList{answer};
            });
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000)) << "the window has the keys";
        // Through the window system's key path, where shortcuts are found.
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        KRV_FileDialog::setBackend(previous);
        EXPECT_EQ(asked.size(), answer.isEmpty() ? 0 : 1) << "the file questions";
        if (ended.isEmpty() && !window->project()->saveRunning()) {
            ADD_FAILURE() << "Ctrl+S started no save";
            return false;
        }
        return mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000) && ended.first().first().toBool();
    }
    QString projectFile;
};

// Two label files imported as the Segmentations panel's Import does, each
// label asked for and accepted: "first" with a ball of radius 22 at x 60 and
// one apart, "second" with a ball of radius 20 at x 92 (overlapping the
// first) and one apart. The four masks in import order, empty when the
// import did not end.
inline QList<kernel::CRSegmentedStructure*> importLabelFiles(Road& r)
{
    vorl::test::ModalAnswer answers(20000);
    for (int i = 0; i < 4; ++i)
        answers.click(QDialogButtonBox::Ok);
    r.window->importMasks(QStringList{writeLabels(r.dir, "first", {{60, 80, 80, 22}, {128, 80, 80, 12}}),
                                      writeLabels(r.dir, "second", {{92, 80, 80, 20}, {20, 80, 80, 8}})});
    if (!r.idle())
        return {};
    return structures(*r.window, 1);
}

}  // namespace road
