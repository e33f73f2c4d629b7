/*
 * Checks the mask, mesh and picture resources: how each holds and clones its data, what its saves
 * put into files and streams, and what remains after a refused or cancelled call. boxMask() and
 * sphere() supply the data for most mask and mesh cases, and results are usually read back through
 * a second resource. The tests named SaveFailures run several writers against the same obstacles
 * and require a reason in the report. Tests that replace the mesh exporter hold a
 * restest::ServicesGuard, because the service table belongs to the whole process.
 */
#include "ResourceTestSupport.h"
#include "support/HostileVtkXml.h"
#include "support/DisplayRequirement.h"
#include "support/WriteFailures.h"

#include "datasetops/DatasetFactory.h"
#include "datasetops/LabelRegions.h"
#include "datasetops/Predicates.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tasks/ThreadProgress.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataReader.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <functional>
#include <limits>
#include <cstring>
#include <sstream>
#include <thread>

using restest::q;
using vorl::test::HeldDataset;
using vorl::test::TempDir;

namespace {

// A uint8 volume of 20 x 16 x 12 with a box of ones at [4,9] x [3,7] x [2,5].
vorl::TImageDataset<unsigned char, 3>* boxMask()
{
    // The caller owns the returned dataset; the tests pass it straight to a HeldDataset.
    auto* d = vorl::test::volume<unsigned char>(20, 16, 12);
    // Voxels are stored with x running fastest, then y in rows of 20, then z in slices of 16 rows.
    // The first one set, at (4, 3, 2), has the index (2 * 16 + 3) * 20 + 4 = 704. The box holds 6
    // * 5 * 4 = 120 ones.
    for (int z = 2; z <= 5; ++z)
        for (int y = 3; y <= 7; ++y)
            for (int x = 4; x <= 9; ++x)
                d->blocks.front().voxels[(z * 16 + y) * 20 + x] = 1;
    // Spacing and origin differ between the axes, so the shift of the origin caused by a crop can
    // be checked per axis.
    d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 2.0, 0.0));
    d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10.0, 20.0, 30.0, 0.0));
    return d;
}

TEST(MaskResource, CropsOnSetAndSavesAtFullSize)
{
    TempDir dir;
    HeldDataset reference(boxMask());
    HeldDataset full(boxMask());
    KRV_ResourceMask uncropped("m", full.get());  // the constructor keeps the size
    EXPECT_EQ(uncropped.dataset()->dimensions()[0], 20u);

    HeldDataset segmentation(boxMask());
    KRV_ResourceMask mask("m", nullptr);
    // Unlike the constructor, setDataset cuts the mask down to the box around its ones. The bounds
    // are inclusive, so 4 to 9, 3 to 7 and 2 to 5 give the sizes 6, 5 and 4.
    mask.setDataset(segmentation.get());
    const std::size_t* d = mask.dataset()->dimensions();
    EXPECT_EQ(std::vector<std::size_t>(d, d + 3), (std::vector<std::size_t>{6, 5, 4}));
    // The origin moves along with the crop: 10 + 4 * 0.5 = 12 in x and 30 + 2 * 2 = 34 in z.
    // Without this the cropped mask would lie in the wrong place over its image.
    EXPECT_DOUBLE_EQ(mask.dataset()->worldEmbedding.getDatasetOrigin()[0], 12.0);
    EXPECT_DOUBLE_EQ(mask.dataset()->worldEmbedding.getDatasetOrigin()[2], 34.0);

    mask.setReferenceDataset(reference.get());
    // The order matters: the clone is made while the reference is set, and then both the mask and
    // the test let go of it. The save below works on the clone alone.
    std::unique_ptr<KRV_Resource> clone(mask.clone());
    mask.setReferenceDataset(nullptr);
    reference.reset(nullptr);  // the clone holds its own reference

    QStringList lines;
    // The options ask for the full size, so the 6 x 5 x 4 crop has to be put back at its offset
    // inside 20 x 16 x 12 voxels of zeros. The result has to equal the uncropped mask voxel for
    // voxel, with the origin back at 10.
    ASSERT_TRUE(clone->save(q(dir.file("full.mhd")), "",
                            {{"fullDatasetMaskSize", "1"}, {"origDatasetSizeX", "20"}, {"origDatasetSizeY", "16"},
                             {"origDatasetSizeZ", "12"}},
                            nullptr, &lines))
        << lines.join('\n').toStdString();
    KRV_ResourceImage back("b", nullptr);
    ASSERT_TRUE(back.load(q(dir.file("full.mhd")), "", nullptr));
    EXPECT_EQ(restest::voxels<unsigned char>(back.dataset()), restest::voxels<unsigned char>(full.get()));
    EXPECT_DOUBLE_EQ(back.dataset()->worldEmbedding.getDatasetOrigin()[0], 10.0);

    // Without the option, and with a tif name, the cropped mask goes to MetaImage.
    ASSERT_TRUE(clone->save(q(dir.file("crop.tif")), "", {{"fullDatasetMaskSize", "0"}}, nullptr, &lines));
    // The word mhd has to be given here, because the suffix .tif does not say that the content is
    // a MetaImage.
    ASSERT_TRUE(back.load(q(dir.file("crop.tif")), "mhd", nullptr));
    EXPECT_EQ(back.dataset()->dimensions()[0], 6u);
    // Sizes that would overflow are refused before they size memory.
    mask.setReferenceDataset(full.get());
    // The first size is 2^63 - 1, and multiplied by 4 * 4 it no longer fits into 64 bits. A
    // wrapped product could look small and pass for a valid size.
    EXPECT_FALSE(mask.save(q(dir.file("huge.mhd")), "",
                           {{"fullDatasetMaskSize", "1"}, {"origDatasetSizeX", "9223372036854775807"},
                            {"origDatasetSizeY", "4"}, {"origDatasetSizeZ", "4"}},
                           nullptr, &lines));
}

