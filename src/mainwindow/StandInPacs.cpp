// Meta-object code of the stand-ins declared in the header.
#include "mainwindow/StandInPacs.h"

#include "moc_StandInPacs.cpp"
