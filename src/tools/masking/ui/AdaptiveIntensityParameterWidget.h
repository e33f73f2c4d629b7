/*
 * Declares the settings panel with its controls, the slots that react to them and the small state
 * behind the Apply button. Controls are created in addProgressBar and connected in connectToTool,
 * both run by the constructor. After that the slots pass changes to the tool and take its signals
 * back.
 */
#pragma once

#include "dataset/TypeID.h"
#include "tools/framework/ToolWidget.h"

class AdaptiveIntensityTool;
class QButtonGroup;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolButton;
class StructureInputField;

// The adaptive intensity tool's panel: the correction area, the gradient form
// (an axis or a start area), the levelling function (start and destination
// values, or markers) and Apply. Apply is enabled only when a run can write
// an output: marker mode needs a marker, start-area mode a start area.
class AdaptiveIntensityParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    // The tool may be null: the slots check for it, and the panel then only updates itself.
    AdaptiveIntensityParameterWidget(AdaptiveIntensityTool* tool, QWidget* parent = nullptr);
    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    void connectToTool() override;

    // The accessors hand out the live widgets, which stay owned by the panel. Changing a value
    // through them fires the same signals as user input.
    StructureInputField* correctionAreaField() const { return areaField; }
    StructureInputField* startAreaField() const { return startField; }
    QToolButton* applyControl() const { return applyButtonControl; }
    QRadioButton* startAreaButton() const { return startAreaRadio; }
    QRadioButton* linearButton() const { return linearRadio; }
    QRadioButton* markerButton() const { return markerRadio; }
    QLabel* markerCountLabel() const { return countLabel; }
    QLabel* messageLabel() const { return message; }
    QSpinBox* neighborhoodBox() const { return neighborhoodSpin; }
    QDoubleSpinBox* startBox() const { return startSpin; }
    QDoubleSpinBox* destinationBox() const { return destinationSpin; }
    QButtonGroup* axisButtons() const { return axisGroup; }

signals:
    // Carries the axis index 0 to 2, or -1 while a start area is used instead.
    void correctionDirectionChanged(int to);

public slots:
    void showDestinationValuePanel(bool visible);
    void showMarkerPanel(bool visible);
    void updateInputFields();
    void changeMarkerCount(int count);
    void setDestinationIntensity(double intensity);
    void setStartIntensity(double intensity);
    void applyDistTransform();
    void setProgressBarVisible(bool visible) override;
    // Changes the decimals of both intensity boxes, which may round the values they hold.
    void setSpinboxDecimalsFromTypeId(vorl::TypeID id);
    void changeWorkMode(int to);
    void changeCorrectionDirection(int to);
    void neighborHoodSpinBoxChanged(int value);
    void showStopped(const QString& text);

private:
    // Derives the state of Apply from the checked function and the three fields below the tool
    // pointer.
    void updateApply();

    // Not owned; set once by the constructor.
    AdaptiveIntensityTool* adaptiveTool;
    // Last count reported by the tool, not counted here.
    int markerCount = 0;
    // True while the gradient starts from a mask instead of running along an axis.
    bool startAreaMode = false;
    // Set by the tool's segmentationSelected signal and cleared on entering start-area mode. It
    // has no effect in direction mode.
    bool startAreaChosen = false;
    // Parent of everything above the buttons, so hiding it clears the panel during a run while the
    // button row is handled separately.
    QFrame* sections = nullptr;
    QLabel* areaTitle = nullptr;
    StructureInputField* areaField = nullptr;
    QLabel* gradientTitle = nullptr;
    // Button groups are plain QObjects owned by the panel; they do not own their buttons.
    QButtonGroup* workModeGroup = nullptr;
    QRadioButton* directionRadio = nullptr;
    QRadioButton* startAreaRadio = nullptr;
    QFrame* directionPanel = nullptr;
    QLabel* directionDescription = nullptr;
    QButtonGroup* axisGroup = nullptr;
    QFrame* startAreaPanel = nullptr;
    QLabel* startAreaDescription = nullptr;
    StructureInputField* startField = nullptr;
    QLabel* functionTitle = nullptr;
    QButtonGroup* functionGroup = nullptr;
    QRadioButton* linearRadio = nullptr;
    QRadioButton* markerRadio = nullptr;
    QFrame* valuePanel = nullptr;
    QLabel* valueTitle = nullptr;
    QLabel* startLabel = nullptr;
    QDoubleSpinBox* startSpin = nullptr;
    QLabel* destinationLabel = nullptr;
    QDoubleSpinBox* destinationSpin = nullptr;
    QFrame* markerPanel = nullptr;
    QLabel* markerDescription = nullptr;
    QLabel* countLabel = nullptr;
    QToolButton* deleteButton = nullptr;
    QLabel* neighborhoodLabel = nullptr;
    QSpinBox* neighborhoodSpin = nullptr;
    QFrame* bottomLine = nullptr;
    QToolButton* applyButtonControl = nullptr;
    QToolButton* cancelButtonControl = nullptr;
    // Sits inside sections and is therefore hidden along with it.
    QLabel* message = nullptr;
};
