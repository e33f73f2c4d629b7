/*
 * Writes a debug log of time-stamped lines, indented by function nesting and optionally enciphered
 * line by line. The free functions take one lock and forward to the single open DebugLogFile, or
 * do nothing when there is none. Inside it, text gathers in a pending line through writeText() and
 * appendPiece(), and storeLine() enciphers, writes and flushes it. The key and the enciphering
 * switch are read when a log is opened, so they have to be set before setDebugLogEnabled(); later
 * changes affect the next log only.
 */
#include "app/services/DebugLogFile.h"

#include "app/services/AsymmetricKey.h"
#include "app/services/BuildInfo.h"
#include "app/services/MessageBoxPresenter.h"

#include <QFile>
#include <QSettings>
#include <QThread>
#include <QTime>
#include <QVariant>

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the public part is compiled in; the private key stays with whoever
// reads the logs.
const char* const compiledInLogKey =
    "-----BEGIN RSA PUBLIC KEY-----\n"
    "MIIBCgKCAQEAlIbhGZSyoQo5bA+CxxxUjJDlqGNlXT+kKqsY1v3I6hURBzWwZ1k6\n"
    "k1UzUvidpx3rvFuC+ZArP3qnbgYV7a7xZcKU4CQpY40zzZtMBWE2Sy+6ybnu/Ov7\n"
    "nMP7+Fl1WqZQUD4fPu8sgyCIOzGSrvXHMhPgdVqlSg1axmo54G0idZQSWfseOdib\n"
    "rnHmyzMeS9sOSMwt7dTiM35zmJDMpNy+tCKllvXRmUP8qJSjfKlaV6Y7vPh2PYNq\n"
    "gwl2+9Cm/+457A3oFDyjZczuIOL4+LKmODNIbW94Vc8EfONUwNOsr9QYdjHQKXMl\n"
    "qSWokAWQVYf/9x5ptiksYbHc8CLSP1e/CwIDAQAB\n"
    "-----END RSA PUBLIC KEY-----\n";

const QString logSuffix = QStringLiteral(".bin.log");

// Module state. One lock serialises every operation on the log, so lines
// stay whole when several threads write.
std::mutex logMutex;
bool enabled = false;
bool enciphered = false;
QString logPath;
QByteArray logKey = QByteArray(compiledInLogKey);
// Null while no log is open. The object takes no lock itself, so it may be touched only with
// logMutex held.
std::unique_ptr<DebugLogFile> logFile;

// One header line: the label as printed and the QSettings key it is read from. A key that is not
// set gives a line with the label alone.
struct PacsSetting {
    const char* label;
    const char* key;
};
const PacsSetting pacsSettings[] = {
    {"Profile: ", "pacs/profile"},
    {"Security Active: ", "pacs/secure"},
    {"Certification Path: ", "pacs/certDir"},
    {"Private Key Path: ", "pacs/privateKeyPath"},
    {"Own Certification Path: ", "pacs/ownCertPath"},
    {"Application Entity Title SCU: ", "pacs/aetScu"},
    {"Application Entity Title PACS: ", "pacs/aetPacs"},
    {"Application Entity Title SCP: ", "pacs/aetScp"},
    {"Port PACS: ", "pacs/portPacs"},
    {"Port SCP: ", "pacs/portScp"},
    {"Host PACS: ", "pacs/hostPacs"},
};

QByteArray timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
}

// Opens a message box, so it must be called without logMutex held.
void showCreationError(const QString& fileName)
{
    krv::MessageBoxRequest request;
    request.iconType = QStringLiteral("Warning");
    request.title = DebugLogFile::tr("Logging Error");
    request.text = DebugLogFile::tr("The log file could not be created.");
    request.details = DebugLogFile::tr("The log file could not be created at %1. Please check if there is enough free "
                                       "disk space and if you have access rights at the log file location.")
                          .arg(fileName);
    request.buttons = 0x400;
    // Also for a start without anybody watching the screen.
    qWarning("%s", qUtf8Printable(request.details));
    krv::MessageBoxPresenter::show(request);
}

}  // namespace

DebugLogFile::DebugLogFile(bool encipheredLines, const QByteArray& key) : m_enciphered(encipheredLines), m_key(key)
{
}

// Destroying the object writes no closing lines; close() has to be called first for those.
DebugLogFile::~DebugLogFile() = default;

// The suffix is added whether or not lines are enciphered. "session" becomes "session.bin.log",
// which itself stays as it is; the comparison is case-sensitive, so "session.BIN.LOG" gets the
// suffix too.
QString DebugLogFile::logFileName(const QString& path)
{
    return path.endsWith(logSuffix, Qt::CaseSensitive) ? path : path + logSuffix;
}

QString DebugLogFile::fileName() const
{
    return m_file ? m_fileName : QString();
}

