// Meta-object code of the stand-in declared in the header.
#include "mainwindow/StandInShellPanels.h"
