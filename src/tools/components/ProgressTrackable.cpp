/*
 * Answers the cancel query here, since the header only forward-declares ThreadProgress.
 */
#include "tools/components/ProgressTrackable.h"

#include "tasks/ThreadProgress.h"

bool ProgressTrackable::isCanceled() const
{
    return ThreadProgress::canceledOf(progress);
}
