/*
 * Writes a crash log from inside a signal handler, where allocating memory could deadlock.
 * prepare() therefore runs beforehand in normal context and stores the folders, the name, the time
 * offset and the header text in a static block. write() later claims the writer mark, captures the
 * stack, reads the module table from /proc/self/maps and sends the same report to the log file and
 * to standard error. FixedText and the static buffers carry the text in between, and anything
 * beyond their capacity is cut or dropped.
 */
#include "app/program/CrashLogWriter.h"

#include "app/PlatformServices.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace krv {

namespace {

constexpr std::size_t PathCapacity = 4096;
constexpr std::size_t HeaderCapacity = 8192;
constexpr int FrameCapacity = 2048;
constexpr int ModuleCapacity = 1024;
constexpr std::size_t ModulePathPool = 128 * 1024;

// State filled by prepare() and only read in the handler.
struct PreparedState {
    bool prepared = false;
    char dataFolder[PathCapacity] = {};  // parent of the log folder, created when missing
    char logFolder[PathCapacity] = {};
    char applicationName[256] = {};
    char header[HeaderCapacity] = {};  // symbol set-up and system version lines
    long utcOffsetSeconds = 0;
};
// Has no lock: prepare() must finish before a handler can read it.
PreparedState g_state;

// Buffers the handler works in; static so the crash path allocates nothing.
char g_logPath[PathCapacity];
// Static because 2048 pointers take 16 KB, which would weigh on the handler's stack.
void* g_frames[FrameCapacity];
struct Module {
    std::uintptr_t start;
    std::uintptr_t end;
    const char* path;
};
Module g_modules[ModuleCapacity];
int g_moduleCount = 0;
char g_modulePaths[ModulePathPool];
// Thread id of the thread writing the log; 0 while nobody writes.
std::atomic<pid_t> g_writer{0};

// A fixed-size text builder with nothing but signal-safe operations.
class FixedText {
public:
    // Terminated at once, so text() is a valid string before anything is added.
    FixedText(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) { terminate(); }

    FixedText& add(const char* text)
    {
        // Keeps one byte for the closing zero: a capacity of 4 stores "abc" of "abcd". Null text
        // adds nothing.
        while (text && *text && m_length + 1 < m_capacity)
            m_buffer[m_length++] = *text++;
        // Text left over means it was cut. The flag stays set, so one check after a chain of calls
        // covers them all.
        m_overflow = m_overflow || (text && *text);
        return terminate();
    }
    FixedText& add(char c)
    {
        const char text[2] = {c, 0};
        return add(text);
    }
    // Collects the digits from the lowest up and then emits them in reverse. Zeros fill up to
    // minDigits and the sign is not counted: 7 with two digits gives "07", -5 gives "-05".
    FixedText& addDecimal(std::int64_t value, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, which has no
        // positive counterpart.
        std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
        // Runs at least once so that 0 yields a digit.
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0 && n < 23);
        while (n < minDigits && n < 23)
            digits[n++] = '0';
        if (negative)
            add('-');
        while (n > 0)
            add(digits[--n]);
        return *this;
    }
    // Sixteen upper-case hexadecimal digits, as addresses appear in the log.
    FixedText& addAddress(std::uintptr_t value)
    {
        static const char hex[] = "0123456789ABCDEF";
        // Takes four bits at a time from the top, so 0x1F comes out as 000000000000001F.
        for (int shift = 60; shift >= 0; shift -= 4)
            add(hex[(std::uint64_t(value) >> shift) & 0xF]);
        return *this;
    }

    const char* text() const { return m_buffer; }
    std::size_t length() const { return m_length; }
    bool overflow() const { return m_overflow; }

private:
    FixedText& terminate()
    {
        if (m_capacity > 0)
            m_buffer[m_length < m_capacity ? m_length : m_capacity - 1] = 0;
        return *this;
    }

    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
    bool m_overflow = false;
};

