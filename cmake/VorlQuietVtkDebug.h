// Read before any VTK header of a sanitizer or debug build (cmake/VorlOptions.cmake).
// Without NDEBUG every inline VTK getter and setter carries a debug print
// that streams its value; parsing those prints was a third of the compile
// time of the sources heavy in VTK headers, and they were much of the code of
// our own VTK classes. Nothing here turns on a VTK object's debug flag, and
// release builds (NDEBUG) drop the prints the same way. Warnings and errors
// VTK reports are unchanged.
#pragma once
#if !defined(NDEBUG) && __has_include(<vtkSetGet.h>)
#include <vtkSetGet.h>
#undef vtkDebugWithObjectMacro
#define vtkDebugWithObjectMacro(self, x)                                                           \
    do {                                                                                           \
    } while (false)
#endif
