/*
 * Writes the contents of a Qt item model to a file as Markdown, CSV or PDF. exportToFile drives
 * the work: open, exportTable, then close, or abort if the table could not be written. Markdown
 * and CSV stream their text into a pending file that replaces the destination on close, while PDF
 * gathers HTML in memory and prints it only on close. An exporter handles one file at a time,
 * guarded by its in-use flag, and the write calls are refused before open. Failures return false
 * and leave a message in the error text.
 */
#include "tables/TableExporters.h"

#include "kernel/SaveFileCommit.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QTextTable>
#include <QTextTableFormat>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString displayText(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

QStringList headerTexts(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts.append(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return texts;
}

bool anyNonEmpty(const QStringList& texts)
{
    for (const QString& text : texts)
        if (!text.isEmpty())
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------

TableExporterBase::TableExporterBase() = default;

TableExporterBase::~TableExporterBase() = default;

QString TableExporterBase::writeMessage(const QString& what, const QString& detail) const
{
    return tr("Could not write %1 to %2 file: ").arg(what, formatName()) + '\n' + detail;
}

// Both values go into one arg call, which fills the placeholders in a single pass. Chained calls
// would also replace a %1 that happens to be part of the file name or format.
QString TableExporterBase::fileMessage(const QString& fileName, const QString& detail) const
{
    return tr("Could not write %1 File %2:").arg(formatName(), fileName) + '\n' + detail;
}

QString TableExporterBase::noFileMessage(const QString& what) const
{
    return writeMessage(what, tr("There is no file to write to."));
}

QString TableExporterBase::inUseMessage(const QString& fileName) const
{
    return fileMessage(fileName, tr("Another file is already being exported."));
}

// Returns false so that a caller can record the reason and leave in one statement. A later failure
// overwrites the message of an earlier one.
bool TableExporterBase::fail(const QString& message)
{
    m_errorText = message;
    return false;
}

// Valid only between a successful base-class open and the following close or abort. Callers test
// isInUse first, as there is no stream to refer to otherwise.
QTextStream& TableExporterBase::stream()
{
    return *m_stream;
}

bool TableExporterBase::exportToFile(const QAbstractItemModel& model, const QString& fileName)
{
    if (!open(fileName))
        return false;
    if (!exportTable(model)) {
        abort();
        return false;
    }
    return close();
}

bool TableExporterBase::open(const QString& fileName)
{
    // Refused before anything is touched, so the export already running keeps its file, stream and
    // name.
    if (m_inUse)
        return fail(inUseMessage(fileName));
    // The pending file lies beside the destination, so that the commit is a
    // rename and the old file stays whole until then.
    auto file = std::make_unique<QSaveFile>(fileName);
    if (!file->open(QIODevice::WriteOnly))
        return fail(fileMessage(fileName, file->errorString()));
    // The members change only once the file is open. After a failed open the exporter is still
    // free and can be tried with another name.
    m_fileName = fileName;
    m_file = std::move(file);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    // Deterministic bytes whatever the system locale: UTF-8 without a mark.
    m_stream->setCodec(QTextCodec::codecForName("UTF-8"));
    m_stream->setGenerateByteOrderMark(false);
    m_inUse = true;
    return true;
}

bool TableExporterBase::close()
{
    if (!m_inUse || !m_file)
        return fail(noFileMessage(tr("file")));
    // The text is buffered, so a full disk may show only when it is flushed. The status is
    // therefore read afterwards, and anything but Ok is passed on to the commit.
    m_stream->flush();
    QString reason;
    const bool committed =
        krv::file::commitSaveFile(*m_file, m_stream->status() == QTextStream::Ok, &reason);
    // The stream goes before the file it writes to. Both are released whether or not the commit
    // succeeded, which leaves the exporter ready for another open.
    m_stream.reset();
    m_file.reset();
    m_inUse = false;
    if (!committed)
        return fail(fileMessage(m_fileName, reason.isEmpty() ? tr("The data could not be written.") : reason));
    return true;
}

void TableExporterBase::abort()
{
    // Destroying the stream may still flush text into the file, so it has to go while the file
    // exists. With nothing open, the call has no effect.
    m_stream.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();  // removes the pending file
    m_inUse = false;
}

// ---------------------------------------------------------------------------

QString TableToMarkdownExporter::formatName() const
{
    return tr("Markdown");
}

// Makes cell text harmless to Markdown's inline HTML and keeps it on one line. The ampersand must
// be first: replaced later, it would turn the &lt; made from a < into &amp;lt;. Likewise \r\n goes
// before the single characters, so that it becomes one space and not two.
QString TableToMarkdownExporter::plainText(const QString& text)
{
    QString plain = text;
    plain.replace('&', QLatin1String("&amp;"));
    plain.replace('<', QLatin1String("&lt;"));
    plain.replace('>', QLatin1String("&gt;"));
    plain.replace(QLatin1String("\r\n"), QLatin1String(" "));
    plain.replace('\r', ' ');
    plain.replace('\n', ' ');
    return plain;
}

// The text is written as Markdown and not escaped, so headings and emphasis work. Only line breaks
// are replaced, to keep one call to one line: a\r\nb becomes a b.
bool TableToMarkdownExporter::writeLine(const QString& text)
{
    if (!isInUse())
        return fail(noFileMessage(tr("line")));
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace('\r', ' ');
    line.replace('\n', ' ');
    stream() << line << '\n';
    return true;
}

bool TableToMarkdownExporter::exportTable(const QAbstractItemModel& model)
{
    if (!isInUse())
        return fail(noFileMessage(tr("table")));
    const QString sep = QStringLiteral(" | ");
    // The pipe is replaced after plainText has run; the other way round the ampersand of &#124;
    // would be escaped as well and the code would show up in the cell.
    const auto cell = [](const QString& text) {
        return plainText(text).replace('|', QLatin1String("&#124;"));
    };
    QTextStream& out = stream();
    const int columns = model.columnCount();
    if (columns > 0) {
        const QStringList header = headerTexts(model);
        // A header whose labels are all empty is left out together with its rule. For labels A and
        // B the two lines are " | A | B | " and " | --- | --- | ".
        if (anyNonEmpty(header)) {
            QString line = sep, rule = sep;
            for (const QString& label : header) {
                line += cell(label) + sep;
                rule += QLatin1String("---") + sep;
            }
            out << line << '\n' << rule << '\n';
        }
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        QString line = sep;
        for (int c = 0; c < columns; ++c)
            line += cell(displayText(model, r, c)) + sep;
        out << line << '\n';
    }
    return true;
}

// ---------------------------------------------------------------------------

TableToCSVExporter::TableToCSVExporter(int columnCount) : m_columnCount(columnCount) {}

QString TableToCSVExporter::formatName() const
{
    return tr("CSV");
}

QString TableToCSVExporter::columnMismatch(const QString& what) const
{
    return writeMessage(what, tr("The number of columns in the %1 does not match the number of columns in the output file.")
                                  .arg(what));
}

// Every field is quoted, so commas and line breaks may stay in the text; quotes inside are
// doubled, say "hi" becoming "say ""hi""". An apostrophe goes before a formula: =A1 becomes
// "'=A1", while -5 stays "-5". The number test uses a decimal point, so -1,5 is not taken for a
// number.
QString TableToCSVExporter::field(const QString& text)
{
    QString quoted = text;
    quoted.replace('"', QLatin1String("\"\""));
    // Spreadsheets run a cell that starts with one of these as a formula;
    // a plain number (negative values) is left alone.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front())) {
        bool isNumber = false;
        text.toDouble(&isNumber);
        if (!isNumber)
            quoted.prepend('\'');
    }
    return '"' + quoted + '"';
}

// Always writes m_columnCount fields: missing values become empty ones and surplus values are
// dropped. The file is not opened in text mode, so \r\n reaches it unchanged on every platform.
void TableToCSVExporter::writeCsvRow(const QStringList& values)
{
    QString line;
    for (int i = 0; i < m_columnCount; ++i) {
        if (i > 0)
            line += ',';
        line += field(i < values.size() ? values[i] : QString());
    }
    stream() << line << "\r\n";
}

bool TableToCSVExporter::open(const QString& fileName)
{
    // Tested before the base class opens the file, so an unusable column count creates nothing on
    // disk.
    if (m_columnCount < 1)
        return fail(fileMessage(fileName, tr("There has to be at least one column.")));
    return TableExporterBase::open(fileName);
}

bool TableToCSVExporter::writeRow(const QStringList& values)
{
    if (!isInUse())
        return fail(noFileMessage(tr("row")));
    // Checked here because writeCsvRow would silently pad or cut a row of the wrong length.
    if (values.size() != m_columnCount)
        return fail(columnMismatch(tr("row")));
    writeCsvRow(values);
    return true;
}

// Puts the text into the first field and fills the rest with empty ones, so that the line passes
// writeRow's column check. With three columns, Total gives "Total","","".
bool TableToCSVExporter::writeLine(const QString& text)
{
    QStringList values;
    values.append(text);
    for (int i = 1; i < m_columnCount; ++i)
        values.append(QString());
    return writeRow(values);
}

bool TableToCSVExporter::exportTable(const QAbstractItemModel& model)
{
    if (!isInUse())
        return fail(noFileMessage(tr("table")));
    // The model is compared with the column count given at construction before the header is
    // written, so a mismatch adds no partial table. The header row itself is written even if all
    // its labels are empty.
    if (model.columnCount() != m_columnCount)
        return fail(columnMismatch(tr("table")));
    if (m_columnCount > 0)
        writeCsvRow(headerTexts(model));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList values;
        for (int c = 0; c < m_columnCount; ++c)
            values.append(displayText(model, r, c));
        writeCsvRow(values);
    }
    return true;
}

