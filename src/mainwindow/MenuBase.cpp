// Meta-object code of the menu base declared in the header.
#include "mainwindow/MenuBase.h"

#include "moc_MenuBase.cpp"
