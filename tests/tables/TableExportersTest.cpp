/*
 * Runs the Markdown, CSV and PDF table exporters against a temporary folder and checks what ends
 * up on disk. The text formats are compared byte for byte, while Python's csv module, pdfinfo and
 * pdftotext read the CSV and PDF files back, so those programs have to be installed. The exporters
 * follow one sequence, open, write, then close to commit or abort to discard, and several tests
 * drive it through their common base class. Listing the folder afterwards shows whether an export
 * left anything beside its target.
 */
#include "tables/TableExporters.h"
#include "tables/TextTableModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ctime>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace {

// A file that cannot be opened reads as empty, so a caller that expects contents sees a mismatch.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not the
// test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The statistics tables: a title line, the table, an empty line.
void fillCountTable(TextTableModel& model)
{
    model.setHeader({"Name", "Value", "Unit", "Comment"});
    // Two cells short of the header on purpose: the CSV test expects the missing ones as empty
    // fields.
    model.appendRow({"Count:", "3"});
}

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that is missing, runs longer than 60 seconds or exits with an error gives a marked
    // text with its error output, which the calling tests print when their checks fail.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// GoogleTest makes a new fixture object for each test, so dir is a fresh folder that goes away
// with its test.
class TableExport : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden files are listed too, so that a leftover temporary file with a leading dot does not
    // go unnoticed.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(TableExport, MarkdownWritesHeaderRuleAndRowsWithNamesNeutralised)
{
    TextTableModel model(3);
    model.setHeader({"Name", "Value", "Comment"});
    model.appendRow({"Count:", "3", ""});
    // A bar would end the cell, the tag and the ampersand could be read as HTML, and a line break
    // would end the row. The expected text has entities for the first three and a space for the
    // break.
    model.appendRow({"a|b", "<i>x</i> & y", "two\nlines"});
    TextTableModel noHeader(2);
    // With an empty header, the expected text has neither a header line nor a rule for this table,
    // only its row.
    noHeader.setHeader({});
    noHeader.appendRow({"only", "rows"});

    TableToMarkdownExporter exporter;
    ASSERT_TRUE(exporter.open(path("t.md"))) << exporter.errorString().toStdString();
    // The pair of carriage return and line feed has to become a single space, not two.
    EXPECT_TRUE(exporter.writeLine("Distance\r\nB"));
    EXPECT_TRUE(exporter.writeLine("======"));
    EXPECT_TRUE(exporter.exportTable(model));
    EXPECT_TRUE(exporter.exportTable(noHeader));
    ASSERT_TRUE(exporter.close()) << exporter.errorString().toStdString();
    EXPECT_EQ(readAll(path("t.md")).toStdString(),
              "Distance B\n"
              "======\n"
              " | Name | Value | Comment | \n"
              " | --- | --- | --- | \n"
              " | Count: | 3 |  | \n"
              " | a&#124;b | &lt;i&gt;x&lt;/i&gt; &amp; y | two lines | \n"
              " | only | rows | \n");
    // Nothing but the target may remain once the export is committed.
    EXPECT_EQ(entries(), QStringList{"t.md"});
}

TEST_F(TableExport, CsvBytesAndReadBackByAnIndependentReader)
{
    // Names that need quoting, text outside ASCII, and names whose first character a spreadsheet
    // could take for a formula. -3.5 begins like one of those but is a number, so it has to stay
    // as it is.
    const QStringList names = {"Distance", "He said \"hi\"", "a,b", "two\nlines", "Ünïcode °", "-3.5", "=1+2",
                               "+cmd", "-x", "@sum", "\tTab", "\rCR", ""};
    TextTableModel model(4);
    TableToCSVExporter exporter(4);
    ASSERT_TRUE(exporter.open(path("t.csv")));
    // The single text is expected back padded to four fields, so that each record of the file has
    // the same number of columns.
    ASSERT_TRUE(exporter.writeLine("Distance"));
    fillCountTable(model);
    ASSERT_TRUE(exporter.exportTable(model));
    ASSERT_TRUE(exporter.writeLine(""));
    for (const QString& name : names)
        ASSERT_TRUE(exporter.writeRow({name, "1", "mm", ""}));
    ASSERT_TRUE(exporter.close()) << exporter.errorString().toStdString();

    const QByteArray bytes = readAll(path("t.csv"));
    EXPECT_TRUE(bytes.startsWith("\"Distance\",\"\",\"\",\"\"\r\n"
                                 "\"Name\",\"Value\",\"Unit\",\"Comment\"\r\n"
                                 "\"Count:\",\"3\",\"\",\"\"\r\n"
                                 "\"\",\"\",\"\",\"\"\r\n"))
        << bytes.left(200).toStdString();

    // newline='' hands the line breaks to the csv module untouched. Without it, Python would turn
    // the carriage return in "\rCR" into a line feed and the comparison would fail.
    const QString json = runTool("python3", {"-c",
                                             "import csv,json,sys\n"
                                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                             "    print(json.dumps(list(csv.reader(f))))",
                                             path("t.csv")});
    const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).array();
    // The title, the header, the Count row and the empty line come before the names: 4 + 13 = 17
    // records.
    ASSERT_EQ(rows.size(), 4 + names.size()) << json.toStdString();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // "=1+2" has to come back as "'=1+2", the apostrophe marking it as text, and "-x"
        // likewise, while "-3.5" is unchanged. The empty name is sorted out first because front()
        // needs a character.
        const bool formula = !name.isEmpty() && QStringLiteral("=+-@\t\r").contains(name.front()) && name != "-3.5";
        EXPECT_EQ(rows[4 + i].toArray()[0].toString(), formula ? "'" + name : name) << name.toStdString();
        EXPECT_EQ(rows[4 + i].toArray()[2].toString(), "mm");
    }
}

