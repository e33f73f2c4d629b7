/*
 * Holds a stop flag that cancel() sets and canceled() reads; here only assignment from an object
 * whose flag is clear lowers it again.
 */
#include "core/Progress.h"

namespace vorl {

Progress::Progress() : cancelRequested(false) {}

Progress::Progress(const Progress& other) : cancelRequested(other.cancelRequested) {}

Progress& Progress::operator=(const Progress& other)
{
    cancelRequested = other.cancelRequested;
    return *this;
}

Progress::~Progress() = default;

void Progress::cancel()
{
    cancelRequested = true;
}

bool Progress::canceled() const
{
    return cancelRequested;
}

}  // namespace vorl