void writeAll(int fd, const char* data, std::size_t size)
{
    // write() may accept fewer bytes than asked, so the loop goes on with the remainder. EINTR is
    // retried; any other error gives up silently, as there is nobody to tell here.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void copyInto(char* out, std::size_t capacity, const QByteArray& bytes)
{
    // Cuts to capacity - 1 bytes and ends with a zero; capacity must be at least 1, or the
    // subtraction wraps.
    const std::size_t n = std::min<std::size_t>(std::size_t(bytes.size()), capacity - 1);
    std::memcpy(out, bytes.constData(), n);
    out[n] = 0;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    // Counts years from 1 March so that a leap day falls at the year's end. Day 0 becomes 719468:
    // era 4, day of era 135080, year of era 369, day of year 306, mp 10, which gives 1 January
    // 1970.
    days += 719468;
    // Rounds towards minus infinity, so a shifted day of -1 belongs to era -1 and dayOfEra stays
    // non-negative.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, which the next line
    // moves into the following civil year.
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Moves the caller's pointer to the first character that is not a hexadecimal digit: "7f3a-"
// returns 0x7F3A and stops on the dash. Without digits it returns 0 and the pointer stays.
std::uintptr_t parseHex(const char*& p)
{
    std::uintptr_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + std::uintptr_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + std::uintptr_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + std::uintptr_t(c - 'A' + 10);
        else
            return value;
    }
}

// Takes one line of /proc/self/maps ("start-end perms offset dev inode path")
// into the module table; consecutive mappings of one file form one module.
void addMapsLine(const char* line, std::size_t& poolUsed)
{
    const char* p = line;
    const std::uintptr_t start = parseHex(p);
    if (*p != '-')
        return;
    ++p;
    const std::uintptr_t end = parseHex(p);
    // Heap, stack and anonymous mappings have no slash in their line and are left out.
    const char* path = std::strchr(p, '/');
    if (!path)
        return;
    // The kernel lists mappings by address, so the parts of one file are usually neighbours:
    // 1000-2000 and 2000-5000 become one module 1000-5000.
    if (g_moduleCount > 0 && std::strcmp(g_modules[g_moduleCount - 1].path, path) == 0) {
        g_modules[g_moduleCount - 1].end = end;
        return;
    }
    const std::size_t length = std::strlen(path);
    // Both limits are tested before anything is stored, with one byte counted for the closing
    // zero. A module that does not fit is skipped and its frames appear without a name.
    if (g_moduleCount >= ModuleCapacity || poolUsed + length + 1 > ModulePathPool)
        return;
    char* stored = g_modulePaths + poolUsed;
    std::memcpy(stored, path, length + 1);
    poolUsed += length + 1;
    g_modules[g_moduleCount++] = Module{start, end, stored};
}

// Reads the loaded modules from /proc/self/maps with plain reads.
void loadModules()
{
    g_moduleCount = 0;
    // Plain open and read avoid the buffers and locks of stdio. If the open fails, the table stays
    // empty and the log is still written.
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char chunk[4096];
    char line[PathCapacity + 128];
    // Kept across reads because a line can begin in one chunk and end in the next. Characters
    // beyond the buffer are dropped until the newline.
    std::size_t lineLength = 0;
    std::size_t poolUsed = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                line[lineLength] = 0;
                addMapsLine(line, poolUsed);
                lineLength = 0;
            } else if (lineLength + 1 < sizeof line) {
                line[lineLength++] = chunk[i];
            }
        }
    }
    ::close(fd);
}

