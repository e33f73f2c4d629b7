/*
 * Converts surface modes between the views' and the record's numbering; the colour switches must
 * stay inverses, as view 1 is stored as 3 and read back as 1.
 */
#include "datasetsui/MeshSurfaceModes.h"

int toStoredColorTextureMode(int viewportMode)
{
    switch (viewportMode) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
    }
}

int toViewportColorTextureMode(int storedMode)
{
    switch (storedMode) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
    }
}

int toStoredNormalMappingMode(int viewportMode)
{
    return viewportMode == 1 ? 1 : 0;
}

int toViewportNormalMappingMode(int storedMode)
{
    return storedMode == 1 ? 1 : 0;
}
