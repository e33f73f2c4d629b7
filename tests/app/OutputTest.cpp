// The program's console output: the Qt message handler, the debug-output
// stream buffer and the hardware check's lines.
#include "app/CWinOutDebugStringWrapperStreamBuffer.h"
#include "app/HardwareCheck.h"
#include "app/HardwareInfo.h"
#include "app/ProgramMessageHandler.h"

#include <QString>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace {

// Runs fn with the process's standard error going to a file; returns what it wrote.
template <typename Fn>
std::string captureStderr(Fn fn)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    // Text buffered before the switch must still go to the real standard error, not into the
    // captured result.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, because dup2 closes what descriptor 2
    // stood for.
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    fn();
    // Must come before descriptor 2 is restored: text still in the buffer would otherwise miss the
    // file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file, so after the writes the position
    // is at the end.
    file.seek(0);
    return file.readAll().toStdString();
}

}  // namespace

TEST(ProgramMessageHandler, WritesPrefixedLinesAndDropsKnownNoise)
{
    const QMessageLogContext context;
    const std::string text = captureStderr([&] {
        // The percent signs must come out unchanged, which shows that the message is not used as a
        // format string.
        programMessageHandler(QtWarningMsg, context, QStringLiteral("disk is 100% full %s"));
        // This message leaves no line at all: the expected text goes straight from the first
        // warning to the debug line.
        programMessageHandler(QtWarningMsg, context, QStringLiteral("x QString::arg: Argument missing: 1, 2"));
        programMessageHandler(QtDebugMsg, context, QStringLiteral("d"));
        programMessageHandler(QtCriticalMsg, context, QStringLiteral("c"));
        programMessageHandler(QtInfoMsg, context, QStringLiteral("i"));
    });
    EXPECT_EQ(text, "Warning:  disk is 100% full %s\nDebug:  d\nCritical:  c\nInfo:  i\n");
}

TEST(DebugOutputStreamBuffer, HandsOverOneStringPerFlush)
{
    std::vector<std::string> received;
    {
        // The inner scope ends the buffer's life before the check. An ostream does not flush when
        // destroyed, so "tail" arrives only through the buffer's own destructor.
        krvutil::CWinOutDebugStringWrapperStreamBuffer buffer(
            [&received](const std::string& text) { received.push_back(text); });
        std::ostream stream(&buffer);
        stream << "abc" << std::endl;
        // A flush with nothing pending still hands over a string, the empty one in the expected
        // list.
        stream << std::flush;
        stream << "tail";
    }
    const std::vector<std::string> expected{"abc\n", "", "tail"};
    EXPECT_EQ(received, expected);
}

TEST(HardwareCheck, CodeAndLinesPerMeasure)
{
    struct Case {
        HardwareMeasures measures;
        int code;
        const char* errors;
    };
    // The limits are inclusive: 400 MB of GPU memory passes and 399 fails. Zero counts as a failed
    // detection, and -1 for the GPU as an unknown vendor. The code is 0 when all is well,
    // otherwise the product of one factor per failed measure: GPU 2 and height 11 give 22, the
    // four others together 1155, all five 2 x 1155 = 2310. Too low and not detected share the same
    // factor.
    const Case cases[] = {
        {{512, 8000, 4000, 1920, 1080}, 0, ""},
        {{400, 2000, 1000, 1024, 768}, 0, ""},
        {{399, 8000, 4000, 1920, 1080}, 2, "Not enough GPU-memory!\n"},
        {{0, 8000, 4000, 1920, 1080}, 2, "Error while detecting GPU-memory!\n"},
        {{-1, 8000, 4000, 1920, 1080}, 2, "Error while detecting GPU-vendor!\n"},
        {{100, 8000, 4000, 1920, 700}, 22, "Not enough GPU-memory!\nResolution (height) is too low!\n"},
        {{1, 1, 1, 1, 1}, 2310,
         "Not enough GPU-memory!\nNot enough system-memory!\nNot enough free system-memory!\n"
         "Resolution (width) is too low!\nResolution (height) is too low!\n"},
        {{512, 0, 0, 0, 0}, 1155,
         "Error while detecting system-memory!\nError while detecting free system-memory!\n"
         "Error while detecting resolution (width)!\nError while detecting resolution (height)!\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(evaluateHardware(c.measures, out, err), c.code);
        EXPECT_EQ(err.str(), c.errors);
        const HardwareMeasures& m = c.measures;
        std::ostringstream lines;
        // The five measure lines are expected for passing and failing cases alike, with the raw
        // value even when it is 0 or -1.
        lines << "GPU-memory: detected " << m.gpuMemoryMb << " MB | need 400 MB\n"
              << "System-memory: detected " << m.systemMemoryMb << " MB | need 2000 MB\n"
              << "Free system-memory: detected " << m.freeSystemMemoryMb << " MB | need 1000 MB\n"
              << "Resolution (width): detected " << m.screenWidthPx << " px | need 1024 px\n"
              << "Resolution (height): detected " << m.screenHeightPx << " px | need 768 px\n";
        EXPECT_EQ(out.str(), lines.str());
    }
}

// The test platform offers no OpenGL: the probe must report no vendor rather
// than call into GL without a current context.
TEST(HardwareInfo, WithoutUsableContextReportsNoVendor)
{
    HardwareInfo probe;
    EXPECT_EQ(probe.getGpuMemory(), -1);
    // Asked again on the same object, since a repeated call must give the same answer as the
    // first.
    EXPECT_EQ(probe.getGpuMemory(), -1);
    EXPECT_FALSE(HardwareInfo::isStereoSupported());
    EXPECT_GT(probe.getSystemMemory(), 0);
    EXPECT_GT(probe.getFreeSystemMemory(), 0);
    EXPECT_LE(probe.getFreeSystemMemory(), probe.getSystemMemory());
    EXPECT_EQ(HardwareInfo::getOSName().toStdString(), "Linux");
}