// An empty mask (a new one, or one cleared) saved to a file or to the
// streams of a container reads back as a mask without voxels, and without a
// message; the file is one any reader takes, not a volume of no voxels.
TEST(MaskResource, AnEmptyMaskSavesAndReadsBackEmpty)
{
    TempDir dir;
    HeldDataset reference(boxMask());
    for (bool streams : {false, true}) {
        const std::string what = streams ? "streams" : "file";
        // A dataset with a type but without dimensions is what a newly made mask holds before
        // anything is drawn.
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, vorl::TYPE_UINT8);
        HeldDataset empty(created);
        KRV_ResourceMask mask("m", empty.get());
        mask.setReferenceDataset(reference.get());
        ASSERT_TRUE(mask.isEmpty());
        const QString name = q(dir.file(what + ".mhd"));
        QStringList lines;
        std::ostringstream header, data;
        if (streams) {
            ASSERT_TRUE(mask.saveToStream(name, "", &header, &data, nullptr, &lines)) << lines.join('\n').toStdString();
        } else {
            // A project's save task writes a clone.
            std::unique_ptr<KRV_Resource> copy(mask.clone());
            ASSERT_TRUE(copy->save(name, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
            // The two files are copied into the same string streams that the other branch fills,
            // so one set of checks serves both ways of saving.
            header << vorl::test::readFile(dir.file(what + ".mhd"));
            data << vorl::test::readFile(dir.file(what + ".raw"));
        }
        // An empty mask is written as a single voxel of value 0, one byte of data, because a
        // volume of size 0 is refused by the plain image reader, as the next test shows.
        EXPECT_NE(header.str().find("DimSize = 1 1 1"), std::string::npos) << what << "\n" << header.str();
        EXPECT_EQ(data.str(), std::string(1, '\0')) << what;

        // This mask is given no reference dataset, so the origin of 10 checked below can come from
        // nowhere but the saved header.
        KRV_ResourceMask back("b", nullptr);
        std::istringstream headerIn(header.str()), dataIn(data.str());
        ASSERT_TRUE(streams ? back.loadFromStream(name, "", &headerIn, &dataIn, nullptr) : back.load(name, "", nullptr))
            << what << ": " << back.messages.join('\n').toStdString();
        EXPECT_TRUE(back.hasData) << what;
        ASSERT_TRUE(back.dataset()) << what;
        // Reading back may well give one voxel. What makes the mask empty is that none of its
        // voxels is set.
        EXPECT_EQ(ImageDatasetOps::countNonZeroVoxels(back.dataset()), 0u) << what;
        EXPECT_DOUBLE_EQ(back.dataset()->worldEmbedding.getDatasetOrigin()[0], 10.0) << "on the reference's grid";
        EXPECT_TRUE(back.messages.isEmpty()) << what << ": " << back.messages.join('\n').toStdString();
        if (!streams) {
            KRV_ResourceImage image("i", nullptr);
            EXPECT_TRUE(image.load(name, "", nullptr)) << "the plain volume reader takes it too";
        }
    }
}

// The files of size 0 0 0 that earlier saves wrote for an empty mask load as
// an empty mask, from a folder and from a container's streams; a volume
// reader still refuses them, and so does the mask for any other header.
TEST(MaskResource, AnEarlierSavesEmptyMaskFileLoadsAsAnEmptyMask)
{
    TempDir dir;
    // A complete header in which the sizes are the one unusual thing. It names mask4.raw, so the
    // files written below have to use that name.
    const std::string old = "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
                            "CompressedData = False\nTransformMatrix = 1 0 0 0 1 0 0 0 1\nOffset = 0 0 0\n"
                            "CenterOfRotation = 0 0 0\nDistanceUnits = mm\nElementSpacing = 1 1 1\n"
                            "DimSize = 0 0 0\nAnatomicalOrientation = ???\nElementType = MET_UCHAR\n"
                            "ElementDataFile = mask4.raw\n";
    std::string bad = old;
    // The 9 is the length of MET_UCHAR. The second header differs from the first in nothing but
    // the element type, which shows that a size of 0 0 0 alone is not enough to be accepted.
    bad.replace(bad.find("MET_UCHAR"), 9, "MET_OTHER");
    struct Case {
        const char* what;
        std::string header;
        bool loads;
    } cases[] = {{"old empty mask", old, true}, {"unknown element type", bad, false}};
    for (const Case& c : cases) {
        vorl::test::writeFile(dir.file("mask4.mhd"), c.header);
        vorl::test::writeFile(dir.file("mask4.raw"), "");
        const QString name = q(dir.file("mask4.mhd"));
        for (bool streams : {false, true}) {
            KRV_ResourceMask mask("m", nullptr);
            // The data stream stays empty, just as the raw file does, because a volume of no
            // voxels has no bytes.
            std::istringstream header(c.header), data;
            const bool loaded =
                streams ? mask.loadFromStream(name, "", &header, &data, nullptr) : mask.load(name, "", nullptr);
            EXPECT_EQ(loaded, c.loads) << c.what << (streams ? " (streams)" : " (file)");
            EXPECT_EQ(mask.hasData, c.loads) << c.what;
            if (c.loads) {
                ASSERT_TRUE(mask.dataset()) << c.what;
                EXPECT_TRUE(mask.isEmpty()) << c.what;
                EXPECT_TRUE(mask.messages.isEmpty()) << mask.messages.join('\n').toStdString();
            }
        }
    }
    // The file is written again first, since the last case of the loop left the header with the
    // unknown element type in place.
    KRV_ResourceImage image("i", nullptr);
    vorl::test::writeFile(dir.file("mask4.mhd"), old);
    EXPECT_FALSE(image.load(q(dir.file("mask4.mhd")), "", nullptr));
}

TEST(MaskResource, LabelMaps)
{
    // An integer mask with a maximum of 1 is a plain yes or no mask, and from 2 on its values
    // count as labels. A float dataset is not a label map even with a maximum of 5.
    const struct {
        int type;
        int maxValue;
        bool label;
    } cases[] = {{vorl::TYPE_UINT16, 1, false}, {vorl::TYPE_UINT16, 2, true}, {vorl::TYPE_FLOAT, 5, false}};
    for (const auto& c : cases) {
        vorl::ImageDataset* d = nullptr;
        ImageDatasetOps::createDataset(d, c.type);
        ImageDatasetOps::setDimensionsXYZ(d, 4, 1, 1);
        // The range is set directly and the voxels are not filled in, so the answer rests on the
        // type and the stored maximum.
        d->setMinMaxValue(0, c.maxValue);
        KRV_ResourceMask mask("m", d);
        // The mask keeps its own reference, so the one from createDataset can be given back before
        // the checks.
        d->UnRegister();
        EXPECT_EQ(mask.isLabelMap(), c.label) << c.type << " " << c.maxValue;
        if (c.type == vorl::TYPE_FLOAT) {
            // For voxels that cannot be labels the result is an empty list, not a failure.
            EXPECT_TRUE(mask.labelBoundingBoxes(nullptr).empty());
        }
    }
}

// Returns a sphere mesh with or without point normals. The deep copy separates it from the source,
// which is destroyed on return, so a test may change the mesh or compare its time stamp freely.
vtkSmartPointer<vtkPolyData> sphere(bool normals)
{
    vtkNew<vtkSphereSource> source;
    source->SetGenerateNormals(normals);
    source->Update();
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->DeepCopy(source->GetOutput());
    return data;
}

TEST(MeshResource, NormalsFlagsAndClones)
{
    // The normals are completed on the resource's own copy: the caller's
    // mesh keeps its points and gains no arrays.
    const vtkSmartPointer<vtkPolyData> given = sphere(false);
    // The point count and the time stamp are taken before the resource sees the mesh. VTK raises
    // the stamp when an object is modified, so equal stamps show that the caller's object itself
    // was not modified, beyond what the comparison of its arrays can tell.
    const vtkIdType points = given->GetNumberOfPoints();
    const vtkMTimeType stamp = given->GetMTime();
    KRV_ResourceMesh mesh("m.vtp", given);
    EXPECT_TRUE(mesh.polyData()->GetPointData()->GetNormals());
    EXPECT_FALSE(mesh.polyData()->GetCellData()->GetNormals());
    EXPECT_NE(mesh.polyData(), given.GetPointer());
    EXPECT_FALSE(given->GetPointData()->GetNormals());
    EXPECT_EQ(given->GetNumberOfPoints(), points);
    EXPECT_EQ(given->GetMTime(), stamp);
    // A mesh that has its normals is held as it is.
    const vtkSmartPointer<vtkPolyData> withNormals = sphere(true);
    KRV_ResourceMesh held("n.vtp", withNormals);
    // Pointer equality means that no copy is made in this case, so the resource and the caller
    // share one mesh.
    EXPECT_EQ(held.polyData(), withNormals.GetPointer());
    EXPECT_TRUE(mesh.hasData);
    const QStringList before = mesh.messages;
    const QStringList some{"x"};
    // A list of messages is passed along on purpose: setting the same object again has to ignore
    // it too.
    mesh.setPolyData(mesh.polyData(), &some);  // the same object: nothing at all
    EXPECT_EQ(mesh.messages, before);
    // Data handed over by a caller does not count as loaded; that flag belongs to reading from a
    // file or stream.
    EXPECT_FALSE(mesh.loaded);

    KRV_ResourceMesh empty("e.vtp", nullptr);
    EXPECT_FALSE(empty.hasData);
    // Cloning a resource without a mesh gives one that does have data, namely an empty mesh, so
    // code working on the clone has to ask isEmpty() and not just hasData.
    std::unique_ptr<KRV_Resource> clone(empty.clone());
    EXPECT_TRUE(clone->hasData);
    EXPECT_TRUE(clone->isEmpty());
    EXPECT_FALSE(mesh.hasColors());
    // A ply name falls back to vtp, which is why saving b.ply without a format word produces XML
    // in the next test. Suffixes are matched without regard to case.
    EXPECT_EQ(KRV_ResourceMesh::meshFormatForFile("x.ply"), "vtp");
    EXPECT_EQ(KRV_ResourceMesh::meshFormatForFile("x.STEP"), "step");
}

TEST(MeshResource, SavesThroughVtkAndStreams)
{
    restest::ServicesGuard guard;
    TempDir dir;
    KRV_ResourceMesh mesh("m.vtp", sphere(true));
    // firstBytes is the signature expected at the start of the file. An empty one compares zero
    // characters and so checks nothing, which leaves the size check for the STL file.
    const struct {
        const char* name;
        const char* format;
        const char* firstBytes;
    } cases[] = {{"a.vtp", "", "<?xml"}, {"a.stl", "", ""}, {"a.iv", "", "#Inventor"}, {"b.ply", "", "<?xml"}};
    for (const auto& c : cases) {
        QStringList lines;
        ASSERT_TRUE(mesh.save(q(dir.file(c.name)), c.format, {}, nullptr, &lines)) << lines.join('\n').toStdString();
        const std::string bytes = vorl::test::readFile(dir.file(c.name));
        EXPECT_GT(bytes.size(), 100u) << c.name;
        EXPECT_EQ(bytes.substr(0, std::strlen(c.firstBytes)), c.firstBytes) << c.name;
        EXPECT_EQ(lines, QStringList({"Successfully saved " + q(dir.file(c.name))}));
    }
    QStringList lines;
    EXPECT_FALSE(mesh.save(q(dir.file("a.xyz")), "xyz", {}, nullptr, &lines));
    EXPECT_EQ(lines.last(), "Unsupported file format \"xyz\"");

    // An exporter that reports success but writes nothing is caught, and the
    // file there before stays as it was.
    vorl::test::writeFile(dir.file("v.wrl"), "old");
    // The replaced exporter claims success without creating a file, so the save has to look for
    // the output itself and cannot rely on the returned value.
    krv::resourceServices().exportMesh = [](const QString&, vtkPolyData*, const QString&, const KRV_SaveOptions&,
                                            ThreadProgress*, QString*) { return true; };
    lines.clear();
    EXPECT_FALSE(mesh.save(q(dir.file("v.wrl")), "wrl", {{"r", "1"}}, nullptr, &lines));
    EXPECT_EQ(lines.first(), "Failed to save " + q(dir.file("v.wrl")));
    EXPECT_FALSE(lines.join('\n').contains("Successfully")) << lines.join('\n').toStdString();
    EXPECT_EQ(vorl::test::readFile(dir.file("v.wrl")), "old");

    std::stringstream stream;
    lines.clear();
    // One stream is enough for a mesh, so the second pointer is null. The same object is then read
    // from its start by the load below.
    ASSERT_TRUE(mesh.saveToStream("entry.vtp", "", &stream, nullptr, nullptr, &lines));
    KRV_ResourceMesh back("entry.vtp", nullptr);
    ASSERT_TRUE(back.loadFromStream("entry.vtp", "", &stream, nullptr, nullptr));
    EXPECT_EQ(back.polyData()->GetNumberOfPoints(), mesh.polyData()->GetNumberOfPoints());
    EXPECT_TRUE(back.loaded);
    // The XML breaks off inside a tag, so parsing fails and the resource must end up without data
    // but with a message.
    std::stringstream garbage("<VTKFile type=\"PolyData\"><broken");
    KRV_ResourceMesh bad("b.vtp", nullptr);
    EXPECT_FALSE(bad.loadFromStream("b.vtp", "", &garbage, nullptr, nullptr));
    EXPECT_FALSE(bad.hasData);
    EXPECT_FALSE(bad.messages.isEmpty());
    KRV_ResourceMesh stl("s.stl", nullptr);
    std::stringstream any("x");
    // STL can be saved to a file but not read from a stream. The attempt still sets loaded, as it
    // ended with an error and not with a cancel.
    EXPECT_FALSE(stl.loadFromStream("s.stl", "", &any, nullptr, nullptr));
    EXPECT_TRUE(stl.loaded);
    EXPECT_EQ(stl.messages.last(),
              "KRV_ResourceMesh: Unknown file extension \"stl\", don't know how to load from stream");
}

// A cancelled save places nothing and says so, whichever writer it takes.
TEST(MeshResource, ACancelledSaveReportsFailureAndKeepsTheOldFile)
{
    restest::ServicesGuard guard;
    TempDir dir;
    // One mesh brings its normals and the other has them added by the resource, so STL is tried
    // with both.
    KRV_ResourceMesh withNormals("m.vtp", sphere(true));
    KRV_ResourceMesh plain("p.vtp", sphere(false));
    const struct {
        const char* name;
        KRV_ResourceMesh* mesh;
    } cases[] = {{"a.vtp", &withNormals}, {"a.stl", &withNormals}, {"b.stl", &plain}, {"a.iv", &withNormals}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each target exists beforehand with known content. The four names are distinct, so the
        // folder must hold exactly these four files at the end.
        vorl::test::writeFile(dir.file(c.name), "old");
        ThreadProgress cancelled;
        cancelled.cancel();
        QStringList lines;
        EXPECT_FALSE(c.mesh->save(q(dir.file(c.name)), "", {}, &cancelled, &lines));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), "Failed to save " + q(dir.file(c.name)));
        // The first line names the file and the last one gives the reason, which tells a cancelled
        // save apart from one that failed.
        EXPECT_EQ(lines.last(), "The save of " + q(dir.file(c.name)) + " was cancelled");
        EXPECT_EQ(vorl::test::readFile(dir.file(c.name)), "old");
    }
    EXPECT_EQ(QDir(q(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 4);  // no siblings left behind
}

TEST(MeshResource, InventorWriterKeepsTheProcessLocale)
{
    TempDir dir;
    KRV_ResourceMesh mesh("m.iv", sphere(true));
    // The name is copied into a string, because the buffer that setlocale returns may be
    // overwritten by a later call.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool ok = false;
    // The save runs in a second thread, as setlocale acts on the whole process and a change made
    // there would be visible here. The join comes before ok is read, so the flag needs no lock.
    std::thread worker([&] { ok = mesh.save(q(dir.file("m.iv")), "", {}, nullptr, nullptr); });
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

TEST(PictureResources, LoadSaveStreamsAndTheSizeLimit)
{
    TempDir dir;
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::red);
    KRV_ResourcePicture picture("p.png", image);
    EXPECT_EQ(picture.sizeEstimate(), 0u);
    QStringList lines;
    ASSERT_TRUE(picture.save(q(dir.file("p.png")), "", {}, nullptr, &lines));
    KRV_ResourceThumbnail loaded(q(dir.file("p.png")), QImage());
    // No load came before: reload takes the path from the name given to the constructor.
    ASSERT_TRUE(loaded.reload(nullptr));
    EXPECT_EQ(loaded.sizeEstimate(), 4001u);
    EXPECT_EQ(loaded.sourceFileName(), q(dir.file("p.png")));

    // A clone of a picture is a thumbnail, in its type id as well as in its type word, so code
    // that depends on the type must not expect a clone to keep it.
    std::unique_ptr<KRV_Resource> clone(picture.clone());
    EXPECT_EQ(clone->typeId(), KrvResourceType::Thumbnail);
    EXPECT_EQ(clone->typeWord(), "thumb");

    // Suffixes are matched without regard to case, and both an unsupported suffix and a name
    // without a dot fall back to PNG.
    const struct {
        const char* name;
        const char* format;
    } formats[] = {{"a.jpeg", "JPG"}, {"a.TIFF", "TIF"}, {"a.gif", "PNG"}, {"noDot", "PNG"}};
    for (const auto& f : formats)
        EXPECT_EQ(KRV_ResourceThumbnail::imageFormatForFile(f.name), f.format);

    std::stringstream stream;
    ASSERT_TRUE(picture.saveToStream("e.jpg", "", &stream, nullptr, nullptr, &lines));
    KRV_ResourceTexture texture("e.jpg", QImage());
    ASSERT_TRUE(texture.loadFromStream("e.jpg", "", &stream, nullptr, nullptr));
    EXPECT_EQ(texture.image().size(), QSize(100, 100));
    std::stringstream failed;
    // With the bad bit set, writes to the stream fail, so the encoder has nowhere to put its
    // output and the save must notice it.
    failed.setstate(std::ios::badbit);
    lines.clear();
    EXPECT_FALSE(picture.saveToStream("f.png", "", &failed, nullptr, nullptr, &lines));
    EXPECT_EQ(lines, QStringList({"Failed to save f.png"}));

    KRV_ResourceThumbnail none("t.png", QImage());
    EXPECT_TRUE(none.isEmpty());
    lines.clear();
    // An empty image is refused with a message of its own, which names the kind of resource,
    // before anything is encoded.
    EXPECT_FALSE(none.save("t.png", "", {}, nullptr, &lines));
    EXPECT_EQ(lines, QStringList({"Cannot save 'thumb' to t.png: no data"}));

    // A picture that declares more pixels than allowed is never decoded.
    const qint64 limit = KRV_ResourceThumbnail::maxPixels();
    // The picture has 100 * 100 = 10,000 pixels and the limit is set to 9,900, so it is too large
    // by a single row. Stream and file are both tried, since either could bring in such a picture.
    KRV_ResourceThumbnail::setMaxPixels(100 * 99);
    std::stringstream again;
    picture.saveToStream("big.png", "", &again, nullptr, nullptr, nullptr);
    KRV_ResourceThumbnail big("big.png", QImage());
    EXPECT_FALSE(big.loadFromStream("big.png", "", &again, nullptr, nullptr));
    EXPECT_FALSE(big.load(q(dir.file("p.png")), "", nullptr));
    EXPECT_TRUE(big.loaded);
    // The limit is static and shared by all pictures in the process, so it has to be put back or
    // later tests would run under the small one.
    KRV_ResourceThumbnail::setMaxPixels(limit);
}

}  // namespace