bool DebugLogFile::open(const QString& path)
{
    const QString name = logFileName(path);
    // The log holds patient and network details: readable by its owner only,
    // also when it replaces an older file of that name.
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open() counts only for a newly created file; an existing one would keep
    // its wider permissions without this call.
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return false;
    }
    m_file = std::make_unique<QFile>();
    m_fileName = name;
    // On success the QFile owns the descriptor and closes it; only the failure path has to close
    // it by hand.
    if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_file.reset();
        return false;
    }
    section("Programm Started Sucessfully");
    storeLine();
    writeHeader();
    return true;
}

void DebugLogFile::writeHeader()
{
    section("PRODUCT INFORMATION");
    writeLine(QByteArray("Produkt Name: ") + krv::buildinfo::productTitle);
    writeLine(QByteArray("Version: ") + krv::buildinfo::version);
    writeLine(QByteArray("Revision: ") + krv::buildinfo::revision);
    // Nothing is pending after writeLine(), so this stores a line holding just the time, which
    // sets the blocks apart.
    flush();
    section("PACS CONFIGURATION");
    QSettings settings;
    for (const PacsSetting& setting : pacsSettings)
        writeLine(QByteArray(setting.label) + settings.value(QLatin1String(setting.key)).toString().toUtf8());
    flush();
    section("APPLICATION OUTPUT");
}

void DebugLogFile::close()
{
    if (!m_file)
        return;
    bool unfinished = false;
    for (const FunctionStack& stack : qAsConst(m_functionStacks))
        unfinished = unfinished || !stack.empty();
    if (unfinished) {
        writeText("Warning: Not all functions ended properly", currentDepth());
        storeLine();
        // The calling thread's own traces first, innermost first.
        std::vector<FunctionStack*> stacks{&currentStack()};
        for (auto it = m_functionStacks.begin(); it != m_functionStacks.end(); ++it) {
            if (&it.value() != stacks.front())
                stacks.push_back(&it.value());
        }
        for (FunctionStack* stack : stacks) {
            while (!stack->empty()) {
                const QByteArray name = stack->back();
                stack->pop_back();
                // The depth is passed explicitly because the stack may belong to another thread.
                // Its size after the pop is the depth at which the function began.
                writeText("Function Still Running: \"" + name + '"', int(stack->size()));
                storeLine();
            }
        }
    }
    storeLine();
    section("Programm Closed Sucessfully");
    m_file->close();
    m_file.reset();
}

// Stacks are kept per thread, so a function has to be ended on the thread that began it. An entry
// is created on first use.
DebugLogFile::FunctionStack& DebugLogFile::currentStack()
{
    return m_functionStacks[QThread::currentThreadId()];
}

// Looks up without inserting, so merely writing text creates no stack for a thread.
int DebugLogFile::currentDepth() const
{
    const auto it = m_functionStacks.constFind(QThread::currentThreadId());
    return it == m_functionStacks.constEnd() ? 0 : int(it->size());
}

// Only the first piece of a line gets a prefix. At depth 2 that is the time, four spaces and four
// more for the nesting; with marker 3 it is "%extern3%", the time and four spaces, without
// nesting. The marker is used up by that line.
void DebugLogFile::appendPiece(const QByteArray& piece, int depth)
{
    if (m_atLineStart) {
        if (m_externMarker >= 0) {
            m_pendingLine += "%extern" + QByteArray::number(m_externMarker) + '%' + timeOfDay() + "    ";
            m_externMarker = -1;
        } else {
            m_pendingLine += timeOfDay() + "    " + QByteArray(2 * depth, ' ');
        }
        m_atLineStart = false;
    }
    m_pendingLine += piece;
}

bool DebugLogFile::writeText(const QByteArray& text, int depth)
{
    if (!text.contains('\n')) {
        appendPiece(text, depth);
        return true;
    }
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // appendPiece() clears the marker, so it is put back after each stored line and every line
    // started by this text carries it. The last part stays pending: "a\nb" stores "a" and leaves
    // "b" for the caller to store or extend.
    const int marker = m_externMarker;
    bool ok = true;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        appendPiece(parts[i].toUtf8(), depth);
        ok = storeLine() && ok;
        m_externMarker = marker;
    }
    appendPiece(parts.last().toUtf8(), depth);
    return ok;
}

// Ends the pending line, or stores one with only the time when none was begun. The pending text is
// cleared even if writing fails, so a failed line is lost, not retried, and the next one starts
// afresh.
bool DebugLogFile::storeLine()
{
    if (!m_file)
        return false;
    if (m_atLineStart)
        m_pendingLine = timeOfDay() + "    ";
    bool written = true;
    if (m_enciphered) {
        std::vector<unsigned char> cipherText;
        AsymmetricKey* key = AsymmetricKey::create();
        // A line that cannot be enciphered is dropped, never stored readable.
        written = AsymmetricKey::loadKey(key, m_key) && AsymmetricKey::encrypt(key, m_pendingLine, cipherText);
        AsymmetricKey::destroy(key);
        if (written) {
            cipherText.push_back('\n');
            written = m_file->write(reinterpret_cast<const char*>(cipherText.data()), qint64(cipherText.size()))
                      == qint64(cipherText.size());
        }
    } else {
        const QByteArray line = m_pendingLine + '\n';
        written = m_file->write(line) == line.size();
    }
    m_pendingLine.clear();
    m_atLineStart = true;
    // Hands the line to the system at once, so lines already stored survive a crash of the
    // program.
    const bool flushed = m_file->flush();
    return written && flushed;
}