// ---------------------------------------------------------------------------

QString TableToPDFExporter::formatName() const
{
    return tr("PDF");
}

// Touches nothing on disk. A destination that cannot be written is therefore noticed only in
// close.
bool TableToPDFExporter::open(const QString& fileName)
{
    if (isInUse())
        return fail(inUseMessage(fileName));
    setFileName(fileName);
    m_html.clear();
    setInUse(true);
    return true;
}

// The text is appended as markup, in call order with the tables. Plain text that contains < or &
// has to be escaped by the caller.
bool TableToPDFExporter::writeHtml(const QString& text)
{
    if (!isInUse())
        return fail(noFileMessage(tr("content")));
    m_html += text;
    return true;
}

// Builds the table in a scratch document and appends its HTML to the content gathered so far. Cell
// text is inserted as plain text, so toHtml does the escaping.
bool TableToPDFExporter::exportTable(const QAbstractItemModel& model)
{
    if (!isInUse())
        return fail(noFileMessage(tr("table")));
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    const QStringList header = headerTexts(model);
    const bool hasHeader = anyNonEmpty(header);
    // The header takes a table row of its own: four data rows with labels make five, and the data
    // then starts at row 1. If all labels are empty, it starts at row 0.
    const int tableRows = rows + (hasHeader ? 1 : 0);

    QTextDocument document;
    QTextCursor cursor(&document);
    if (tableRows > 0 && columns > 0) {
        QTextTableFormat format;
        format.setCellPadding(5);
        format.setHeaderRowCount(1);
        format.setTopMargin(10);
        format.setLeftMargin(10);
        format.setPadding(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QBrush(Qt::black));
        format.setCellSpacing(0);
        QTextTable* table = cursor.insertTable(tableRows, columns, format);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        if (hasHeader)
            for (int c = 0; c < columns; ++c)
                table->cellAt(0, c).firstCursorPosition().insertText(header[c], bold);
        const int first = hasHeader ? 1 : 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                table->cellAt(r + first, c).firstCursorPosition().insertText(displayText(model, r, c));
    }
    m_html += document.toHtml(QByteArray());
    return true;
}

