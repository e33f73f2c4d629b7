// Reaches into a sub-folder with a line of its own: the walls refuse it.
#include "low/sub/Sub.h"

int sideways()
{
    return sub();
}
