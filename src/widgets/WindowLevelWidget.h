#pragma once

#include <QObject>

namespace krv {
class WindowLevelMenuSink;
}

// Knows the value range of the current dataset and emits the window and
// level of the contrast preset the user picks. Shows nothing itself: the
// presets live in the View menu.
class WindowLevelWidget : public QObject {
    Q_OBJECT
public:
    WindowLevelWidget();

    void setValueRange(double minimum, double maximum);
    double minimumValue() const { return m_minimum; }
    double maximumValue() const { return m_maximum; }

    void addToViewMenu(krv::WindowLevelMenuSink* viewMenu);

signals:
    void windowLevelChanged(double window, double level, bool isHU);
    void changeWindowLevelAutomatically();

public slots:
    void setFullWindowLevel();
    void setAutomaticWindowLevel();
    void setManualWindowLevel();
    void setBonesWindowLevel();
    void setSoftTissueWindowLevel();
    void setUltrasoundWindowLevel();

private:
    double m_minimum = 0.0;
    double m_maximum = 0.0;
};
