// Reaches up a level: the walls refuse it.
#include "top/Top.h"

int upward()
{
    return top();
}
