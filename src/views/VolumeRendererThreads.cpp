/*
 * Asks VTK at each call, so a changed default is picked up.
 */
#include "views/VolumeRendererThreads.h"

#include <vtkMultiThreader.h>

namespace krv {

int volumeRendererDefaultThreads()
{
    return vtkMultiThreader::GetGlobalDefaultNumberOfThreads();
}

}  // namespace krv
