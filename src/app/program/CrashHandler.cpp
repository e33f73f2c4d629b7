/*
 * Turns fatal signals into a crash log followed by an immediate exit. installCrashHandlers does
 * the work that needs Qt and memory first, through CrashLogWriter::prepare, then sets up the
 * alternate stack and last the handlers. The handlers just pass a fixed text to reportCrash and
 * leave.
 */
#include "app/program/CrashHandler.h"

#include "app/program/CrashLogWriter.h"
#include "app/PlatformServices.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

namespace {

// A stack overflow leaves no room on the thread's own stack for the handler.
constexpr std::size_t AlternateStackSize = 256 * 1024;
alignas(16) char g_alternateStack[AlternateStackSize];

// _exit skips static destructors and exit handlers, which could touch state the crash has damaged.
// The parent process sees -1 as 255, the low eight bits.
[[noreturn]] void reportAndExit(const char* message)
{
    reportCrash(message);
    ::_exit(-1);
}

void onOtherCrashSignal(int signal)
{
    // No case needs a break because reportAndExit does not return.
    switch (signal) {
    case SIGBUS:
        reportAndExit("Bus error");
    case SIGFPE:
        reportAndExit("Floating point exception");
    case SIGILL:
        reportAndExit("Illegal instruction");
    default:
        reportAndExit("Segmentation violation");
    }
}

bool installHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    // With nothing extra blocked, a different fatal signal can still arrive while a handler runs;
    // CrashLogWriter::write recognises that by the thread id.
    sigemptyset(&action.sa_mask);
    // A second fault inside the handler ends the process the default way.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    return ::sigaction(signal, &action, nullptr) == 0;
}

QString orDefault(const QString& value, const char* fallback)
{
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

}  // namespace

QString crashLogFolder()
{
    return krv::PlatformServices::localAppDataFolder() + QLatin1Char('/')
           + orDefault(QCoreApplication::organizationName(), "Harvelt");
}

bool installCrashHandlers()
{
    // Leaves the signals to the debugger, which would otherwise compete with these handlers.
    if (krv::PlatformServices::isDebuggerAttached())
        return false;

    const QString application = orDefault(QCoreApplication::applicationName(), "Quorvane");
    // Has to precede the handlers, since write() does nothing until the writer is prepared.
    krv::CrashLogWriter::prepare(crashLogFolder(), application);

    stack_t alternate{};
    // sigaltstack applies to the calling thread alone.
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = AlternateStackSize;
    alternate.ss_flags = 0;
    ::sigaltstack(&alternate, nullptr);

    bool installed = installHandler(SIGSEGV, onSegmentationViolation);
    // The call comes first in the && so that one failure does not keep the remaining signals from
    // being tried.
    installed = installHandler(SIGABRT, onAbortSignal) && installed;
    for (int signal : {SIGBUS, SIGFPE, SIGILL})
        installed = installHandler(signal, onOtherCrashSignal) && installed;
    return installed;
}

void reportCrash(const char* message)
{
    krv::CrashLogWriter::write(message);
}

void onSegmentationViolation(int)
{
    reportAndExit("Segmentation violation");
}

void onAbortSignal(int)
{
    reportAndExit("Abort signal");
}
