#include "app/services/AsymmetricKey.h"
#include "app/DebugLogAppender.h"
#include "app/services/DebugLogFile.h"
#include "app/services/FunctionTrace.h"
#include "app/services/MessageBoxPresenter.h"

#include "AppTestEnvironment.h"

#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/oflog.h>

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// A small key pair of the tests' own, so the enciphered lines can be read back.
const char* const testPrivateKey =
    "-----BEGIN RSA PRIVATE KEY-----\n"
    "MIICXQIBAAKBgQDMFX6QMrfJxf7ayGSCB1f0PkrsW1Dpudmbu3kg5lXPHGXe4xX0\n"
    "xUfwex1JKGB6jQB+C4vi7CAwOtiGZ1/FfysUQ+58762b4l1/BWjUKiUQz7HZdNCm\n"
    "ihZulstSTpNvQIyLSNlbiQN+JMJ2DhyanKULOdt/pStrRTG/F85aj8sLdQIDAQAB\n"
    "AoGABARgS2JUL8qP66qKH+0ZFButyd06SH96AxC7n6QpCDyc3LhHlFvVwKwLtYbv\n"
    "7zmbSt/bTwoq0Ag4ftzGC9Mm++QiasaGhzUw9Ptj9yGETp/a4TKDLYQH959XkAMn\n"
    "wssnQFqiqd6akInFBXYikZI+73zleud1YHHiQtt75DSAmQECQQDo+P8D8tQdCAms\n"
    "VtbT5gP0LJO+ALR08f+sBsU0c8PVE9ZBQ4YeJSSFmc3N5jeo64f6spoe5I+vRw1Z\n"
    "ZHh0OIIhAkEA4EGEFYrO+IBKBFe9ifRntxqxypUy7ySAhIeOjBQrb9QXe6zA7JGF\n"
    "nHfK8s+l3cttDcCNOgQypz1/yPs1xnoG1QJBAIEJYN4EAl4uFIWC96wYC3qTsiUb\n"
    "6NeZLh5PBa0+rWn4ecReLQvHUMo63RW8/HkwM3m0sM6Jk9fmR8uKbXkZz2ECQGoT\n"
    "k379Idm6FUjol+dhjI24OtEwsd8czQ3jcTIheEp1cIY3uSoty52vrHgecL7xMqyG\n"
    "oEcJJUymcoOHEHDJ1+ECQQC9BMIxNwoB1Ezx4oeQPiCK6JRAG9gAnf21ZZVfeeHd\n"
    "ZAe8/yWQEerj+EVjZ5bL4vZlxajl8wIFE8UenRVZOn/c\n"
    "-----END RSA PRIVATE KEY-----\n";

const QString prefixPattern = QStringLiteral("^(%extern(\\d+)%)?\\d{2}:\\d{2}:\\d{2}\\.\\d{3}    ");

