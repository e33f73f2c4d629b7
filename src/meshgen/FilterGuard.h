#pragma once

#include <iostream>
#include <new>

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>

#include "tasks/ThreadProgress.h"

// Runs one VTK filter update; a failure writes the program's stderr lines
// for that step and returns false. Nothing escapes: a filter's exception
// must not end the worker thread.
template <typename F>
bool guardedUpdate(const char* step, const char* unknownText, F&& update)
{
    try {
        update();
        return true;
    } catch (const std::bad_alloc& e) {
        std::cerr << "Error: " << step << " : Out of memory. \n"
                  << "Exception message returned by VTK: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "Error: " << step << unknownText << "\n";
    }
    return false;
}

// The two spellings the failure lines use.
constexpr const char* kUnknownOccurred = " : Unknown exception occurred. ";
constexpr const char* kUnknownOccured = " : Unknown exception occured. ";

// Filter progress lands in the step's range, and a cancelled run aborts the
// filter at its next progress event.
inline void observeProgress(vtkAlgorithm* filter, ThreadSubProgress* sub)
{
    if (sub != nullptr)
        filter->AddObserver(vtkCommand::ProgressEvent, ThreadProgress::createVtkProgressCallback(sub));
}