bool DebugLogFile::flushIfPending()
{
    return m_atLineStart ? true : storeLine();
}

// Finishes text left over from append() first, so that the new text starts its own line.
bool DebugLogFile::writeLine(const QByteArray& text)
{
    const bool before = flushIfPending();
    const bool written = writeText(text, currentDepth());
    // storeLine() stands first so that short-circuiting cannot skip it after an earlier failure.
    return storeLine() && before && written;
}

bool DebugLogFile::append(const QByteArray& text)
{
    return writeText(text, currentDepth());
}

bool DebugLogFile::flush()
{
    return storeLine();
}

bool DebugLogFile::section(const QByteArray& title)
{
    const bool before = flushIfPending();
    writeText("========== " + title + " ==========", currentDepth());
    return storeLine() && before;
}

// Any negative value means no marker; 0 is a valid one. It applies to the next line begun, not to
// one already pending.
void DebugLogFile::setExternMarker(int value)
{
    m_externMarker = value < 0 ? -1 : value;
}

// The name is pushed after its line is written and endFunction() pops before writing, so both
// lines have the same indentation: a function called from one outermost function shows Begin and
// End at depth 1.
void DebugLogFile::beginFunction(const QByteArray& name)
{
    flushIfPending();
    writeText("Function Begin: \"" + name + '"', currentDepth());
    storeLine();
    currentStack().push_back(name);
}

void DebugLogFile::endFunction()
{
    flushIfPending();
    FunctionStack& stack = currentStack();
    // This also happens when the log was opened between a function's begin and its end, since a
    // new log starts with empty stacks.
    if (stack.empty()) {
        writeText("Warning: Accessing an empty function stack", 0);
    } else {
        // Copied, because pop_back() destroys the element.
        const QByteArray name = stack.back();
        stack.pop_back();
        writeText("Function End: \"" + name + '"', int(stack.size()));
    }
    storeLine();
}

void setDebugLogEnciphered(bool on)
{
    std::lock_guard<std::mutex> lock(logMutex);
    enciphered = on;
}

// Switching on while a log is open closes that log and starts a new one; the same path is then
// truncated.
void setDebugLogEnabled(bool on, const QString& path)
{
    QString failedFile;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        // The old file is closed before the new one is opened, so with an unchanged path its
        // closing lines cannot land in the new log.
        if (logFile) {
            logFile->close();
            logFile.reset();
        }
        enabled = on;
        logPath = path;
        if (!on)
            return;
        if (path.isEmpty()) {
            enabled = false;
            logPath.clear();
            return;
        }
        auto file = std::make_unique<DebugLogFile>(enciphered, logKey);
        if (file->open(path)) {
            // The name with the suffix added, which may differ from the path passed in.
            logPath = file->fileName();
            logFile = std::move(file);
        } else {
            // Remembered here and reported below; std::mutex is not recursive, so logging from the
            // box on this thread would otherwise lock it twice.
            failedFile = DebugLogFile::logFileName(path);
            enabled = false;
            logPath.clear();
        }
    }
    // Shown without the lock, so code run by the box's event loop may log.
    if (!failedFile.isEmpty())
        showCreationError(failedFile);
}

bool isDebugLogEnabled()
{
    std::lock_guard<std::mutex> lock(logMutex);
    return enabled && logFile;
}

QString debugLogFileName()
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logFile ? logFile->fileName() : QString();
}

bool debugLogWriteLine(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logFile && logFile->writeLine(text);
}

bool debugLogAppend(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logFile && logFile->append(text);
}

bool debugLogFlush()
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logFile && logFile->flush();
}

bool debugLogSection(const QByteArray& title)
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logFile && logFile->section(title);
}

void setDebugLogExternMarker(int value)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile)
        logFile->setExternMarker(value);
}

// Marker and text go in under one lock, so a line from another thread cannot pick up the marker in
// between.
bool debugLogWriteMarkedLine(int marker, const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (!logFile)
        return false;
    logFile->setExternMarker(marker);
    return logFile->writeLine(text);
}

void setDebugLogKey(const QByteArray& pem)
{
    std::lock_guard<std::mutex> lock(logMutex);
    logKey = pem;
}

QByteArray debugLogKey()
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logKey;
}

// Without an open log nothing is recorded, so the call leaves no entry for a log opened later.
void debugLogBeginFunction(const char* name)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile)
        logFile->beginFunction(QByteArray(name));
}

void debugLogEndFunction()
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile)
        logFile->endFunction();
}

#include "moc_DebugLogFile.cpp"
