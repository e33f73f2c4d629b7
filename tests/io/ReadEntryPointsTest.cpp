// The file-reading entry points of the importers give one result: ok with
// the dataset, or not ok with a text the caller can show.
#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dataset/ReadResult.h"
#include "dataset/TImageDataset.h"
#include "io/MetaHeaderImport.h"
#include "io/VgImporter.h"
#include "io/VtiImporter.h"
#include "support/TestSupport.h"

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

TEST(ReadEntryPoints, BadFilesFailWithAText)
{
    vorl::test::TempDir dir;
    // The header describes 2 * 2 * 2 voxels of 8 bits, so h.raw must hold 8 bytes.
    const std::string vgi = "size = 2 2 2\ndatatype = unsigned integer\nbitsperelement = 8\n"
                            "Name = h.raw\nresolution = 1 1 1\nunit = mm\n";
    vorl::test::writeFile(dir.file("h.vgi"), vgi);
    vorl::test::writeFile(dir.file("h.raw"), std::string(8, '\x03'));
    vorl::test::writeFile(dir.file("short.vgi"), vgi);  // names h.raw too
    // The XML stops inside a tag, so the parser itself has to fail.
    vorl::test::writeFile(dir.file("bad.vti"), "<VTKFile type='ImageData'><ImageData");
    const std::string mhd = "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\n"
                            "ElementDataFile = m.raw\n";
    vorl::test::writeFile(dir.file("m.mhd"), mhd);
    vorl::test::writeFile(dir.file("m.raw"), std::string(8, '\x05'));
    std::string cut = mhd;
    cut.replace(cut.find("2 2 2"), 5, "4 4 4");  // 64 voxels in 8 bytes
    vorl::test::writeFile(dir.file("cut.mhd"), cut);

    struct Case {
        const char* what;
        // The reads are stored as callables and run in the loop below, in table order. That order
        // matters, because the second case changes a file the first one reads.
        std::function<vorl::ReadResult()> read;
        const char* text;  // start of the failure text; null: reads
    };
    const Case cases[] = {
        {"vgi", [&] { return krv::VgImporter().read(q(dir.file("h.vgi")), QString(), nullptr); }, nullptr},
        {"vgi without its data",
         [&] {
             // h.raw is cut to 7 bytes only when this case runs, after the case that needs all 8.
             // short.vgi names the same file, so its read now finds too little data.
             vorl::test::writeFile(dir.file("h.raw"), std::string(7, '\x03'));
             return krv::VgImporter().read(q(dir.file("short.vgi")), QString(), nullptr);
         },
         "Dataset data file is not defined"},
        {"vgi missing", [&] { return krv::VgImporter().read(q(dir.file("none.vgi")), QString(), nullptr); }, ""},
        {"vti broken", [&] { return krv::VtiImporter().read(q(dir.file("bad.vti")), QString(), nullptr); },
         "VTI reader: "},
        {"mhd", [&] { return importMetaImage(q(dir.file("m.mhd")), nullptr); }, nullptr},
        {"mhd missing", [&] { return importMetaImage(q(dir.file("none.mhd")), nullptr); }, "Cannot open file"},
        {"mhd data too short", [&] { return importMetaImage(q(dir.file("cut.mhd")), nullptr); },
         "Unknown error while reading"},
        {"mhd null streams", [&] { return importMetaImageStreams(nullptr, nullptr, "s.raw", nullptr); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vorl::ReadResult r = c.read();
        // A null text marks a case that must succeed, while an empty text stands for a failure
        // whose wording is left open.
        if (!c.text) {
            EXPECT_TRUE(r.ok) << r.message;
            EXPECT_TRUE(r.dataset);
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.dataset);
        // This check is what gives the cases with an empty text their meaning, since every message
        // starts with an empty string.
        EXPECT_FALSE(r.message.empty());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.message.rfind(c.text, 0), 0u) << r.message;
    }
}

// An importer that throws: the exception stops at the entry point.
struct ThrowingImporter : krv::DatasetImporter {
    // Selects which exception import throws: bad_alloc when true, otherwise a runtime_error with a
    // known text.
    bool outOfMemory = false;
    // Every path throws, so neither a dataset nor a code is ever handed back and read has just the
    // exception to work with.
    vorl::ImageDatasetPtr import(const QString&, const QString&, unsigned&, vorl::Progress*) override
    {
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("broken file");
    }
};

TEST(ReadEntryPoints, ExceptionsBecomeFailureTexts)
{
    ThrowingImporter importer;
    vorl::ReadResult r = importer.read("x", QString(), nullptr);
    EXPECT_FALSE(r.ok);
    // For an ordinary exception the message is its what() text, unchanged.
    EXPECT_EQ(r.message, "broken file");
    importer.outOfMemory = true;
    // The same importer is used again, so the earlier failure must not colour this result.
    r = importer.read("x", QString(), nullptr);
    EXPECT_FALSE(r.ok);
    // The what() text of bad_alloc depends on the standard library, so running out of memory is
    // expected to give one fixed text instead.
    EXPECT_EQ(r.message, vorl::outOfMemoryText());
}

}  // namespace
