#include "mainwindow/StandInSnapshots.h"
