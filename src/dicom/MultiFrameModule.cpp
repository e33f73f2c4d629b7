/*
 * Writes and checks the two attributes that describe an item's frames: how many there are, and
 * which attribute steps from frame to frame.
 */
#include "dicom/MultiFrameModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

bool MultiFrameModule::hasRequiredAttributes() const
{
    return allPresent({DCM_NumberOfFrames, DCM_FrameIncrementPointer});
}
void MultiFrameModule::setNumberOfFrames(int frames, bool replace) { putInteger(DCM_NumberOfFrames, frames, replace); }
void MultiFrameModule::setFrameIncrementPointer(const DcmTagKey& tag, bool replace)
{
    // Without an item the call does nothing.
    if (item())
        item()->putAndInsertTagKey(DCM_FrameIncrementPointer, tag, 0, replace);
}

}  // namespace dcm
