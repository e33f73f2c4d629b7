#include "mainwindow/AnnotationControlsPanel.h"

// The class lives in its header; this unit gives it its meta-object.
