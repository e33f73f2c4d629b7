// What a new user opens is shown whole and in the middle of each view: a
// single small MR slice in the slice views, and a mesh imported after the
// volume in the 3D view; the texts in the corners of the slice views keep
// clear of the patient orientation letters at their edges.

#include "RoadNewUserFixture.h"

#include "support/DicomFixtures.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <vtkTextMapper.h>

using namespace road;
namespace fx = vorl::test::dicom;

namespace {

// The box of a frame's pixels that stand out from its corner's colour.
QRect drawnBox(const QImage& frame, int threshold = 60)
{
    const QRgb background = frame.pixel(1, 1);
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (colourDistance(frame.pixel(x, y), background) > threshold)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Where the world box's eight corners land in the renderer's frame.
QRect projectedBox(vtkRenderer* renderer, const double b[6])
{
    QRect box;
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {b[c & 1], b[2 + ((c >> 1) & 1)], b[4 + ((c >> 2) & 1)]};
        box |= QRect(mainwindowtest::framePixelOf(renderer, p), QSize(1, 1));
    }
    return box;
}

// The box lies whole inside the frame, its middle within a tenth of the
// frame's size from the frame's middle.
void expectWholeAndCentred(const QRect& box, const QSize& frame, const std::string& what)
{
    EXPECT_TRUE(QRect(QPoint(0, 0), frame).contains(box))
        << what << ": " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " in "
        << frame.width() << "x" << frame.height();
    EXPECT_LE(std::abs(box.center().x() - frame.width() / 2), frame.width() / 10) << what << " centred across";
    EXPECT_LE(std::abs(box.center().y() - frame.height() / 2), frame.height() / 10) << what << " centred down";
}

// A single 64 x 64 MR slice of 3.6 mm pixels, 5 mm thick, somewhere in the
// scanner's space, as a scanner writes it: a bright disc on a mid grey
// field, with the patient's and the study's texts.
QString writeSlice(const QDir& dir)
{
    fx::DicomImageFixture spec;
    spec.rows = spec.columns = 64;
    spec.sopClass = fx::MrImageStorage;
    spec.position[0] = -112, spec.position[1] = -86, spec.position[2] = 40;
    spec.pixelSpacing[0] = spec.pixelSpacing[1] = 3.6;
    spec.sliceThickness = 5;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            spec.values.push_back((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) < 20 * 20 ? 900 : 300);
    std::unique_ptr<DcmFileFormat> file = fx::buildImage(spec);
    DcmDataset* d = file->getDataset();
    d->putAndInsertString(DCM_PatientBirthDate, "19610412");
    d->putAndInsertString(DCM_PatientSex, "M");
    d->putAndInsertString(DCM_InstitutionName, "Northfield General Hospital");
    d->putAndInsertString(DCM_ReferringPhysicianName, "Whitcombe^Eleanor");
    d->putAndInsertString(DCM_StudyDescription, "MR KNEE LEFT WITHOUT CONTRAST");
    const QString path = dir.filePath("mr.dcm");
    EXPECT_EQ(fx::saveFile(*file, path.toStdString()), "");
    return path;
}

// The road's window in the program's own layout: the 3D view large, the
// three slice views small beside it.
void programLayout(Road& r)
{
    click(r.window->findChild<QToolButton*>(QStringLiteral("viewSplit3DLargeThreeSmall")));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return r.window->viewStateControl()->viewportLayout().mode == SplitLarge3D; }));
}

// The slice opened with Project > Open in the program's own layout.
void openSlice(Road& r)
{
    ASSERT_NO_FATAL_FAILURE(programLayout(r));
    ASSERT_TRUE(r.open(writeSlice(r.dir)));
}

// The view showing the slice face on (its slice axis z).
krv::View2D* faceOn(MainWindow& w)
{
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        if (w.viewContainer()->view(v)->sliceAxis() == 2)
            return w.viewContainer()->view(v);
    return nullptr;
}

}  // namespace

