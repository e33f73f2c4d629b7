#pragma once

class QFrame;
class QLabel;
class QPlainTextEdit;
class QString;
class QVBoxLayout;
class QWidget;

// Pieces the annotation tools' panels share.
namespace annotationform {

// A bold section title.
QLabel* header(const char* objectName, QWidget* parent);
// A value label that reads "not placed" until a position arrives.
QLabel* positionValue(const char* objectName, QWidget* parent);
QPlainTextEdit* textField(QWidget* parent);
QString notPlaced(const char* context);

// The panel's frame and the column its rows go into.
struct Column {
    QFrame* frame = nullptr;
    QVBoxLayout* layout = nullptr;
};
// Names and sizes the panel and opens its column with the bold
// "labelPositionHeader".
Column begin(QWidget* panel, const char* objectName, int width, int height, QLabel*& positionHeader);
// A caption with its position value beside it, which reads "not placed" in
// the panel's translation context until a position arrives.
void addPositionRow(Column& column, const char* context, const char* captionName, const char* valueName,
                    QLabel*& caption, QLabel*& value);
// begin() and the two position rows of a tool that places two points: the
// first "labelPositionCaption" with "labelPosition", the second
// secondCaptionName with "labelPosition2".
Column beginTwoPoints(QWidget* panel, const char* context, int width, int height, const char* secondCaptionName,
                      QLabel*& positionHeader, QLabel*& caption, QLabel*& value, QLabel*& caption2, QLabel*& value2);
// The bold "labelTextHeader" over the annotation's text field.
void addTextSection(Column& column, QLabel*& textHeader, QPlainTextEdit*& edit);

}  // namespace annotationform
