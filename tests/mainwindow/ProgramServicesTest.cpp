#include "mainwindow/ProgramServices.h"

#include "resources/ResourceServices.h"
#include "support/HostileMetaImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>

// Before a MetaImage loads, the window reads its header to see whether the
// volume fits in memory; that read goes through the same header check as
// the importer, so what overran or stalled MetaIO is refused at once, with
// the importer's message.
TEST(ProgramServices, MemoryCheckBeforeALoadRefusesHeadersThatHurtMetaIoQuickly)
{
    wireProgramServices();
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("d.raw"), std::string(8, '\x01'));
    const QString header = QString::fromStdString(dir.file("x.mhd"));
    for (const vorl::test::HostileMetaImageCase& c : vorl::test::hostileMetaImageHeaders()) {
        vorl::test::writeFile(header.toStdString(), c.header);
        const auto start = std::chrono::steady_clock::now();
        const vorl::ReadResult read = krv::resourceServices().readMetaImageFile(header, nullptr);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << c.what;
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_FALSE(read.message.empty()) << c.what;
    }
    // A sound header that claims more than any machine holds is refused by
    // the window's own check.
    vorl::test::writeFile(header.toStdString(), "NDims = 3\nDimSize = 100000 100000 100000\n"
                                                "ElementType = MET_DOUBLE\nElementDataFile = d.raw\n");
    const vorl::ReadResult huge = krv::resourceServices().readMetaImageFile(header, nullptr);
    EXPECT_FALSE(huge.ok);
    EXPECT_NE(huge.message.find("more memory than this computer has"), std::string::npos) << huge.message;
}
