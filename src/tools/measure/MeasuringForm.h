#pragma once

class QFrame;
class QString;
class Tool;
class ToolWidget;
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
// The panel's foot ("frameAnnotation"): Apply, off until there is a result,
// keeps the tool's results; Cancel asks to close the panel. A negative
// spacing keeps the style's.
QFrame* applyCancelRow(ToolWidget* panel, Tool* tool, QWidget* parent, QPushButton*& apply, QPushButton*& cancel,
                       int spacing = -1);
// "not measured", translated in the panel's own context.
QString notMeasured(const char* context);

}  // namespace measuringform
