#pragma once

#include <QString>

// Installs the process's crash handlers; false when a debugger is attached
// and nothing was installed. The crash log goes to the organisation's folder
// in the user's data folder and is named after the application.
bool installCrashHandlers();

// The folder crash logs go to: the organisation's folder in the user's data folder.
QString crashLogFolder();

// Writes the crash log of the calling thread for the given reason.
// Async-signal-safe once the handlers are installed.
void reportCrash(const char* message);

// Handlers of an access violation and of an abort: report, then end the
// process with exit code -1.
void onSegmentationViolation(int signal);
void onAbortSignal(int signal);
