/*
 * Checks the list of SHA-1 digests computed for a resource file and the files that belong to it,
 * along with the name check and header reader behind it. The tests write small files into a
 * temporary folder and compare the results with digests taken directly from the same bytes. The
 * order of the list matters: the named file comes first, its companion second. A missing data file
 * shortens the list, while a refused or unreadable header empties it.
 */
#include "ProjectTestSupport.h"

#include "project/ProjectSeams.h"
#include "project/ResourceFileHashes.h"
#include "support/HostileMetaImage.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>

using kernel::resourceFileHashes;

namespace {

QString sha1(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QByteArray header(const QByteArray& dataFile)
{
    // Three dimensions of 2 with two-byte values make 2 * 2 * 2 * 2 = 16 bytes, the size of the
    // raw data used with this header below.
    return "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_SHORT\nElementDataFile = " + dataFile +
           "\n";
}

}  // namespace

TEST(ResourceFileHashesTest, DigestsOfFileAndCompanions)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const QByteArray raw(16, '\x07');
    const QByteArray tif = "II*\0tif";
    struct File {
        const char* name;
        QByteArray bytes;
    };
    const File files[] = {
        {"a.mhd", header("a.raw")}, {"a.raw", raw},          {"b.mhd", header("b.raw")}, {"c.mhd", "no header"},
        {"x.dcm", "DICM"},          {"x.tif", tif},           {"y.dcm", "DICM2"},         {"A.MHD", header("a.raw")},
        {"self.mhd", header("self.mhd")}, {"p.mhd", header("q.mhd")}, {"q.mhd", header("p.mhd")},
        {"out.mhd", header("../secret.raw")}, {"local.mhd", header("LOCAL")},
    };
    for (const File& f : files)
        ASSERT_TRUE(projecttest::writeFile(d + "/" + f.name, f.bytes));
    // This lies beside the temporary folder, not in it. It has to exist, so that the empty list
    // for out.mhd shows a refusal and not just a missing file.
    ASSERT_TRUE(projecttest::writeFile(d + "/../secret.raw", "secret"));

    struct Case {
        QString name;
        QString folder;
        QStringList expected;
    };
    // Self-reference, the p and q cycle and the outside path lose even the header's digest, unlike
    // b.mhd, whose data file is merely absent. x.dcm gains a second digest from x.tif of the same
    // base name; y.dcm has no such partner.
    const Case cases[] = {
        {"a.mhd", d, {sha1(header("a.raw")), sha1(raw)}},
        {"b.mhd", d, {sha1(header("b.raw"))}},                      // data file missing
        {"c.mhd", d, {}},                                           // header unreadable
        {"x.dcm", d, {sha1("DICM"), sha1(tif)}},
        {"y.dcm", d, {sha1("DICM2")}},
        {"A.MHD", d, {sha1(header("a.raw"))}},                      // suffixes are case-sensitive
        {d + "/a.mhd", "/nonexistent", {sha1(header("a.raw")), sha1(raw)}},  // absolute names stay where they are
        {"missing.raw", d, {}},
        {"self.mhd", d, {}},                                        // names itself
        {"p.mhd", d, {}},                                           // cycle
        {"out.mhd", d, {}},                                         // data file outside the folder
        {"local.mhd", d, {sha1(header("LOCAL"))}},
        {".", d, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resourceFileHashes(c.name, c.folder), c.expected) << c.name.toStdString();
    // QTemporaryDir deletes only its own folder, so the file beside it is removed by hand.
    QFile::remove(d + "/../secret.raw");
}

TEST(ResourceFileHashesTest, StreamsFilesLargerThanOneChunk)
{
    QTemporaryDir dir;
    // 24593 bytes: three full blocks of 8192 and a tail of 17, so a lost or padded last piece
    // would change the digest.
    QByteArray bytes(8192 * 3 + 17, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31);
    ASSERT_TRUE(projecttest::writeFile(dir.filePath("big.vtp"), bytes));
    EXPECT_EQ(kernel::fileSha1(dir.filePath("big.vtp")), sha1(bytes));
}

TEST(ResourceFileHashesTest, BareNameCheck)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link("/etc/hostname", dir.filePath("link.raw")));
    // The target is never created, so this link leads nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath("gone.raw"), dir.filePath("dangling.raw")));
    ASSERT_TRUE(projecttest::writeFile(dir.filePath("real.raw"), "voxels"));
    ASSERT_TRUE(QFile::link(dir.filePath("real.raw"), dir.filePath("inside.raw")));
    struct Case {
        const char* name;
        bool bare;
    };
    // a.raw does not exist here and still passes, so the check judges the name and what it leads
    // to, not presence. Links pass only when they end at a file inside the folder, as inside.raw
    // does. Backslashes and drive prefixes are refused on every platform.
    const Case cases[] = {{"a.raw", true}, {"", false}, {".", false}, {"..", false}, {"../a.raw", false},
                          {"/etc/passwd", false}, {"sub", false}, {"a\\b.raw", false}, {"link.raw", false},
                          {"dangling.raw", false}, {"real.raw", true}, {"inside.raw", true}, {"C:x.raw", false}};
    for (const Case& c : cases)
        EXPECT_EQ(kernel::seams::checkBareRegularFileName(dir.path(), c.name), c.bare) << c.name;
}

