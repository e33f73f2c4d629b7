#pragma once

#include "core/TransformationMatrix.h"
#include "widgets/KRV_Dialog.h"

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;

// A small non-modal dialog for one elementary manipulation: a rotation about
// a coordinate axis (degrees), a translation (mm) or a scaling. OK hides it,
// computes the matrix, emits changeAccepted() (receivers read getMatrix()
// then) and resets the mode's fields; Cancel hides and resets without a
// signal; Escape only hides. The rotations about Y and Z turn the other way
// from the one about X (their matrices are the transposes), and the angle
// uses pi as 3.14159265, as the program always has.
class WorldMatrixManipulation : public KRV_Dialog {
    Q_OBJECT
public:
    enum ManipulationMode { Rotation = 0, Translation = 1, Scaling = 2 };

    explicit WorldMatrixManipulation(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WorldMatrixManipulation() override;

    // Shows the fields of mode 0, 1 or 2 and the dialog; another value shows
    // no fields and keeps the title.
    void showManipulation(int mode);
    vorl::TransformationMatrix getMatrix() const { return m_matrix; }
    int mode() const { return m_mode; }

signals:
    void changeAccepted();

private slots:
    void acceptChange();
    void abortChange();

private:
    void showModeControls(int mode);
    void computeMatrix();
    void resetInputs();

    QFrame* m_frames[3] = {};
    QDoubleSpinBox* m_scaling[3] = {};
    QDoubleSpinBox* m_translation[3] = {};
    QDoubleSpinBox* m_angle = nullptr;
    QComboBox* m_axis = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_mode = -1;
    vorl::TransformationMatrix m_matrix;
};
