/*
 * Answers system questions on Linux from /proc, the user database and the dynamic loader. Failures
 * come back as plain values, such as 0 bytes or no debugger, and not as errors.
 */
#include "app/PlatformServices.h"

#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace krv {

namespace {

// Files under /proc report size 0, so they are read whole rather than tested for their end.
QList<QByteArray> procFileLines(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

// Reads one "Name:   1234 kB" line of /proc/meminfo; 0 when absent.
std::uint64_t memInfoBytes(const char* name)
{
    // The colon belongs to the key, so a longer name that merely starts the same does not match.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : procFileLines("/proc/meminfo")) {
        if (!line.startsWith(key))
            continue;
        // "MemTotal:   16384 kB" leaves "16384 kB", whose first part times 1024 gives 16777216
        // bytes.
        const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qulonglong kb = parts.value(0).toULongLong(&ok);
        return ok ? std::uint64_t(kb) * 1024u : 0u;
    }
    return 0;
}

}  // namespace

void PlatformServices::writeDebugOutput(const std::string& text, int fileDescriptor)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop continues with the rest. An
        // interrupted call is repeated; after another error the remainder is dropped.
        const ssize_t n = ::write(fileDescriptor, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= std::size_t(n);
    }
}

bool PlatformServices::isDebuggerAttached()
{
    for (const QByteArray& line : procFileLines("/proc/self/status")) {
        // The prefix is 10 characters long, and the number after it is the tracing process, 0 when
        // there is none.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

std::uint64_t PlatformServices::totalPhysicalMemory()
{
    return memInfoBytes("MemTotal");
}

std::uint64_t PlatformServices::availablePhysicalMemory()
{
    // The kernel's estimate of what programs can still get, including cache it can reclaim.
    return memInfoBytes("MemAvailable");
}

QString PlatformServices::osName()
{
    return QSysInfo::kernelType() == QLatin1String("linux") ? QStringLiteral("Linux")
                                                            : QSysInfo::kernelType();
}

QString PlatformServices::userName()
{
    // The entry lives in storage that later calls overwrite, so the name is copied at once.
    if (const passwd* pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString PlatformServices::localAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void PlatformServices::keepGraphicsDriversLoaded()
{
    // Names are collected first and opened after the walk, so the loader is not entered again from
    // its own callback. RTLD_NOLOAD loads nothing new, so only drivers already in the process are
    // kept.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            // 0 continues the walk; another value would end it early.
            return 0;
        },
        &drivers);
    // A second reference that is never given back, and no unloading at all.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace krv