TEST_F(TableExport, CsvRefusesMismatchedColumnsAndWritesNothingOfThem)
{
    // The constructor accepts zero columns; the refusal comes from open().
    TableToCSVExporter none(0);
    EXPECT_FALSE(none.open(path("none.csv")));
    EXPECT_TRUE(none.errorString().contains("There has to be at least one column."));

    TableToCSVExporter exporter(2);
    TextTableModel three(3);
    three.appendRow({"a", "b", "c"});
    ASSERT_TRUE(exporter.open(path("t.csv")));
    EXPECT_FALSE(exporter.writeRow({"a"}));
    EXPECT_EQ(exporter.errorString().toStdString(),
              "Could not write row to CSV file: \nThe number of columns in the row does not match the number of "
              "columns in the output file.");
    EXPECT_FALSE(exporter.exportTable(three));
    EXPECT_TRUE(exporter.errorString().startsWith("Could not write table to CSV file: \nThe number of columns in the table"));
    // A refused row or table must not end the export: a fitting row still goes through.
    EXPECT_TRUE(exporter.writeRow({"x", "y"}));
    EXPECT_TRUE(exporter.errorString().contains("table"));  // success leaves the last error
    ASSERT_TRUE(exporter.close());
    // The whole file is compared, so a cell of the refused row or table that had slipped in would
    // show.
    EXPECT_EQ(readAll(path("t.csv")), QByteArray("\"x\",\"y\"\r\n"));
}

TEST_F(TableExport, WritesOutsideAnOpenExportAndASecondOpenFailWithTheirMessages)
{
    TextTableModel model(1);
    TableToMarkdownExporter markdown;
    TableToCSVExporter csv(1);
    TableToPDFExporter pdf;
    // Ties each write to the exporter that has to hold its message, since the call itself returns
    // only true or false.
    struct Case {
        std::function<bool()> write;
        TableExporterBase* exporter;
        const char* message;
    };
    const Case cases[] = {
        {[&] { return markdown.writeLine("x"); }, &markdown, "Could not write line to Markdown file: \nThere is no file to write to."},
        {[&] { return markdown.exportTable(model); }, &markdown, "Could not write table to Markdown file: \nThere is no file to write to."},
        {[&] { return csv.writeRow({"x"}); }, &csv, "Could not write row to CSV file: \nThere is no file to write to."},
        {[&] { return csv.exportTable(model); }, &csv, "Could not write table to CSV file: \nThere is no file to write to."},
        {[&] { return pdf.writeHtml("x"); }, &pdf, "Could not write content to PDF file: \nThere is no file to write to."},
        {[&] { return pdf.exportTable(model); }, &pdf, "Could not write table to PDF file: \nThere is no file to write to."},
    };
    // None of the exporters has been opened yet.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.write());
        EXPECT_EQ(c.exporter->errorString().toStdString(), c.message);
    }
    // The list's type is spelled out because pointers to three different classes give the compiler
    // no common type to deduce.
    for (TableExporterBase* exporter : std::initializer_list<TableExporterBase*>{&markdown, &csv, &pdf}) {
        ASSERT_TRUE(exporter->open(path("first")));
        // The refused call must leave the first export running, which is why isInUse() still has
        // to be true after it.
        EXPECT_FALSE(exporter->open(path("second")));
        EXPECT_EQ(exporter->errorString(), QStringLiteral("Could not write %1 File %2:\nAnother file is already being exported.")
                                               .arg(exporter->formatName(), path("second")));
        EXPECT_TRUE(exporter->isInUse());
        exporter->abort();
        EXPECT_FALSE(exporter->isInUse());
    }
    // The aborted exports used the name "first" and the refused ones "second"; neither may exist,
    // nor any temporary file.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
}

