/*
 * Counts the faces Open CASCADE transfers from a STEP or IGES file, with one template serving both
 * reader classes, and builds the library's controllers ahead of their first use.
 */
#include "OpenCascadeReadBack.h"

#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mainwindowtest {

namespace {

template <typename Reader>
int faces(const std::string& path)
{
    Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0)
        return -1;
    int n = 0;
    for (TopExp_Explorer e(reader.OneShape(), TopAbs_FACE); e.More(); e.Next())
        ++n;
    return n;
}

}  // namespace

int openCascadeFaceCount(const std::string& path)
{
    // The match is case-sensitive and needs a character before the suffix: "a.step" takes the STEP
    // reader, "a.STEP" the IGES one.
    const bool step = path.size() > 5 && path.compare(path.size() - 5, 5, ".step") == 0;
    return step ? faces<STEPControl_Reader>(path) : faces<IGESControl_Reader>(path);
}

void prepareOpenCascadeControllers()
{
#if defined(__SANITIZE_ADDRESS__)
    // Lasts to the end of the function, so both Init calls run under it.
    __lsan::ScopedDisabler untracked;
#endif
    STEPControl_Controller::Init();
    IGESControl_Controller::Init();
}

}  // namespace mainwindowtest