TEST(MeshResource, DamagedStreamEntriesAreRefusedBeforeVtkReadsThem)
{
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases()) {
        // The shared list also holds one valid piece, which would load and so has no place in a
        // test of refusals.
        if (std::string(c.what) == "a sound piece")
            continue;
        std::stringstream stream(c.text);
        KRV_ResourceMesh mesh("e.vtp", nullptr);
        EXPECT_FALSE(mesh.loadFromStream("e.vtp", "", &stream, nullptr, nullptr)) << c.what;
        EXPECT_FALSE(mesh.hasData) << c.what;
        ASSERT_FALSE(mesh.messages.isEmpty()) << c.what;
        // The fixed start of the message shows that the mesh check refused the text; the reason
        // behind it differs from case to case.
        EXPECT_TRUE(mesh.messages.last().startsWith("Cannot read the mesh e.vtp: ")) << c.what;
    }
}

TEST(MeshResource, ACellNamingAMissingPointIsRefused)
{
    // The document is well formed and its arrays have matching lengths: three indices, and an
    // offset of 3 that closes one triangle. There is a single point, so index 0 is the one valid
    // index, and the 5 would make later code read outside the point array.
    std::stringstream stream(
        "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
        "<PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\"><Points>"
        "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0</DataArray></Points><Polys>"
        "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 5 0</DataArray>"
        "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">3</DataArray></Polys>"
        "</Piece></PolyData></VTKFile>\n");
    KRV_ResourceMesh mesh("e.vtp", nullptr);
    EXPECT_FALSE(mesh.loadFromStream("e.vtp", "", &stream, nullptr, nullptr));
    EXPECT_FALSE(mesh.hasData);
    EXPECT_FALSE(mesh.messages.isEmpty());
}