const Module* moduleOf(std::uintptr_t address)
{
    for (int i = 0; i < g_moduleCount; ++i) {
        // The end address is exclusive, as in the maps file.
        if (address >= g_modules[i].start && address < g_modules[i].end)
            return &g_modules[i];
    }
    return nullptr;
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void writeModuleLines(int fd)
{
    char buffer[PathCapacity * 2 + 256];
    for (int i = 0; i < g_moduleCount; ++i) {
        const Module& m = g_modules[i];
        FixedText line(buffer, sizeof buffer);
        line.add(m.path).add(':').add(baseName(m.path)).add(" (").addAddress(m.start).add("), size: ");
        // The size spans the first to the last merged mapping: 0x1000 to 0x5000 gives 16384.
        line.addDecimal(std::int64_t(m.end - m.start)).add(" (result: 0), SymType: '-exported-', PDB: '");
        line.add(m.path).add("'\n");
        writeAll(fd, line.text(), line.length());
    }
}

// One line per frame: address, module, and the name as the dynamic symbol
// table gives it (backtrace_symbols_fd writes without allocating).
void writeFrameLines(int fd, int frameCount)
{
    char buffer[PathCapacity + 256];
    int repeats = 0;
    for (int i = 0; i < frameCount; ++i) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(g_frames[i]);
        // Counts equal neighbouring addresses, as direct recursion leaves them. With a limit of N,
        // N + 1 equal frames are written and the next one puts out the error line and ends the
        // list.
        if (i > 0 && g_frames[i] == g_frames[i - 1]) {
            if (++repeats > CrashLogWriter::maxRecursion) {
                FixedText line(buffer, sizeof buffer);
                line.add("ERROR: StackWalk64-Endless-Callstack!, GetLastError: 0 (Address: ").addAddress(address);
                line.add(")\n");
                writeAll(fd, line.text(), line.length());
                return;
            }
        } else {
            repeats = 0;
        }
        if (address == 0)
            continue;
        // The prefix carries no newline, because backtrace_symbols_fd completes the line with the
        // symbol text and ends it.
        const Module* module = moduleOf(address);
        FixedText line(buffer, sizeof buffer);
        line.addAddress(address).add(" (");
        line.add(module ? baseName(module->path) : "(module-name not available)");
        line.add("): (filename not available): ");
        writeAll(fd, line.text(), line.length());
        ::backtrace_symbols_fd(&g_frames[i], 1, fd);
    }
}

void writeCollectedOutput(int fd, int frameCount)
{
    writeText(fd, g_state.header);
    writeModuleLines(fd);
    writeFrameLines(fd, frameCount);
}

}  // namespace

// Must run before a handler can call write(), since it uses Qt and allocates. Returns false when
// the folder or the application name comes out empty.
bool CrashLogWriter::prepare(const QString& folder, const QString& applicationName)
{
    // backtrace() loads the unwinder on its first call, which allocates.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    // Removes a trailing slash, without which path() would return the folder itself: "/data/logs/"
    // has to give "/data" as parent.
    const QString cleanFolder = QDir::cleanPath(folder);
    copyInto(g_state.logFolder, sizeof g_state.logFolder, QFile::encodeName(cleanFolder));
    copyInto(g_state.dataFolder, sizeof g_state.dataFolder, QFile::encodeName(QFileInfo(cleanFolder).path()));
    copyInto(g_state.applicationName, sizeof g_state.applicationName, applicationName.toUtf8());

    // Looked up now because localtime_r can take locks and read time zone files. The handler adds
    // this offset to UTC, so a clock change during the run does not alter it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local))
        g_state.utcOffsetSeconds = local.tm_gmtoff;

    // The symbol set-up and system version lines do not change during a run.
    QString searchPath = QStringLiteral(".;") + QDir::currentPath() + QLatin1Char(';');
    // applicationDirPath needs an application object; without one the program folder is left out
    // of the search path.
    const QString programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!programFolder.isEmpty())
        searchPath += programFolder + QLatin1Char(';');
    QByteArray header = "SymInit: Symbol-SearchPath: '" + searchPath.toUtf8() + "', symOptions: 0, UserName: '"
                        + PlatformServices::userName().toUtf8() + "'\n";
    utsname system{};
    if (::uname(&system) == 0) {
        int version[3] = {0, 0, 0};
        // Takes what precedes the first dash: "5.15.0-91-generic" gives 5, 15, 0. Missing or
        // non-numeric parts count as 0.
        const QList<QByteArray> numbers = QByteArray(system.release).split('-').value(0).split('.');
        for (int i = 0; i < 3 && i < numbers.size(); ++i)
            version[i] = numbers[i].toInt();
        header += "OS-Version: " + QByteArray::number(version[0]) + '.' + QByteArray::number(version[1]) + '.'
                  + QByteArray::number(version[2]) + " (" + QByteArray(system.sysname) + ' '
                  + QByteArray(system.release) + ' ' + QByteArray(system.version) + ") 0x0-0x0\n";
    }
    copyInto(g_state.header, sizeof g_state.header, header);
    // Set last, after the fields that write() relies on are filled.
    g_state.prepared = g_state.logFolder[0] != 0 && g_state.applicationName[0] != 0;
    return g_state.prepared;
}

