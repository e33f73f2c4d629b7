// Mask picture stacks reopened by an independent reader, Pillow: each slice
// file holds the mask's voxels (0 black, 1 white) on the current dataset's
// grid at full size, or the mask's own box without it.
#include "export/MaskExporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>
#include <vector>

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "support/DisplayRequirement.h"
#include "support/HeldDataset.h"

namespace {

// Per file: its format, size, whether all bands agree, and the first band's
// bytes in hex, row by row from the top.
const char* const pillowScript = R"(
import sys
from PIL import Image
for path in sys.argv[1:]:
    with Image.open(path) as im:
        im.load()
        bands = [b.tobytes() for b in im.split()]
        same = all(b == bands[0] for b in bands)
        print(path, im.format, im.width, im.height, 'grey' if same else 'colour', bands[0].hex(), sep='\t')
)";

// True only when the interpreter starts and the import succeeds. QProcess::execute gives the exit
// code, or a negative number when python3 cannot be started or crashes, so a machine without
// Python also counts as lacking Pillow.
bool havePillow()
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import PIL.Image")}) ==
           0;
}

// One output line of the script after parsing. The pixels are the first band alone, so they stand
// for the whole picture only where grey is true.
struct PillowView {
    QString format;
    int width = 0, height = 0;
    bool grey = false;
    QByteArray pixels;
};

// Opens all the files in one Python run and keys the results by the path exactly as it was passed
// in. A file Pillow cannot read ends the script with an exception: the exit code check fails, and
// that file and those after it are missing from the map.
std::map<QString, PillowView> readWithPillow(const QStringList& files)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(pillowScript)} + files);
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::map<QString, PillowView> views;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // The script prints six values joined by tabs. A line with another number of fields is
        // reported and dropped, so the indexing below stays in range.
        const QStringList f = line.split('\t');
        if (f.size() != 6) {
            ADD_FAILURE() << line.toStdString();
            continue;
        }
        // Two hex digits make one byte: a 7 by 6 picture arrives as 84 digits and becomes 42
        // bytes.
        views[f[0]] = {f[1], f[2].toInt(), f[3].toInt(), f[4] == QLatin1String("grey"), QByteArray::fromHex(f[5].toLatin1())};
    }
    return views;
}

// Hands the exporter a prepared list, whatever arguments it asks with. The pointers are not owned,
// so the structure and the manager must outlive the exports.
class Structures : public StructureExportSource {
public:
    QList<kernel::InformationTreeNode*> collectExportStructures(int, QStringList*) override { return structures; }
    KRV_ResourceManager* exportResourceManager() override { return resources; }
    QList<kernel::InformationTreeNode*> structures;
    KRV_ResourceManager* resources = nullptr;
};

// "<stem>_<z>.<suffix>", z zero-padded to the digits of the slice count.
QString sliceFile(const QString& folder, const char* suffix, std::size_t z, std::size_t count)
{
    // A count of 4 gives one digit and Core_0.png; a count of 10 would give two and Core_00.png.
    const int digits = QString::number(count).size();
    return QDir(folder).filePath(QStringLiteral("Core_%1.%2").arg(z, digits, 10, QLatin1Char('0')).arg(QLatin1String(suffix)));
}

// The three full sizes differ, so swapped axes already fail the width and height checks. Placed at
// 2, 3, 1, the mask ends before 5, 5, 3, which leaves background on both sides along every axis.
constexpr std::size_t fullX = 7, fullY = 6, fullZ = 4;
constexpr std::size_t maskX = 3, maskY = 2, maskZ = 2;
// Where the mask's first voxel lies in the dataset's grid.
constexpr std::size_t atX = 2, atY = 3, atZ = 1;

