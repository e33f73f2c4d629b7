/*
 * Writes DICOM files that are hard to load: damaged or image-less ones, and stacks in which
 * several files share a slice position. All but the random bytes start from a copy of one 8 x 8
 * signed image that is altered for each file. Failures are recorded as test expectations and not
 * thrown. The plan comes first, and if it cannot be written the function returns with all paths
 * empty.
 */
#include "BadDicomFiles.h"

#include "support/DicomFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <memory>
#include <random>

namespace mainwindowtest {

namespace {

namespace fx = vorl::test::dicom;

QDir folder(const QDir& dir, const QString& name)
{
    dir.mkpath(name);
    return QDir(dir.filePath(name));
}

// Writes one plane at each position, `perPosition` times; returns the path
// `pick` chose, or an empty text after a failed write.
template <class Vary>
QString writeStack(const QDir& dir, const fx::DicomImageFixture& base, int positions, int perPosition,
                   const char* pattern, Vary vary, int pickPosition, int pickCopy)
{
    QString picked;
    for (int z = 0; z < positions; ++z)
        for (int k = 1; k <= perPosition; ++k) {
            // Each file starts from a fresh copy of the base, so what vary sets for one file does
            // not carry over to the next.
            fx::DicomImageFixture spec = base;
            vary(spec, z, k);
            // Positions count from 0 and copies from 1, in the names as in the pick arguments:
            // position 0, copy 2 of the echoes is "e0-2.dcm".
            const QString path = dir.filePath(QString(pattern).arg(z).arg(k));
            const std::string failure = fx::writeImage(spec, path.toStdString());
            EXPECT_EQ(failure, "");
            // EXPECT_EQ does not stop the function, so the return is needed to leave the stack at
            // the first failed write.
            if (!failure.empty())
                return QString();
            if (z == pickPosition && k == pickCopy)
                picked = path;
        }
    return picked;
}

}  // namespace

BadDicomFiles writeBadDicomFiles(const QDir& dir)
{
    BadDicomFiles files;
    fx::DicomImageFixture ct;
    ct.rows = ct.columns = 8;
    ct.isSigned = true;
    ct.pixelSpacing[0] = ct.pixelSpacing[1] = 1.0;

    const QString plan = folder(dir, "plan").filePath("plan.dcm");
    {
        fx::DicomImageFixture spec = ct;
        spec.sopClass = fx::RtPlanStorage;
        std::unique_ptr<DcmFileFormat> file = fx::buildImage(spec);
        // The fixture builds a complete image, so the pixel data has to be taken out again to
        // leave a plan without any.
        file->getDataset()->findAndDeleteElement(DCM_PixelData);
        const std::string failure = fx::saveFile(*file, plan.toStdString());
        EXPECT_EQ(failure, "");
        if (!failure.empty())
            return files;
    }
    files.noMeta = folder(dir, "nometa").filePath("nometa.dcm");
    // EWM_dataset writes the dataset alone, so nothing in the file names its transfer syntax,
    // which is implicit little endian here.
    EXPECT_TRUE(fx::buildImage(ct)
                    ->saveFile(files.noMeta.toStdString().c_str(), EXS_LittleEndianImplicit, EET_ExplicitLength,
                               EGL_recalcGL, EPD_noChange, 0, 0, EWM_dataset)
                    .good());
    files.truncated = folder(dir, "truncated").filePath("truncated.dcm");
    EXPECT_EQ(fx::writeImage(ct, files.truncated.toStdString()), "");
    {
        QFile f(files.truncated);
        // Shortened after a complete write, so the lengths declared inside the file still count
        // the 60 missing bytes.
        EXPECT_TRUE(f.resize(f.size() - 60));
    }
    files.random = folder(dir, "random").filePath("random.dcm");
    {
        std::mt19937 rng(7411);
        QByteArray bytes(8192, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(rng());
        // The file object closes at the end of this block, which puts the bytes on disk before
        // anything opens the file.
        QFile f(files.random);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    files.secondEcho = writeStack(
        folder(dir, "echoes"), ct, 3, 2, "e%1-%2.dcm",
        [](fx::DicomImageFixture& spec, int z, int echo) {
            spec.position[2] = 3.0 * z;
            spec.echoNumber = echo;
            // Interleaves the echoes: positions 0, 1 and 2 get the numbers 1 and 2, 3 and 4, 5 and
            // 6, so sorting by instance number alone mixes both echoes.
            spec.instanceNumber = 2 * z + echo;
            spec.values.assign(spec.sampleCount(), 100 * echo + z);
        },
        0, 2);
    // Told apart by their temporal position only.
    files.firstPhase = writeStack(
        folder(dir, "phases"), ct, 4, 2, "p%1-%2.dcm",
        [](fx::DicomImageFixture& spec, int z, int phase) {
            spec.position[2] = 2.0 * z;
            spec.temporalPosition = phase;
            spec.instanceNumber = 2 * z + phase;
            // Phase 1 holds the values 10 to 13 and phase 2 holds 20 to 23, so a pixel tells which
            // phase and slice was loaded.
            spec.values.assign(spec.sampleCount(), 10 * phase + z);
        },
        2, 1);
    // The unnamed last parameter is the copy number: both files at a position get the same
    // position and values, and the instance number stays that of the base.
    files.copy = writeStack(
        folder(dir, "copies"), ct, 3, 2, "c%1-%2.dcm",
        [](fx::DicomImageFixture& spec, int z, int) {
            spec.position[2] = 1.5 * z;
            spec.values.assign(spec.sampleCount(), z);
        },
        2, 2);
    files.plan = plan;
    return files;
}

}  // namespace mainwindowtest
