#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLayout;
class QWidget;

// Pieces the analysis panels are built of: a raised styled frame, a
// one-pixel separator line ("LayoutType" "background"), a bold heading.
QFrame* panelFrame(const QString& objectName, QWidget* parent);
QFrame* panelLine(const QString& objectName, QWidget* parent, const char* layoutType = "background");
QLabel* panelHeading(const QString& objectName, QWidget* parent);
