// The header's seams need no code of their own.
#include "mainwindow/StandInPacs.h"

