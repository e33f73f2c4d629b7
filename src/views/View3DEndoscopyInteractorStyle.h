#pragma once

#include <string>

#include "dataset/DatasetWorldEmbedding.h"
#include "views/InteractorStyleCommon.h"

namespace krv {

// Fly-through navigation of the 3D view: the left button looks around (Ctrl
// slides), the middle button rolls, Ctrl+right and the wheel change the view
// angle (kept within 1 to 359 degrees), and the arrow keys fly forward or
// back and roll. Key symbols compare without regard to case, so "left" and
// "Left" name the same key. The flying state lasts while a key or button
// is held.
class View3DEndoscopyInteractorStyle : public InteractorStyleCommon {
    Q_OBJECT
public:
    static View3DEndoscopyInteractorStyle* New();
    vtkTypeMacro(View3DEndoscopyInteractorStyle, InteractorStyleCommon);

    View3DEndoscopyInteractorStyle(const View3DEndoscopyInteractorStyle&) = delete;
    void operator=(const View3DEndoscopyInteractorStyle&) = delete;

    enum { StateFlying = 1028 };
    enum Keys { KeyLeft = 1, KeyRight = 2, KeyUp = 4, KeyDown = 8 };

    virtual void setInvertWheel(int on);
    virtual void setInvertHorizontal(int on);
    virtual void setInvertVertical(int on);
    virtual void setStepSize(double size);
    virtual void setTurnAngle(double angle);
    virtual int getInvertWheel() const { return invertWheel; }
    virtual int getInvertHorizontal() const { return invertHorizontal; }
    virtual int getInvertVertical() const { return invertVertical; }
    virtual double getStepSize() const { return stepSize; }
    virtual double getTurnAngle() const { return turnAngle; }
    void setKeys(const std::string& left, const std::string& right, const std::string& up, const std::string& down);
    void setEmbedding(const vorl::DatasetWorldEmbedding& e) { embedding = e; }
    int getKeyMask() const { return keyMask; }
    int getButtonMask() const { return buttonMask; }

    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseMove() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;
    void OnKeyDown() override;
    void OnKeyPress() override;
    void OnKeyUp() override;

protected:
    View3DEndoscopyInteractorStyle();
    ~View3DEndoscopyInteractorStyle() override;

private:
    void startFlying();
    void stopFlyingWhenIdle();
    void changeViewAngle(double delta);
    bool moveStep();
    int keyBit(const char* symbol) const;

    double panFactor = 0.05;
    double lookFactor = 4.0;
    int keyMask = 0;
    int buttonMask = 0;
    double stepSize = 5.0;
    double turnAngle = 5.0;
    int invertWheel = 0;
    int invertHorizontal = 0;
    int invertVertical = 0;
    std::string keys[4] = {"Left", "Right", "Up", "Down"};
    vorl::DatasetWorldEmbedding embedding;
};

}  // namespace krv