// An irregular pattern, so that a flipped, shifted or transposed slice shows.
unsigned char maskVoxel(std::size_t x, std::size_t y, std::size_t z)
{
    // Slice 0 has the rows 1 1 0 and 0 0 1, slice 1 has 0 0 1 and 0 0 0. The first voxel is set by
    // the extra condition, as the formula gives 0 there.
    return (x * 5 + y * 3 + z * 7) % 4 == 1 || (x == 0 && y == 0 && z == 0) ? 1 : 0;
}

TEST(MaskPictureStacks, PillowReadsTheMaskVoxelsOfEverySlice)
{
    VORL_NEEDS(havePillow(), "Python's PIL is missing");
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);

    // The dataset's grid: origin and spacing that a paste ignoring them gets wrong.
    vorl::test::HeldDataset reference(vorl::test::volume<short>(fullX, fullY, fullZ));
    reference->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(10.0, -4.0, 2.0, 0.0),
                                                            vorl::WorldCoordinates(0.5, 2.0, 1.0, 1.0));
    auto* box = vorl::test::volume<unsigned char>(maskX, maskY, maskZ);
    vorl::test::HeldDataset held(box);
    // x runs fastest, then y, then z. The last voxel (2,1,1) lands at (1 * 2 + 1) * 3 + 2 = 11,
    // the end of the 12 voxels.
    for (std::size_t z = 0; z < maskZ; ++z)
        for (std::size_t y = 0; y < maskY; ++y)
            for (std::size_t x = 0; x < maskX; ++x)
                box->blocks.front().voxels[(z * maskY + y) * maskX + x] = maskVoxel(x, y, z);
    // The mask keeps the dataset's spacing and starts at (11, 2, 3) in world coordinates, which is
    // grid position (2, 3, 1) of the dataset.
    box->worldEmbedding = vorl::DatasetWorldEmbedding(
        vorl::WorldCoordinates(10.0 + atX * 0.5, -4.0 + atY * 2.0, 2.0 + atZ * 1.0, 0.0),
        vorl::WorldCoordinates(0.5, 2.0, 1.0, 1.0));
    auto* mask = new KRV_ResourceMask(dir.filePath(QStringLiteral("core.mhd")), box);
    resources.addResource(mask);

    kernel::CRSegmentedStructure core("Core");
    kernel::getName(&core)->setValue("Core");
    kernel::getOriginalDataType(&core)->setValue("Mask");
    auto* entry = new kernel::CRSegmentationMask();
    entry->createDefaultChildren(true);
    // The entry names the mask by its resource id, not by pointer; the manager holding that
    // resource reaches the exporter through Structures.
    kernel::getDbId(entry)->setValue(mask->id());
    kernel::getMaskList(&core)->getEntries()->addChild(entry);
    Structures source;
    source.structures << &core;
    source.resources = &resources;

    QString lastFolder;
    MaskExporter exporter(nullptr, &tasks, &lastFolder);
    exporter.setSource(&source);
    exporter.setDataset(reference.get());
    exporter.setOriginalDatasetSize({{fullX, fullY, fullZ}});
    exporter.emptyMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };

    struct Stack {
        void (MaskExporter::*slot)();
        const char* suffix;
        const char* pillowFormat;
        bool lossless;
    };
    const Stack stacks[] = {{&MaskExporter::exportPNGStack, "png", "PNG", true},
                            {&MaskExporter::exportTIFStack, "tif", "TIFF", true},
                            {&MaskExporter::exportBMPStack, "bmp", "BMP", true},
                            {&MaskExporter::exportJPGStack, "jpg", "JPEG", false}};
    // The written volume: the dataset's size, or the mask's own box.
    struct Size {
        bool full;
        std::size_t x, y, z;
    };
    for (const Size size : {Size{true, fullX, fullY, fullZ}, Size{false, maskX, maskY, maskZ}}) {
        QSettings().setValue(QStringLiteral("export/full_size_segmentation_export"), size.full);
        // Each pass needs its own folder, because both use the same names: 4 and 2 slices alike
        // give one digit.
        const QString folder = dir.filePath(size.full ? QStringLiteral("full") : QStringLiteral("box"));
        ASSERT_TRUE(QDir().mkpath(folder));
        StructureExportDialogs dialogs;
        // The lambda refers to this pass's folder, so the dialogs are set anew in each pass.
        dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) { return folder; };
        dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
        exporter.setDialogs(dialogs);

        QStringList files;
        for (const Stack& stack : stacks) {
            // The spies must exist before the slot runs, since done may be emitted before it
            // returns. The check below accepts both cases; waiting alone would miss a signal that
            // had already come.
            QSignalSpy done(&exporter, &StructureExporter::done);
            QSignalSpy summary(&exporter, &StructureExporter::showSummary);
            (exporter.*stack.slot)();
            ASSERT_TRUE(done.size() == 1 || done.wait(60000)) << stack.suffix;
            ASSERT_FALSE(summary.isEmpty());
            // The count is not one of slices: it stays 1 although a full-size stack has four.
            EXPECT_EQ(summary.last().at(0).toString(), QStringLiteral("1 files saved")) << stack.suffix;
            for (std::size_t z = 0; z < size.z; ++z)
                files << sliceFile(folder, stack.suffix, z, size.z);
        }
        const std::map<QString, PillowView> views = readWithPillow(files);
        ASSERT_EQ(views.size(), std::size_t(files.size())) << "every slice file opens";
        int index = 0;
        for (const Stack& stack : stacks) {
            // The index is not reset between stacks and so follows the order in which files was
            // filled: at full size, index 5 is slice 1 of the TIFF stack.
            for (std::size_t z = 0; z < size.z; ++z, ++index) {
                SCOPED_TRACE(files[index].toStdString());
                const auto found = views.find(files[index]);
                ASSERT_NE(found, views.end());
                const PillowView& view = found->second;
                EXPECT_EQ(view.format, QLatin1String(stack.pillowFormat));
                ASSERT_EQ(view.width, int(size.x));
                ASSERT_EQ(view.height, int(size.y));
                // One byte per pixel is required, 42 at full size and 6 for the box.
                ASSERT_EQ(view.pixels.size(), int(size.x * size.y));
                if (stack.lossless) {
                    EXPECT_TRUE(view.grey);
                }
                int wrong = 0;
                for (std::size_t y = 0; y < size.y; ++y) {
                    for (std::size_t x = 0; x < size.x; ++x) {
                        // At full size the mask lies at its place in the grid, background elsewhere.
                        const bool inside = !size.full || (x >= atX && x < atX + maskX && y >= atY &&
                                                           y < atY + maskY && z >= atZ && z < atZ + maskZ);
                        // Coordinates are shifted only inside the mask, so the unsigned
                        // subtraction cannot wrap. At full size, pixel (2,3) of slice 1 shows mask
                        // voxel (0,0,0), and slice 0 is all background.
                        const unsigned char voxel =
                            inside ? (size.full ? maskVoxel(x - atX, y - atY, z - atZ) : maskVoxel(x, y, z)) : 0;
                        // Without the cast, white could read as -1 where char is signed.
                        const int grey = static_cast<unsigned char>(view.pixels[int(y * size.x + x)]);
                        // JPEG blurs edges: there the mask is the grey value's half.
                        const bool same = stack.lossless ? grey == (voxel ? 255 : 0) : (grey >= 128) == (voxel != 0);
                        // Only the first three wrong pixels of a slice are reported, to keep a
                        // wholly wrong picture from flooding the log.
                        if (!same && ++wrong <= 3)
                            ADD_FAILURE() << "voxel " << x << "," << y << "," << z << " is " << int(voxel)
                                          << ", the picture has " << grey;
                    }
                }
            }
        }
    }
    // The setting is stored outside this test, so it is removed to keep the last pass's value from
    // reaching later exports.
    QSettings().remove(QStringLiteral("export/full_size_segmentation_export"));
}

}  // namespace
