#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QToolButton;

// The pictures of the side panels' square buttons, drawn in code so that
// they show whatever style sheet is in force (the sheets picture only the
// top bar and the tool buttons).
namespace buttonpictures {

enum class Picture {
    None,
    Camera,
    Play,
    Turn,
    Export,
    Import,
    New,
    NewGroup,
    Delete,
    Properties,
    ToModel,
    ToMask,
    Open,
    Save,
    Close,
    Recent,
    Projects,
    Patient,
    Collection,
    // The description editor's link templates.
    Annotation,
    Image,
    Link,
};

QIcon pictureOf(Picture kind);

// The picture for a panel button's "ButtonType" property; None for a type
// that shows its own text or arrow.
Picture pictureForType(const QString& buttonType);

// Gives a button of the panels its picture by its "ButtonType" unless it
// has one: on its default action where it has one (the button takes its
// icon from there whenever the action changes).
void givePicture(QToolButton* button);

// An open/close button of a panel header: an arrow that points down while
// the panel is open and right while it is closed, and a tooltip saying what
// a click does. `action` carries the tooltip where the button has it as
// default action.
void showOpenState(QToolButton* button, bool open, const QString& panelName, QAction* action = nullptr);

}  // namespace buttonpictures