// One log line split into its marker and the text after time and four spaces.
struct LogLine {
    int marker = -1;
    QString text;
};

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        apptest::clearSettings();
        m_previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& request) {
            m_boxes.push_back(request);
            return 0x400;
        });
        setDebugLogEnciphered(false);
        m_path = m_folder.filePath(QStringLiteral("trace"));
    }
    void TearDown() override
    {
        setDebugLogEnabled(false, QString());
        setDebugLogEnciphered(false);
        krv::MessageBoxPresenter::setPresenter(m_previous);
    }

    QByteArray fileBytes() const
    {
        QFile file(m_path + QStringLiteral(".bin.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::vector<LogLine> parse(const QList<QByteArray>& rawLines)
    {
        const QRegularExpression prefix(prefixPattern);
        std::vector<LogLine> lines;
        for (const QByteArray& raw : rawLines) {
            const QString line = QString::fromUtf8(raw);
            const QRegularExpressionMatch match = prefix.match(line);
            EXPECT_TRUE(match.hasMatch()) << line.toStdString();
            LogLine parsed;
            parsed.marker = match.captured(2).isEmpty() ? -1 : match.captured(2).toInt();
            parsed.text = line.mid(match.capturedLength());
            lines.push_back(parsed);
        }
        return lines;
    }

    // The lines written after the header, with the closing lines when closed.
    std::vector<LogLine> outputLines() const
    {
        QList<QByteArray> raw = fileBytes().split('\n');
        if (!raw.isEmpty() && raw.last().isEmpty())
            raw.removeLast();
        std::vector<LogLine> lines = parse(raw);
        auto start = std::find_if(lines.begin(), lines.end(), [](const LogLine& l) {
            return l.text == QLatin1String("========== APPLICATION OUTPUT ==========");
        });
        EXPECT_NE(start, lines.end());
        return start == lines.end() ? lines : std::vector<LogLine>(start + 1, lines.end());
    }

    static QStringList texts(const std::vector<LogLine>& lines)
    {
        QStringList result;
        for (const LogLine& line : lines)
            result << line.text;
        return result;
    }

    QTemporaryDir m_folder;
    QString m_path;
    std::vector<krv::MessageBoxRequest> m_boxes;
    krv::MessageBoxPresenter::Presenter m_previous;
};

TEST_F(DebugLogTest, FileNameGetsSuffixUnlessPresent)
{
    EXPECT_EQ(DebugLogFile::logFileName(QStringLiteral("trace")), QStringLiteral("trace.bin.log"));
    EXPECT_EQ(DebugLogFile::logFileName(QStringLiteral("trace.bin.log")), QStringLiteral("trace.bin.log"));
    EXPECT_EQ(DebugLogFile::logFileName(QStringLiteral("trace.BIN.LOG")), QStringLiteral("trace.BIN.LOG.bin.log"));
}

TEST_F(DebugLogTest, OpeningWritesHeaderInOwnerOnlyFileAndClosingEndsIt)
{
    // An older, world-readable log of that name is replaced.
    QFile old(m_path + QStringLiteral(".bin.log"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content\n");
    old.close();
    ::chmod(QFile::encodeName(old.fileName()).constData(), 0644);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("pacs/aetScu"), QStringLiteral("QVSCU"));
        settings.setValue(QStringLiteral("pacs/portPacs"), 104);
    }

    EXPECT_FALSE(debugLogWriteLine("before"));
    setDebugLogEnabled(true, m_path);
    ASSERT_TRUE(isDebugLogEnabled());
    EXPECT_EQ(debugLogFileName(), m_path + QStringLiteral(".bin.log"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(old.fileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    setDebugLogEnabled(false, QString());
    EXPECT_FALSE(debugLogWriteLine("after"));

    QList<QByteArray> raw = fileBytes().split('\n');
    ASSERT_TRUE(raw.last().isEmpty());
    raw.removeLast();
    const QStringList lines = texts(parse(raw));
    ASSERT_EQ(lines.size(), 23) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("========== Programm Started Sucessfully =========="));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("========== PRODUCT INFORMATION =========="));
    EXPECT_EQ(lines[3], QStringLiteral("Produkt Name: Quorvane"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Version: ")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Revision: [0-9a-f]{12}$")).match(lines[5]).hasMatch()) << lines[5].toStdString();
    EXPECT_EQ(lines[6], QString());
    EXPECT_EQ(lines[7], QStringLiteral("========== PACS CONFIGURATION =========="));
    EXPECT_EQ(lines[8], QStringLiteral("Profile: "));
    EXPECT_EQ(lines[13], QStringLiteral("Application Entity Title SCU: QVSCU"));
    EXPECT_EQ(lines[16], QStringLiteral("Port PACS: 104"));
    EXPECT_EQ(lines[18], QStringLiteral("Host PACS: "));
    EXPECT_EQ(lines[19], QString());
    EXPECT_EQ(lines[20], QStringLiteral("========== APPLICATION OUTPUT =========="));
    EXPECT_EQ(lines[21], QString());  // the flush of the empty pending line when closing
    EXPECT_EQ(lines[22], QStringLiteral("========== Programm Closed Sucessfully =========="));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DebugLogTest, LinesAreAssembledSplitAndMarked)
{
    setDebugLogEnabled(true, m_path);
    EXPECT_TRUE(debugLogAppend("a"));
    EXPECT_TRUE(debugLogAppend("b"));
    EXPECT_TRUE(debugLogFlush());
    EXPECT_TRUE(debugLogWriteLine("x\ny"));
    EXPECT_TRUE(debugLogWriteLine("x\n"));
    EXPECT_TRUE(debugLogSection("Title"));
    setDebugLogExternMarker(1);
    EXPECT_TRUE(debugLogWriteLine("one\ntwo\nthree"));
    EXPECT_TRUE(debugLogWriteLine("unmarked"));
    debugLogAppend("pending");
    EXPECT_TRUE(debugLogWriteLine("next"));  // flushes the pending piece first
    // Bytes that are no UTF-8 survive a single-line write unchanged.
    EXPECT_TRUE(debugLogWriteLine(QByteArray("caf\xe9")));

    const std::vector<LogLine> lines = outputLines();
    ASSERT_GE(lines.size(), 13u);
    const QStringList expected{QStringLiteral("ab"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x"),
                               QString(), QStringLiteral("========== Title =========="), QStringLiteral("one"),
                               QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("unmarked"),
                               QStringLiteral("pending"), QStringLiteral("next")};
    EXPECT_EQ(texts(lines).mid(0, expected.size()), expected);
    for (std::size_t i = 0; i < lines.size() && i < 12; ++i)
        EXPECT_EQ(lines[i].marker, (i >= 6 && i <= 8) ? 1 : -1) << i;
    EXPECT_TRUE(fileBytes().contains(QByteArray("    caf\xe9\n")));
}

TEST_F(DebugLogTest, FunctionTracesNestAndUnbalancedTracesAreReported)
{
    setDebugLogEnabled(true, m_path);
    {
        FunctionTrace outer("void Outer::run()");
        debugLogWriteLine("in outer");
        {
            FunctionTrace inner("int Inner::step(int)");
            debugLogWriteLine("in inner");
        }
    }
    { FunctionTrace orphanEnd("x"); }
    debugLogEndFunction();  // an end without a begin
    auto* left1 = new FunctionTrace("void Left::outer()");
    auto* left2 = new FunctionTrace("void Left::inner()");
    setDebugLogEnabled(false, QString());
    // Ending them now touches no log; a new log would report the empty stack.
    delete left2;
    delete left1;

    QList<QByteArray> raw = fileBytes().split('\n');
    raw.removeLast();
    const std::vector<LogLine> lines = parse(raw);
    QStringList withIndent;
    for (const QByteArray& r : raw)
        withIndent << QString::fromUtf8(r).mid(16);  // time and four spaces
    const int start = withIndent.indexOf(QStringLiteral("========== APPLICATION OUTPUT =========="));
    ASSERT_GE(start, 0);
    const QStringList expected{
        QStringLiteral("Function Begin: \"void Outer::run()\""),
        QStringLiteral("  in outer"),
        QStringLiteral("  Function Begin: \"int Inner::step(int)\""),
        QStringLiteral("    in inner"),
        QStringLiteral("  Function End: \"int Inner::step(int)\""),
        QStringLiteral("Function End: \"void Outer::run()\""),
        QStringLiteral("Function Begin: \"x\""),
        QStringLiteral("Function End: \"x\""),
        QStringLiteral("Warning: Accessing an empty function stack"),
        QStringLiteral("Function Begin: \"void Left::outer()\""),
        QStringLiteral("  Function Begin: \"void Left::inner()\""),
        QStringLiteral("    Warning: Not all functions ended properly"),
        QStringLiteral("  Function Still Running: \"void Left::inner()\""),
        QStringLiteral("Function Still Running: \"void Left::outer()\""),
        QString(),
        QStringLiteral("========== Programm Closed Sucessfully =========="),
    };
    EXPECT_EQ(withIndent.mid(start + 1), expected);
}

TEST_F(DebugLogTest, UncreatableFileTellsUserAndLeavesLogOff)
{
    const QString path = m_folder.filePath(QStringLiteral("missing/dir/trace"));
    setDebugLogEnabled(true, path);
    EXPECT_FALSE(isDebugLogEnabled());
    EXPECT_FALSE(debugLogWriteLine("x"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Logging Error"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("The log file could not be created."));
    EXPECT_EQ(m_boxes[0].iconType, QStringLiteral("Warning"));
    EXPECT_EQ(m_boxes[0].buttons, 0x400);
    EXPECT_TRUE(m_boxes[0].details.startsWith(QStringLiteral("The log file could not be created at ") + path
                                              + QStringLiteral(".bin.log. Please check")));

    EXPECT_EQ(m_boxes[0].parent, nullptr);

    // An empty path keeps the log off without a message.
    setDebugLogEnabled(true, QString());
    EXPECT_FALSE(isDebugLogEnabled());
    EXPECT_EQ(m_boxes.size(), 1u);

    // With the main window up, the box opens over it rather than behind it; a
    // hidden or destroyed window is not used.
    {
        QWidget window;
        krv::MessageBoxPresenter::setDefaultParent(&window);
        setDebugLogEnabled(true, path);
        window.show();
        setDebugLogEnabled(true, path);
        ASSERT_EQ(m_boxes.size(), 3u);
        EXPECT_EQ(m_boxes[1].parent, nullptr);
        EXPECT_EQ(m_boxes[2].parent, &window);
    }
    setDebugLogEnabled(true, path);
    ASSERT_EQ(m_boxes.size(), 4u);
    EXPECT_EQ(m_boxes[3].parent, nullptr);
}

TEST_F(DebugLogTest, EncipheredLinesReadBackWithThePrivateKey)
{
    const QByteArray previousKey = debugLogKey();
    setDebugLogKey(QByteArray(testPrivateKey));
    setDebugLogEnciphered(true);
    setDebugLogEnabled(true, m_path);
    debugLogWriteLine("secret patient line");
    setDebugLogEnabled(false, QString());
    setDebugLogKey(previousKey);

    const QByteArray bytes = fileBytes();
    EXPECT_FALSE(bytes.contains("secret patient line"));
    EXPECT_FALSE(bytes.contains("Programm"));

    AsymmetricKey* key = AsymmetricKey::create();
    ASSERT_TRUE(AsymmetricKey::loadKey(key, QByteArray(testPrivateKey)));
    // Cipher text may itself hold line feeds: a line ends at the first line
    // feed after which the bytes before it decipher.
    QStringList lines;
    int start = 0;
    while (start < bytes.size()) {
        int end = bytes.indexOf('\n', start);
        QByteArray plain;
        while (end >= 0 && !AsymmetricKey::decrypt(key, bytes.mid(start, end - start), plain))
            end = bytes.indexOf('\n', end + 1);
        ASSERT_GE(end, 0) << "undecipherable line at byte " << start;
        lines << QString::fromUtf8(plain);
        start = end + 1;
    }
    AsymmetricKey::destroy(key);
    const std::vector<LogLine> parsed = parse([&] {
        QList<QByteArray> raw;
        for (const QString& l : lines)
            raw << l.toUtf8();
        return raw;
    }());
    const QStringList plainTexts = texts(parsed);
    ASSERT_FALSE(plainTexts.isEmpty());
    EXPECT_EQ(plainTexts.first(), QStringLiteral("========== Programm Started Sucessfully =========="));
    EXPECT_TRUE(plainTexts.contains(QStringLiteral("secret patient line")));
    EXPECT_EQ(plainTexts.last(), QStringLiteral("========== Programm Closed Sucessfully =========="));
}

TEST_F(DebugLogTest, UnusableKeyDropsLinesAndReportsFailure)
{
    const QByteArray previousKey = debugLogKey();
    setDebugLogKey("not a key");
    setDebugLogEnciphered(true);
    setDebugLogEnabled(true, m_path);
    EXPECT_TRUE(isDebugLogEnabled());
    EXPECT_FALSE(debugLogWriteLine("dropped"));
    setDebugLogEnabled(false, QString());
    setDebugLogKey(previousKey);
    EXPECT_TRUE(fileBytes().isEmpty());
}

TEST_F(DebugLogTest, ConcurrentWritersKeepLinesWholeAndTracesPerThread)
{
    setDebugLogEnabled(true, m_path);
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < linesPerThread; ++i) {
                FunctionTrace trace("void Worker::run()");
                debugLogWriteLine("thread " + QByteArray::number(t) + " line " + QByteArray::number(i));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    setDebugLogEnabled(false, QString());

    QList<QByteArray> raw = fileBytes().split('\n');
    raw.removeLast();
    int bodyLines = 0;
    const QRegularExpression body(QStringLiteral("^  thread \\d line \\d+$"));
    for (const QByteArray& r : raw) {
        const QString text = QString::fromUtf8(r).mid(16);
        if (text.contains(QLatin1String("thread"))) {
            EXPECT_TRUE(body.match(text).hasMatch()) << text.toStdString();
            ++bodyLines;
        }
    }
    EXPECT_EQ(bodyLines, threadCount * linesPerThread);
    EXPECT_FALSE(fileBytes().contains("Not all functions ended properly"));
    EXPECT_FALSE(fileBytes().contains("empty function stack"));
}

TEST_F(DebugLogTest, DicomLibraryEventsArriveMarked)
{
    using namespace dcmtk::log4cplus;
    Logger logger = Logger::getInstance("quorvane.test.dicom");
    logger.setAdditivity(false);
    logger.removeAllAppenders();
    logger.addAppender(SharedAppenderPtr(new DebugLogAppender));
    logger.setLogLevel(DEBUG_LOG_LEVEL);

    logger.log(INFO_LOG_LEVEL, "dropped while off");
    setDebugLogEnabled(true, m_path);
    logger.log(INFO_LOG_LEVEL, "A");
    logger.log(WARN_LOG_LEVEL, "first\nsecond");
    debugLogWriteLine("own");
    setDebugLogEnabled(false, QString());
    logger.removeAllAppenders();

    const std::vector<LogLine> lines = outputLines();
    ASSERT_GE(lines.size(), 6u);
    const QStringList expected{QStringLiteral("INFO - A"), QString(), QStringLiteral("WARN - first"),
                               QStringLiteral("second"), QString(), QStringLiteral("own")};
    EXPECT_EQ(texts(lines).mid(0, 6), expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[std::size_t(i)].marker, 1) << i;
    EXPECT_EQ(lines[5].marker, -1);
    EXPECT_FALSE(fileBytes().contains("dropped while off"));
}

}  // namespace