TEST(RoadNewUserFitting, ASingleSmallSliceIsShownWholeAndCentredInEachView)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    ASSERT_NO_FATAL_FAILURE(openSlice(r));
    r.settle();
    keepScreen(&w, "f1-slice");
    const double slice[6] = {-112, -112 + 63 * 3.6, -86, -86 + 63 * 3.6, 40, 40};
    krv::View2D* face = faceOn(w);
    ASSERT_TRUE(face);
    const QImage frame = shownFrame(w, face->renderer());
    keep(frame, "f1-slice-face-on");
    const QRect drawn = drawnBox(frame);
    ASSERT_FALSE(drawn.isEmpty()) << "the slice view shows the slice";
    // The field's edge is drawn: the slice is whole, not one corner of it.
    expectWholeAndCentred(drawn.adjusted(-1, -1, 1, 1), frame.size(), "the slice as drawn");
    expectWholeAndCentred(projectedBox(face->renderer(), slice), frame.size(), "the slice's corners");
    EXPECT_GT(drawn.height(), frame.height() / 2) << "the slice fills the view's height, not a speck of it";
    // The other two slice views show it edge on, in their middle, and the 3D
    // view shows it whole in its middle.
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::View2D* view = w.viewContainer()->view(v);
        if (view == face)
            continue;
        const QImage side = shownFrame(w, view->renderer());
        const QRect line = projectedBox(view->renderer(), slice);
        EXPECT_TRUE(QRect(QPoint(0, 0), side.size()).contains(line))
            << "view " << v << ": the slice's edge lies in the view";
        EXPECT_LE(std::abs(line.center().x() - side.width() / 2), side.width() / 10) << "view " << v;
        EXPECT_LE(std::abs(line.center().y() - side.height() / 2), side.height() / 10) << "view " << v;
    }
    expectWholeAndCentred(projectedBox(r.renderer3D(), slice), r.frame3D().size(), "the slice in the 3D view");
}

namespace {

// A closed box of twelve triangles as an STL text file.
QString writeBoxMesh(const QDir& dir, const QString& name, const double b[6])
{
    QString text = QStringLiteral("solid box\n");
    const auto corner = [&](int c) {
        return QString("%1 %2 %3").arg(b[c & 1]).arg(b[2 + ((c >> 1) & 1)]).arg(b[4 + ((c >> 2) & 1)]);
    };
    // The six faces by their corners (bit 0 x, bit 1 y, bit 2 z), outward.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        for (const std::array<int, 3> t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            text += QStringLiteral("facet normal 0 0 0\nouter loop\n");
            for (int c : t)
                text += QStringLiteral("vertex ") + corner(c) + QLatin1Char('\n');
            text += QStringLiteral("endloop\nendfacet\n");
        }
    text += QStringLiteral("endsolid box\n");
    mainwindowtest::writeFile(dir.filePath(name), text.toUtf8());
    return dir.filePath(name);
}

}  // namespace

TEST(RoadNewUserFitting, AMeshBesideTheVolumeIsBroughtIntoTheThreeDView)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    const int n = 48;
    ASSERT_TRUE(r.open(mainwindowtest::writeBallVolume(r.dir, n, 12, 1000, 0)));
    r.settle();
    // A model of the same patient, imported: it reaches from the scanned
    // part far beyond it, out of the 3D view as the volume opened it (the
    // clipping box, around the volume, cuts what lies beyond).
    const double beside[6] = {30, 150, 4, 44, 4, 44};
    const double scene[6] = {0, 150, 0, n - 1.0, 0, n - 1.0};
    ASSERT_TRUE(projectedBox(r.renderer3D(), beside).right() >= r.frame3D().width())
        << "the model starts out of the view";
    {
        vorl::test::ModalAnswer answers(60000);
        answers.click(QDialogButtonBox::Ok);
        w.importMeshes(QStringList{writeBoxMesh(r.dir, "beside.stl", beside)});
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1 && !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(r.idle());
    }
    ASSERT_EQ(structures(w, 2).size(), 1);
    r.settle();
    const QImage frame = r.frame3D();
    keep(frame, "f2-mesh-beside-3d");
    expectWholeAndCentred(projectedBox(r.renderer3D(), scene), frame.size(), "the volume and the model");
    // Its part within the volume's box drawn beside the ball.
    const double middle[3] = {42, 24, 24};
    const QPoint p = mainwindowtest::framePixelOf(r.renderer3D(), middle);
    EXPECT_GT(colourDistance(around(frame, p), around(frame, QPoint(3, p.y()))), 40)
        << "the model is drawn at " << p.x() << "," << p.y();
}

