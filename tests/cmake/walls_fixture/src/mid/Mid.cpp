/*
 * Adds 1 to low(), so mid() is 2 when low() is 1.
 */
#include "low/Low.h"

int mid()
{
    return low() + 1;
}