TEST(ResourceFileHashesTest, FifosFoldersAndHostileHeadersNeitherBlockNorCrash)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so code
    // that opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/fifo.raw").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/fifo.mhd").constData(), 0600), 0);
    ASSERT_TRUE(QDir(d).mkdir("folder.vti"));
    QByteArray manyValues = "NDims = 10000\nDimSize =";
    for (int i = 0; i < 10000; ++i)
        manyValues += " 1";
    const QByteArray tail = "\nElementType = MET_SHORT\nElementDataFile = a.raw\n";
    // Present so that the headers naming it cannot come out empty for want of a data file.
    ASSERT_TRUE(projecttest::writeFile(d + "/a.raw", "voxels"));
    ASSERT_TRUE(projecttest::writeFile(d + "/many.mhd", manyValues + tail));
    ASSERT_TRUE(projecttest::writeFile(d + "/key.mhd", "NDims = 3\n" + QByteArray(300, 'K') + " = 1" + tail));
    // Two billion dimensions are declared but only two spacing values follow, so the count cannot
    // be trusted for sizing or looping.
    ASSERT_TRUE(projecttest::writeFile(d + "/huge.mhd", "NDims = 2000000000\nElementSpacing = 1 1" + tail));
    ASSERT_TRUE(projecttest::writeFile(d + "/names-fifo.mhd", header("fifo.raw")));
    for (const char* name : {"fifo.raw", "fifo.mhd", "folder.vti", "many.mhd", "key.mhd", "huge.mhd"})
        EXPECT_EQ(resourceFileHashes(name, d), QStringList()) << name;
    // A header naming a FIFO is unreadable as a whole; the FIFO is never opened.
    EXPECT_EQ(resourceFileHashes("names-fifo.mhd", d), QStringList());
    // The reader is also called directly, since it must refuse a FIFO itself and not rely on its
    // caller.
    QString dataFile;
    EXPECT_FALSE(kernel::seams::readMetaImageHeader(d + "/fifo.mhd", dataFile));
}

// The project's hash check reads MetaImage headers too: what overran or
// stalled MetaIO gives an empty list, at once.
TEST(ResourceFileHashesTest, HeadersThatHurtMetaIoGiveNoHashesQuickly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(projecttest::writeFile(dir.path() + "/d.raw", "voxels"));
    for (const vorl::test::HostileMetaImageCase& c : vorl::test::hostileMetaImageHeaders()) {
        // Opening for writing truncates, so h.mhd holds only the current header, with no tail from
        // a longer one before it.
        ASSERT_TRUE(projecttest::writeFile(dir.path() + "/h.mhd", QByteArray::fromStdString(c.header)));
        // The one-second limit covers both calls below. A steady clock keeps changes of the system
        // time out of the measurement.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(resourceFileHashes("h.mhd", dir.path()), QStringList()) << c.what;
        QString dataFile;
        EXPECT_FALSE(kernel::seams::readMetaImageHeader(dir.path() + "/h.mhd", dataFile)) << c.what;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << c.what;
    }
}
