#include "tools/components/ProgressTrackable.h"

#include "resources/ThreadProgress.h"

bool ProgressTrackable::isCanceled() const
{
    return ThreadProgress::canceledOf(progress);
}
