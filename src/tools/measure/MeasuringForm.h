#pragma once

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Pieces of the measuring panels' forms, named for style sheets and tests.
namespace measuringform {

QFrame* separatorLine(const char* objectName, QWidget* parent);
QLabel* label(const char* objectName, QWidget* parent);
QPushButton* button(const char* objectName, QWidget* parent);
// The panel's outer frame ("mainFrame", a styled panel) above a spacer.
QFrame* mainFrame(QWidget* panel);

}  // namespace measuringform
