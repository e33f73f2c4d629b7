#pragma once

#include <QList>
#include <QString>

// The help entries of the status bar's help line: ids 1 to 62, each a text
// with placeholders "%1", "%2", ... and the key and mouse pictures that fill
// them; any other id is an empty entry.
enum StatusBarHelpId : int {
    HelpReady = 1,
    HelpRotate3DLeft = 2,
    HelpRotate3DLeftOrKeys = 3,
    HelpRotate3DRight = 4,
    HelpRotatePlaneBorder = 5,
    HelpSliceChangeLeft = 6,
    HelpSliceChangeRight = 7,
    HelpWindowingRight = 8,
    HelpWindowingLeft = 9,
    HelpLastId = 62
};

// Picture kinds 1 to 26 of the help line; any other value has no picture.
enum StatusBarHelpIcon : int {
    IconAlt = 1, IconShift, IconCtrl, IconPlus, IconMouseLeft, IconMouseLeftDouble, IconMouseMoveLeft,
    IconMouseMoveLRLeft, IconMouseMoveUDLeft, IconMouseRight, IconMouseRightDouble, IconMouseMoveRight,
    IconMouseMoveLRRight, IconMouseMoveUDRight, IconMouseMiddle, IconMouseMoveMiddle, IconMouseMoveLRMiddle,
    IconMouseMoveUDMiddle, IconMouseLeftRight, IconMouseWheelTurn, IconKeyLeft, IconKeyRight, IconKeyDown,
    IconKeyUp, IconBoundingBox, IconClippingBox
};

struct StatusBarHelpEntry {
    QString text;  // translated, with the placeholders
    QList<StatusBarHelpIcon> icons;
};

// The entry of an id, translated now (context "StatusBarHelp").
StatusBarHelpEntry statusBarHelpEntry(StatusBarHelpId id);
// Resource base name of a picture kind; "Strg" for Ctrl in German (language 1).
QString statusBarHelpIconName(StatusBarHelpIcon icon, int language);
// ":/images/Info-Icons/<name><variant>[_grau].png"
QString statusBarHelpIconPath(StatusBarHelpIcon icon, bool enabled, int variant, int language);
