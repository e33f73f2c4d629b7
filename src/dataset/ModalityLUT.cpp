/*
 * Marks the table valid on set and returns it to the invalid identity on reset.
 */
#include "dataset/ModalityLUT.h"

namespace vorl {

void ModalityLUT::set(const double& newSlope, const double& newIntercept)
{
    slope = newSlope;
    intercept = newIntercept;
    valid = true;
}

void ModalityLUT::reset()
{
    *this = ModalityLUT();
}

}  // namespace vorl