TEST_F(TableExport, OldFileStaysWholeUntilCommitAndAbortLeavesNoTrace)
{
    const QString target = path("old.csv");
    writeFile(target, "old contents\n");
    {
        TableToCSVExporter exporter(1);
        ASSERT_TRUE(exporter.open(target));
        ASSERT_TRUE(exporter.writeLine("new"));
        EXPECT_EQ(readAll(target), QByteArray("old contents\n"));  // nothing replaced before commit
        exporter.abort();
    }
    EXPECT_EQ(readAll(target), QByteArray("old contents\n"));
    {
        // The destructor has to act like abort(): an export that was never closed must not replace
        // the target.
        TableToMarkdownExporter exporter;  // destroyed while open
        ASSERT_TRUE(exporter.open(target));
        ASSERT_TRUE(exporter.writeLine("new"));
    }
    EXPECT_EQ(readAll(target), QByteArray("old contents\n"));
    EXPECT_EQ(entries(), QStringList{"old.csv"});

    TextTableModel model(1);
    model.appendRow({"new"});
    TableToCSVExporter exporter(1);
    ASSERT_TRUE(exporter.exportToFile(model, target));
    // The model never got a header, yet CSV writes a header record for it, here one empty field,
    // ahead of the row.
    EXPECT_EQ(readAll(target), QByteArray("\"\"\r\n\"new\"\r\n"));
    EXPECT_EQ(entries(), QStringList{"old.csv"});
}