// Targets that cannot take a file: each save says it failed and why, never
// that it succeeded, whichever writer it takes.
TEST(SaveFailures, ASaveThatCannotWriteSaysWhyAndNeverThatItSucceeded)
{
    restest::ServicesGuard guard;
    TempDir dir;
    KRV_ResourceMesh withNormals("m.vtp", sphere(true));
    KRV_ResourceMesh plain("p.vtp", sphere(false));
    HeldDataset box(boxMask());
    KRV_ResourceMask mask("m.mhd", box.get());
    // Pairs a suffix with a save call, so that meshes with different normals and a mask can go
    // through the same loop.
    struct Saver {
        const char* suffix;
        std::function<bool(const QString&, QStringList&)> save;
    };
    const Saver savers[] = {
        {".vtp", [&](const QString& f, QStringList& l) { return withNormals.save(f, "", {}, nullptr, &l); }},
        {".stl", [&](const QString& f, QStringList& l) { return withNormals.save(f, "", {}, nullptr, &l); }},
        {".stl", [&](const QString& f, QStringList& l) { return plain.save(f, "", {}, nullptr, &l); }},
        {".iv", [&](const QString& f, QStringList& l) { return withNormals.save(f, "", {}, nullptr, &l); }},
        {".vti", [&](const QString& f, QStringList& l) { return mask.save(f, "vti", {}, nullptr, &l); }},
        {".mhd", [&](const QString& f, QStringList& l) { return mask.save(f, "mhd", {}, nullptr, &l); }},
    };
    // This folder is used for the permission case alone and has to stay empty until the last check
    // of the test.
    const std::string locked = dir.file("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    const struct {
        const char* what;
        // The function creates the obstacle at the path and returns that path, so the obstacle is
        // in place before the save is called.
        std::function<QString(const char* suffix)> target;  // makes the trap
        const char* reason;
    } traps[] = {
        {"a folder", [&](const char* s) {
             // The result of mkdir is ignored, because two savers share the suffix .stl and the
             // second finds the folder already there.
             const std::string p = dir.file(std::string("d") + s);
             ::mkdir(p.c_str(), 0755);
             return q(p);
         }, "is a folder"},
        {"a FIFO", [&](const char* s) {
             // As with the folder, a second call for .stl finds the FIFO already in place. Nobody
             // reads from it, so a writer that opened it in the ordinary way would wait forever.
             const std::string p = dir.file(std::string("f") + s);
             ::mkfifo(p.c_str(), 0644);
             return q(p);
         }, "not a regular file"},
        {"a missing folder", [&](const char* s) { return q(dir.file(std::string("missing/m") + s)); },
         "No such file or directory"},
    };
    // Checks one report and also returns the verdict, because the read-only case below has to hand
    // a result back to runWithWriteFailure. The test for an empty list comes before first(), which
    // must not be called on one.
    auto failsWithReason = [](bool saved, const QStringList& lines, const QString& file, const char* reason) {
        const QString all = lines.join('\n');
        EXPECT_FALSE(saved) << all.toStdString();
        EXPECT_FALSE(all.contains("Successfully")) << all.toStdString();
        EXPECT_TRUE(!lines.isEmpty() && lines.first() == "Failed to save " + file) << all.toStdString();
        EXPECT_TRUE(all.contains(reason)) << all.toStdString();
        return !saved && !all.contains("Successfully") && all.contains(reason);
    };
    for (const Saver& saver : savers) {
        SCOPED_TRACE(saver.suffix);
        for (const auto& trap : traps) {
            SCOPED_TRACE(trap.what);
            const QString file = trap.target(saver.suffix);
            QStringList lines;
            // The return value is not needed here, as the expectations inside the helper record a
            // failure directly.
            failsWithReason(saver.save(file, lines), lines, file, trap.reason);
        }
        const QString file = q(locked + "/m" + saver.suffix);
        const auto outcome = vorl::test::runWithWriteFailure(vorl::test::WriteFailure::Unprivileged, locked, [&] {
            QStringList lines;
            return failsWithReason(saver.save(file, lines), lines, file, "Permission denied");
        });
        // Away from the CI machines an outcome that is neither passed nor failed is tolerated, so
        // the case need not run everywhere. On CI it has to pass.
        EXPECT_NE(outcome, vorl::test::ChildOutcome::Failed) << "read-only folder";
        if (vorl::test::onCi())
            EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
    }
    // No temporary file stays behind.
    EXPECT_TRUE(QDir(q(dir.path())).entryList({"*.vorltmp"}, QDir::Files | QDir::Hidden).isEmpty());
    // Without NoDotAndDotDot the entries for the folder itself and its parent would be listed, and
    // the result would never be empty.
    EXPECT_TRUE(QDir(q(locked)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A point at NaN or infinity has no place in any mesh file: every format
// refuses the mesh and names the reason, and no file is made.
TEST(SaveFailures, AMeshWithAPointAtNoFinitePositionIsRefusedInEveryFormat)
{
    restest::ServicesGuard guard;
    // Raised by the replaced exporter, so the check after the loops can tell whether a bad mesh
    // ever got that far.
    bool exporterCalled = false;
    krv::resourceServices().exportMesh = [&](const QString&, vtkPolyData*, const QString&, const KRV_SaveOptions&,
                                             ThreadProgress*, QString*) { return exporterCalled = true; };
    TempDir dir;
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        vtkSmartPointer<vtkPolyData> mesh = sphere(false);
        // A single coordinate of one point is spoiled and the rest stays finite, so a check that
        // sampled a few points or looked at x alone would miss it.
        mesh->GetPoints()->SetPoint(3, 1.0, bad, 2.0);
        KRV_ResourceMesh resource("m.vtp", mesh);
        for (const char* format : {"vtp", "stl", "iv", "obj", "ply", "wrl", "step", "igs"}) {
            SCOPED_TRACE(format);
            // Each format gets its own name and none of the files exists beforehand, so finding
            // one afterwards means that the refused save created it.
            const QString file = q(dir.file(std::string("m.") + format));
            QStringList lines;
            EXPECT_FALSE(resource.save(file, format, {}, nullptr, &lines));
            EXPECT_TRUE(lines.join('\n').contains("not a finite number")) << lines.join('\n').toStdString();
            EXPECT_FALSE(QFile::exists(file));
        }
    }
    // The mesh has to be refused before it is handed over, so formats written by the exporter are
    // covered by the same check as those written here through VTK.
    EXPECT_FALSE(exporterCalled);
}