namespace {

// Display boxes (left, bottom, width, height) as drawn in the last frame.
QRect textBox(krv::View2D* view, int corner)
{
    int b[4];
    if (!view->annotations()->cornerAnnotation()->GetTextBox(view->overlayRenderer(), corner, b))
        return QRect();
    return QRect(b[0], b[2], b[1] - b[0], b[3] - b[2]);
}

QRect letterBox(krv::View2D* view, int i)
{
    krv::View2DDicomOrientationActor* letters = view->annotations()->orientationActor();
    if (letters->letter(i).empty() || !letters->letterActor(i)->GetVisibility())
        return QRect();
    int size[2] = {0, 0};
    letters->letterMapper(i)->GetSize(view->overlayRenderer(), size);
    const double* at = letters->letterActor(i)->GetPosition();
    return QRect(int(at[0]), int(at[1]), size[0], size[1]);
}

void expectClear(Road& r, const char* step)
{
    r.settle();
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::View2D* view = r.window->viewContainer()->view(v);
        if (!view->annotations()->isTextVisible())
            continue;
        const int* size = view->overlayRenderer()->GetSize();
        for (int corner = 0; corner < 4; ++corner) {
            const QRect text = textBox(view, corner);
            if (text.isEmpty())
                continue;
            EXPECT_TRUE(QRect(0, 0, size[0], size[1]).contains(text))
                << step << ", view " << v << ": corner " << corner << " lies in its view";
            for (int i = 0; i < 6; ++i) {
                const QRect letter = letterBox(view, i);
                EXPECT_FALSE(!letter.isEmpty() && letter.intersects(text))
                    << step << ", view " << v << " (" << size[0] << "x" << size[1] << "): corner " << corner
                    << " text at " << text.x() << "," << text.y() << " " << text.width() << "x" << text.height()
                    << " covers letter \"" << view->annotations()->orientationActor()->letter(i) << "\" at "
                    << letter.x() << "," << letter.y();
            }
        }
    }
}

}  // namespace

TEST(RoadNewUserFitting, CornerTextsKeepClearOfTheOrientationLetters)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    ASSERT_NO_FATAL_FAILURE(openSlice(r));
    // The pointer over the slice: its value and position lines show too.
    QWidget* widget = w.viewContainer()->renderWidget();
    const auto pointAtSlice = [&] {
        krv::View2D* face = faceOn(w);
        const double middle[3] = {-112 + 31 * 3.6, -86 + 31 * 3.6, 40};
        const QPoint p = mainwindowtest::framePixelOf(face->renderer(), middle);
        const int* o = face->renderer()->GetOrigin();
        const int* size = face->renderer()->GetSize();
        const double dpr = widget->devicePixelRatioF();
        QTest::mouseMove(widget, QPoint(int((o[0] + p.x()) / dpr),
                                        int((widget->height() * dpr - o[1] - size[1] + p.y()) / dpr)));
    };
    pointAtSlice();
    expectClear(r, "1600 x 1000");
    keepScreen(&w, "f3-corner-texts");
    // The window of a 1366 x 768 screen, less the window manager's bars.
    w.resize(1366, 700);
    QTest::qWait(300);
    pointAtSlice();
    expectClear(r, "1366 x 700");
    keepScreen(&w, "f3-corner-texts-small");
}
