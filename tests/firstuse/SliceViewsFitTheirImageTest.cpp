// The slice views at their first show after an image opens: the image lies
// whole and centred in each of them, be it tall, small or a single slice.
// Read from the screen as drawn. The image fills the view up to a pixel's
// margin, so the corner texts lie over its corners.
#include "FirstUseFrames.h"

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

// A MetaImage of bright voxels (1000) of the given size and spacing.
QString writeBlock(const QDir& dir, const QString& name, int nx, int ny, int nz, double sx, double sy, double sz)
{
    std::vector<short> voxels(std::size_t(nx) * ny * nz, 1000);
    voxels[0] = 0;  // a range for the automatic window
    mainwindowtest::writeFile(dir.filePath(name + ".raw"),
                              QByteArray(reinterpret_cast<const char*>(voxels.data()), int(voxels.size() * 2)));
    mainwindowtest::writeFile(dir.filePath(name + ".mhd"),
                              QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %2 %3\n"
                                      "ElementSpacing = %4 %5 %6\nOffset = 0 0 0\nElementType = MET_SHORT\n"
                                      "ElementByteOrderMSB = False\nElementDataFile = %7.raw\n")
                                  .arg(nx)
                                  .arg(ny)
                                  .arg(nz)
                                  .arg(sx)
                                  .arg(sy)
                                  .arg(sz)
                                  .arg(name)
                                  .toUtf8());
    return dir.filePath(name + ".mhd");
}

// The box of the rows and columns that are mostly of the image's grey: the
// image, without the texts' stray pixels of that grey around it.
QRect boxOf(const QImage& frame, QRgb grey)
{
    std::vector<int> columns(frame.width()), rows(frame.height());
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (colourDistance(frame.pixel(x, y), grey) < 12)
                ++columns[x], ++rows[y];
    const int most = std::max(*std::max_element(columns.begin(), columns.end()),
                              *std::max_element(rows.begin(), rows.end()));
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < frame.width(); ++x)
        if (columns[x] * 2 > *std::max_element(columns.begin(), columns.end())) {
            left = left < 0 ? x : left;
            right = x;
        }
    for (int y = 0; y < frame.height(); ++y)
        if (rows[y] * 2 > *std::max_element(rows.begin(), rows.end())) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    if (most == 0 || left < 0 || top < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

struct Case {
    const char* name;
    int nx, ny, nz;
    double sx, sy, sz;
};

}  // namespace

TEST(SliceViewsFitTheirImage, TallSmallAndSingleSliceImagesLieWholeAndCentred)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    const Case cases[] = {
        {"tall", 64, 64, 400, 0.7, 0.7, 0.7},
        {"small", 6, 6, 6, 1, 1, 1},
        {"single", 120, 90, 1, 0.5, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Road r;
        const QString file = writeBlock(r.dir, c.name, c.nx, c.ny, c.nz, c.sx, c.sy, c.sz);
        ASSERT_TRUE(r.open(file, MainWindow::OpenProject | MainWindow::OpenImage));
        r.window->windowLevelMenu()->setProfile(0);
        r.settle();
        keep(screenOf(*r.window), (std::string("firstuse-fit-") + c.name).c_str());
        for (int perspective = 0; perspective < 3; ++perspective) {
            krv::View2D* view = mainwindowtest::viewShowing(r.window->viewContainer(), perspective);
            ASSERT_TRUE(view);
            // A single slice has no extent across x and y; its axial view alone shows it.
            if (c.nz == 1 && perspective != 0)
                continue;
            const QImage frame = shownFrame(*r.window, view->renderer());
            const double centre[3] = {c.nx * c.sx / 2 - c.sx / 2, c.ny * c.sy / 2 - c.sy / 2, c.nz * c.sz / 2 - c.sz / 2};
            const QRgb grey = around(frame, mainwindowtest::framePixelOf(view->renderer(), centre));
            const QRect box = boxOf(frame, grey);
            SCOPED_TRACE(perspective);
            keep(frame, (std::string("firstuse-fit-") + c.name + "-" + std::to_string(perspective)).c_str());
            ASSERT_FALSE(box.isEmpty()) << "the image is not shown";
            // Whole: the drawn image has the shape of its extent, which a
            // cut at the view's edge would change.
            const double extent[3] = {c.nx * c.sx, c.ny * c.sy, c.nz * c.sz};
            const int across[3][2] = {{0, 1}, {1, 2}, {0, 2}};  // screen x and y of each perspective
            const double shape = extent[across[perspective][0]] / extent[across[perspective][1]];
            EXPECT_NEAR(double(box.width()) / box.height(), shape, 0.04 * shape + 2.0 / box.height())
                << "the image is cut at the view's edge";
            EXPECT_NEAR(box.center().x(), frame.rect().center().x(), 0.05 * frame.width()) << "not centred";
            EXPECT_NEAR(box.center().y(), frame.rect().center().y(), 0.05 * frame.height()) << "not centred";
            EXPECT_GT(box.width() * box.height(), frame.width() * frame.height() / 20) << "drawn too small";
        }
    }
}
