/*
 * Adds mid() and low(): with low() at 1 that is 2 + 1 = 3.
 */
#include "top/Top.h"
#include "low/Low.h"

// Declared by hand here, so the signature must match the definition in Mid.cpp.
int mid();

int top()
{
    return mid() + low();
}