bool TableToPDFExporter::close()
{
    if (!isInUse())
        return fail(noFileMessage(tr("file")));
    const QString target = fileName();
    // Printed beside the destination and renamed over it only when a PDF
    // came out, so a failure keeps the old file.
    const QFileInfo info(target);
    // Placed in the destination's directory because a rename works only within one file system.
    // For report.pdf the name begins with .report.pdf. and Qt replaces the X's with a unique
    // ending.
    QTemporaryFile pending(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".XXXXXX"));
    if (!pending.open())
        return fail(fileMessage(target, pending.errorString()));
    // Closed so that the printer can write to it by name. The object still owns the file and
    // deletes it on the early returns below.
    pending.close();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(pending.fileName());
    QTextDocument document;
    document.setHtml(m_html);
    document.print(&printer);
    // print() returns no result, so failure is read from the printer's state and from an empty
    // output file.
    if (printer.printerState() == QPrinter::Error || QFileInfo(pending.fileName()).size() == 0)
        return fail(fileMessage(target, tr("The PDF document could not be written.")));
    // A temporary file is readable by its owner only, and the rename would carry that over to the
    // destination. An existing file passes on its permissions; a new one becomes readable by group
    // and others.
    const QFileDevice::Permissions keep = info.exists()
                                              ? QFile::permissions(target)
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(pending.fileName(), keep);
    // std::rename is used because QFile::rename refuses a target that already exists.
    if (std::rename(QFile::encodeName(pending.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(fileMessage(target, QString::fromLocal8Bit(std::strerror(errno))));
    pending.setAutoRemove(false);  // it has become the destination
    setInUse(false);
    return true;
}

// Dropping the HTML is enough, since the pending file exists only within close.
void TableToPDFExporter::abort()
{
    m_html.clear();
    setInUse(false);
}
