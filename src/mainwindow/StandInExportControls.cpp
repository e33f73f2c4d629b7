// Meta-object code of the stand-ins declared in the header.
#include "mainwindow/StandInExportControls.h"
