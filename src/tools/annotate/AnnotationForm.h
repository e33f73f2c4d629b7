#pragma once

class QLabel;
class QPlainTextEdit;
class QString;
class QWidget;

// Pieces the annotation tools' panels share.
namespace annotationform {

// A bold section title.
QLabel* header(const char* objectName, QWidget* parent);
// A value label that reads "not placed" until a position arrives.
QLabel* positionValue(const char* objectName, QWidget* parent);
QPlainTextEdit* textField(QWidget* parent);
QString notPlaced(const char* context);

}  // namespace annotationform