TEST_F(TableExport, UnwritableDestinationIsReportedNotSuccess)
{
    // Neither of the two folders exists, and the exporters are expected to report that instead of
    // creating them.
    const QString target = path("missing/folder/t");
    TextTableModel model(1);
    model.appendRow({"x"});
    TableToMarkdownExporter markdown;
    TableToCSVExporter csv(1);
    TableToPDFExporter pdf;
    // Each exporter goes through the same checks, though they notice the failure at different
    // points, as the isInUse() checks after the loop show.
    for (TableExporterBase* exporter : std::initializer_list<TableExporterBase*>{&markdown, &csv, &pdf}) {
        EXPECT_FALSE(exporter->exportToFile(model, target)) << exporter->formatName().toStdString();
        EXPECT_TRUE(exporter->errorString().startsWith(
            QStringLiteral("Could not write %1 File %2:\n").arg(exporter->formatName(), target)))
            << exporter->errorString().toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    // The PDF opens without touching a file; its failed commit leaves it
    // open until its user aborts.
    EXPECT_FALSE(markdown.isInUse());
    EXPECT_FALSE(csv.isInUse());
    EXPECT_TRUE(pdf.isInUse());
    pdf.abort();
    EXPECT_FALSE(pdf.isInUse());
}

TEST_F(TableExport, PdfHasTheTablesAsTextOnA4PagesAndMarkupInNamesStaysText)
{
    TextTableModel model(3);
    TableToPDFExporter pdf;
    ASSERT_TRUE(pdf.open(path("t.pdf")));
    for (const QString& title : {QStringLiteral("Distance <one>"), QStringLiteral("Angle & more")}) {
        // The test escapes the title itself because writeHtml() takes markup. The cells below go
        // in raw, and escaping them is up to exportTable().
        ASSERT_TRUE(pdf.writeHtml("<h1>" + title.toHtmlEscaped() + "</h1>"));
        model.setHeader({"Name", "<b>Value</b>", "Comment"});
        model.appendRow({"Count:", "3", "<img src=\"/etc/x.png\">"});
        ASSERT_TRUE(pdf.exportTable(model));
        ASSERT_TRUE(pdf.writeHtml("<p></p>"));
        model.clear();
    }
    ASSERT_TRUE(pdf.close()) << pdf.errorString().toStdString();
    EXPECT_EQ(entries(), QStringList{"t.pdf"});

    const QString info = runTool("pdfinfo", {path("t.pdf")});
    // Both titles and both tables have to share a single page, so a new table must not force a
    // page break.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    // A4 is 210 x 297 mm, or about 595.28 x 841.89 points of 1/72 inch; the pattern allows for
    // decimals and for 841 as well as 842.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]"))) << info.toStdString();
    // -layout keeps cells that stand side by side on one text line, and the final "-" sends the
    // text to standard output.
    const QString text = runTool("pdftotext", {"-layout", path("t.pdf"), "-"});
    // Had the markup in a cell been interpreted, its tags would be missing from the extracted
    // text.
    for (const char* expected : {"Distance <one>", "Angle & more", "<b>Value</b>", "Count:", "<img src=\"/etc/x.png\">"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Two seconds of processor time in an optimised build, twelve under the
// sanitizers (the build ./test.sh runs): the limit of the build at hand.
TEST_F(TableExport, AThousandRowPdfSpreadsOverPagesInBoundedProcessorTime)
{
    TextTableModel model(3);
    model.setHeader({"Name", "Value", "Comment"});
    for (int i = 0; i < 1000; ++i)
        model.appendRow({QStringLiteral("Row %1").arg(i), QString::number(i * 0.5), "mm"});
    TableToPDFExporter pdf;
    // The calling thread's processor time, so that other work on a shared
    // machine does not count.
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Whole milliseconds: 2 s and 345678901 ns give 2000 + 345 = 2345.
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    const qint64 start = threadMs();
    ASSERT_TRUE(pdf.exportToFile(model, path("big.pdf"))) << pdf.errorString().toStdString();
    const qint64 elapsed = threadMs() - start;
    // About 1 s in a release build; the sanitizers' allocator makes Qt's
    // page layout five times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr qint64 limit = 12000;
#else
    constexpr qint64 limit = 2000;
#endif
    EXPECT_LE(elapsed, limit) << "ms of processor time";
    const QString info = runTool("pdfinfo", {path("big.pdf")});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    // Ten pages would mean 100 rows on each, so more than ten shows that the table flows on and is
    // not squeezed to fit.
    EXPECT_GT(pages.captured(1).toInt(), 10);
    const QString text = runTool("pdftotext", {path("big.pdf"), "-"});
    // The first row, the last row and the last value, 999 * 0.5 = 499.5, show that neither end of
    // the table was cut off.
    EXPECT_TRUE(text.contains("Row 0") && text.contains("Row 999") && text.contains("499.5"));
}

TEST_F(TableExport, BytesDoNotDependOnTheLocale)
{
    // The model and the exporters are made anew on each call, so nothing set up under one locale
    // carries over to the other. The suffix keeps the two sets of files apart.
    const auto exportBoth = [&](const QString& suffix) {
        TextTableModel model(4);
        fillCountTable(model);
        // Letters outside ASCII and a decimal point are where a locale could change the bytes.
        model.appendRow({"Länge", "1.5", "mm²", "ü"});
        TableToCSVExporter csv(4);
        TableToMarkdownExporter markdown;
        EXPECT_TRUE(csv.exportToFile(model, path("t.csv" + suffix)));
        EXPECT_TRUE(markdown.exportToFile(model, path("t.md" + suffix)));
    };
    exportBoth("C");
    // A default-constructed QLocale is the current default, kept so that it can be put back.
    const QLocale previous;
    // Copied into a string because a later setlocale() call may overwrite the text that the
    // pointer refers to.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // scripts/install-deps.sh generates it; without it only Qt's default changes.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Read while the new locale is in force and checked at the end: a comma proves that the C
    // library really switched.
    const std::string decimal = std::localeconv()->decimal_point;
    exportBoth("DE");
    QLocale::setDefault(previous);
    std::setlocale(LC_ALL, previousC.c_str());
    // Checked only after both locales are back, because a failed ASSERT_TRUE leaves the test at
    // once and would otherwise hand the German locale on to the tests that follow.
    ASSERT_TRUE(german) << "no de_DE.UTF-8 locale (scripts/install-deps.sh makes it)";
    EXPECT_EQ(decimal, ",");
    EXPECT_EQ(readAll(path("t.csvDE")), readAll(path("t.csvC")));
    EXPECT_EQ(readAll(path("t.mdDE")), readAll(path("t.mdC")));
    // Two unreadable files would compare equal as well, since readAll() gives empty bytes for
    // both; looking for the real row rules that out for the CSV.
    EXPECT_TRUE(readAll(path("t.csvC")).contains("\"Länge\",\"1.5\",\"mm²\",\"ü\"\r\n"));
}

}  // namespace
