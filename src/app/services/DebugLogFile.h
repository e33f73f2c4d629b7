#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QFile;

// The process-wide debug log (option log-debug): function traces, status lines
// of the DICOM network code and the DICOM library's events, one line at a time.
// Off by default; every writer does nothing and returns false while it is off.
// All functions may be called from any thread.
void setDebugLogEnciphered(bool enciphered);
void setDebugLogEnabled(bool on, const QString& path);
bool isDebugLogEnabled();
// The full file name of the open log; empty while the log is off.
QString debugLogFileName();

bool debugLogWriteLine(const QByteArray& text);
bool debugLogAppend(const QByteArray& text);
bool debugLogFlush();
bool debugLogSection(const QByteArray& title);
void setDebugLogExternMarker(int value);
// setDebugLogExternMarker and debugLogWriteLine in one step, so no line of
// another thread can take the marker in between.
bool debugLogWriteMarkedLine(int marker, const QByteArray& text);

// Begin and end of a traced function; FunctionTrace calls these.
void debugLogBeginFunction(const char* name);
void debugLogEndFunction();

// The RSA key (PEM) whose public part enciphers the lines; the compiled-in
// public key unless replaced. Takes effect at the next opening.
void setDebugLogKey(const QByteArray& pem);
QByteArray debugLogKey();

// One open log file with its pending line. Used only through the functions
// above, which serialise every operation.
class DebugLogFile : public QObject {
    Q_OBJECT
public:
    explicit DebugLogFile(bool enciphered, const QByteArray& key);
    ~DebugLogFile() override;

    // Opens the file (".bin.log" appended unless present) and writes the header;
    // false, after telling the user, when the file cannot be created.
    bool open(const QString& path);
    void close();
    QString fileName() const;

    bool writeLine(const QByteArray& text);
    bool append(const QByteArray& text);
    bool flush();
    bool section(const QByteArray& title);
    void setExternMarker(int value);
    void beginFunction(const QByteArray& name);
    void endFunction();

    // The file name for a log path: ".bin.log" appended unless it ends so already.
    static QString logFileName(const QString& path);

private:
    using FunctionStack = std::vector<QByteArray>;

    FunctionStack& currentStack();
    int currentDepth() const;
    bool flushIfPending();
    bool writeText(const QByteArray& text, int depth);
    void appendPiece(const QByteArray& piece, int depth);
    bool storeLine();
    void writeHeader();

    bool m_enciphered = false;
    QByteArray m_key;
    bool m_atLineStart = true;
    QByteArray m_pendingLine;
    int m_externMarker = -1;
    std::unique_ptr<QFile> m_file;
    QString m_fileName;
    // Each thread traces its own calls, so nesting stays right when the GUI
    // thread and network threads write at the same time.
    QHash<Qt::HANDLE, FunctionStack> m_functionStacks;
};