bool CrashLogWriter::isPrepared()
{
    return g_state.prepared;
}

// Builds "<application>-crash-1970-01-01-000000.log" for second 0 and returns its length, or 0
// when it does not fit. The fixed widths let names of one application sort by time.
std::size_t CrashLogWriter::crashFileName(char* out, std::size_t capacity, const char* applicationName,
                                          std::int64_t localSeconds)
{
    std::int64_t days = localSeconds / 86400;
    std::int64_t secondsOfDay = localSeconds % 86400;
    // Division truncates towards zero, so times before 1970 need a correction: -1 becomes day -1,
    // second 86399, that is 1969-12-31 at 235959.
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    FixedText name(out, capacity);
    name.add(applicationName).add("-crash-").addDecimal(year, 4).add('-').addDecimal(month, 2).add('-');
    // Second 45296 of the day is 12, 34 and 56, written as 123456.
    name.addDecimal(day, 2).add('-').addDecimal(secondsOfDay / 3600, 2).addDecimal(secondsOfDay / 60 % 60, 2);
    name.addDecimal(secondsOfDay % 60, 2).add(".log");
    return name.overflow() ? 0 : name.length();
}

// Returns the path of the log it opened, or null when the writer is unprepared, re-entered by its
// own thread or unable to open the file.
const char* CrashLogWriter::write(const char* reason)
{
    if (!g_state.prepared)
        return nullptr;
    // The thread id, not the process id, which all threads share and which could not tell a nested
    // fault from another thread's crash.
    const pid_t self = pid_t(::syscall(SYS_gettid));
    pid_t expected = 0;
    // On failure, expected receives the id of the thread that is already writing.
    if (!g_writer.compare_exchange_strong(expected, self)) {
        // A fault while writing the log: give up on it. Another thread that
        // crashes meanwhile waits until the first one ends the process.
        if (expected == self)
            return nullptr;
        // pause() returns after a handled signal, hence the loop.
        for (;;)
            ::pause();
    }

    // A deeper stack keeps its innermost 2048 frames.
    const int frameCount = ::backtrace(g_frames, FrameCapacity);
    loadModules();

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char fileName[512];
    const char* path = nullptr;
    // The results of mkdir are ignored: an existing folder is the normal case, and a real failure
    // shows when the file is opened.
    if (crashFileName(fileName, sizeof fileName, g_state.applicationName,
                      std::int64_t(now.tv_sec) + g_state.utcOffsetSeconds) > 0) {
        ::mkdir(g_state.dataFolder, 0700);
        ::mkdir(g_state.logFolder, 0700);
        FixedText fullPath(g_logPath, sizeof g_logPath);
        fullPath.add(g_state.logFolder).add('/').add(fileName);
        if (!fullPath.overflow()) {
            // O_NOFOLLOW refuses a symbolic link under this name, and 0600 keeps the log to the
            // user. O_TRUNC lets a second crash within the same second replace the first log.
            const int fd = ::open(g_logPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                writeCollectedOutput(fd, frameCount);
                ::close(fd);
                // Shows that the file was opened; a failed write does not change it.
                path = g_logPath;
            }
        }
    }

    // No dialog can be shown from here; the terminal gets what it would have said.
    writeText(2, "Programmabsturz\n");
    writeText(2, reason ? reason : "");
    if (path) {
        writeText(2, "\nDaten wurden gespeichert unter\n");
        writeText(2, path);
    }
    writeText(2, "\n");
    // Standard error gets the full report even when no file could be created.
    writeCollectedOutput(2, frameCount);
    // The writer stays marked: the process ends right after the report.
    return path;
}

}  // namespace krv
