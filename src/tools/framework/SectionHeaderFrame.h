#pragma once

#include <QFrame>

// Titled header of a tool section; a left click on it asks to toggle the
// section. Stands in for the main window's category frame, which offers the
// same signal.
class SectionHeaderFrame : public QFrame {
    Q_OBJECT
public:
    explicit SectionHeaderFrame(QWidget* parent = nullptr) : QFrame(parent) {}
signals:
    void leftMBClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
