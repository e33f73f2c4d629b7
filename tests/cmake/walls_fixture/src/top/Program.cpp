/*
 * Exits with 0 only when top() adds up to 3, else with 1.
 */
#include "top/Top.h"

int main()
{
    return top() == 3 ? 0 : 1;
}
