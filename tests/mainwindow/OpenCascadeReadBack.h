#pragma once

#include <string>

// Open CASCADE's STEP and IGES readers for the window tests, in a source of
// their own: its headers are heavy and define names the batched tests use.
namespace mainwindowtest {

// The faces of a STEP or IGES file (by its suffix) as Open CASCADE's reader
// transfers them; -1 when the file cannot be read.
int openCascadeFaceCount(const std::string& path);

// Open CASCADE builds its STEP and IGES controllers once per process and
// never frees them; made here first, they stay out of the leak report
// (its stacks through Open CASCADE are too short for a suppression to match).
void prepareOpenCascadeControllers();

}  // namespace mainwindowtest
