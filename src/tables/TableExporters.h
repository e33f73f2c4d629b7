#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractItemModel;
class QSaveFile;
class QTextStream;

// Writes tables of texts into one file: open, any number of lines and
// tables, then close to commit or abort to drop. The file is written beside
// its destination and renamed over it only on commit, so a failed export
// leaves the old file as it was. Every failure leaves a message in
// errorString().
class TableExporterBase {
    Q_DECLARE_TR_FUNCTIONS(TableExporterBase)
public:
    TableExporterBase();
    virtual ~TableExporterBase();
    TableExporterBase(const TableExporterBase&) = delete;
    TableExporterBase& operator=(const TableExporterBase&) = delete;

    // open, exportTable and close in one go; aborts on a failing step.
    virtual bool exportToFile(const QAbstractItemModel& model, const QString& fileName);
    virtual bool open(const QString& fileName);
    virtual bool exportTable(const QAbstractItemModel& model) = 0;
    virtual bool close();
    virtual void abort();
    virtual QString formatName() const = 0;

    QString errorString() const { return m_errorText; }
    bool isInUse() const { return m_inUse; }

protected:
    // "Could not write <what> to <format> file: " and the detail.
    QString writeMessage(const QString& what, const QString& detail) const;
    // "Could not write <format> File <file name>:" and the detail.
    QString fileMessage(const QString& fileName, const QString& detail) const;
    QString noFileMessage(const QString& what) const;
    QString inUseMessage(const QString& fileName) const;
    bool fail(const QString& message);
    void setInUse(bool inUse) { m_inUse = inUse; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // The stream into the pending file; only while in use (not for PDF).
    QTextStream& stream();

private:
    QString m_errorText;
    bool m_inUse = false;
    QString m_fileName;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
};

class TableToMarkdownExporter : public TableExporterBase {
    Q_DECLARE_TR_FUNCTIONS(TableToMarkdownExporter)
public:
    TableToMarkdownExporter() = default;

    // One line; line breaks inside text become blanks so it stays one line.
    bool writeLine(const QString& text);
    bool exportTable(const QAbstractItemModel& model) override;
    QString formatName() const override;

    // A text that a Markdown viewer shows as it is: "&", "<", ">" as
    // entities, line breaks as blanks. Cells get it; callers use it for
    // names in their own lines.
    static QString plainText(const QString& text);
};

class TableToCSVExporter : public TableExporterBase {
    Q_DECLARE_TR_FUNCTIONS(TableToCSVExporter)
public:
    explicit TableToCSVExporter(int columnCount);

    bool open(const QString& fileName) override;
    // Exactly columnCount texts.
    bool writeRow(const QStringList& values);
    // text in the first field, the others empty.
    bool writeLine(const QString& text);
    bool exportTable(const QAbstractItemModel& model) override;
    QString formatName() const override;

    // One field, quoted; a text that a spreadsheet would run as a formula
    // gets a leading "'".
    static QString field(const QString& text);

private:
    void writeCsvRow(const QStringList& values);
    QString columnMismatch(const QString& what) const;

    const int m_columnCount;
};

// Collects HTML and prints it to an A4 PDF on commit.
class TableToPDFExporter : public TableExporterBase {
    Q_DECLARE_TR_FUNCTIONS(TableToPDFExporter)
public:
    TableToPDFExporter() = default;

    bool open(const QString& fileName) override;
    // Appends HTML as it is: callers escape their texts (toHtmlEscaped).
    bool writeHtml(const QString& text);
    // Header labels and cells are shown as plain text.
    bool exportTable(const QAbstractItemModel& model) override;
    bool close() override;
    void abort() override;
    QString formatName() const override;

private:
    QString m_html;
};
