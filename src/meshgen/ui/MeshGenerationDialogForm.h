/*
 * Holds plain pointers to the widgets of the mesh generation dialog, with methods that build them,
 * give them their texts and pass settings between them and a MeshCreatorParameters record. The
 * pointers start out null, so setupUi has to run before the other methods or any code that uses a
 * control. The two parameter methods are opposites: the one taking a const record can only carry
 * values into the controls, while the one taking a mutable record carries them back out.
 */
#pragma once

// Forward declarations are enough because the class below holds only pointers and references; code
// that calls into a widget has to include that widget's Qt header itself.
class MeshCreatorParameters;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QProgressBar;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace Ui {

// The controls of the mesh generation dialog, written by hand. Several
// panels are never shown: their controls carry values between the parameter
// record and the dialog. Owns nothing; Qt's parents delete the widgets.
class MeshGenerationDialog {
public:
    void setupUi(QWidget* content);
    // Kept apart from setupUi so that the texts can be set again, for instance after a language
    // change, without building the widgets a second time.
    void retranslateUi(QWidget* content);

    // The caller sets p's two triangle estimates first: the relative target
    // is formed from them.
    void readMeshCreatorParameters(MeshCreatorParameters& p);
    void writeMeshCreatorParameters(const MeshCreatorParameters& p);

    QFrame* previewPanel = nullptr;
    QWidget* sizeEstimatePanel = nullptr;
    QLabel* label_7 = nullptr;
    QLabel* triangleEstimate = nullptr;
    QLabel* label_8 = nullptr;
    QLabel* kbEstimate = nullptr;
    QLabel* computingLabel = nullptr;
    QCheckBox* checkBoxPreview = nullptr;
    QWidget* previewSubPanel = nullptr;
    QProgressBar* progressBar = nullptr;

    QFrame* frame_2 = nullptr;
    QFrame* borderEnhancementMainPanel = nullptr;
    QFrame* thresholdSubPanel = nullptr;
    QCheckBox* checkBoxuse_iso_values = nullptr;
    QFrame* histogramSubPanel = nullptr;
    QFrame* use_iso_valuesSubPanel = nullptr;
    QCheckBox* checkBoxIsoValueLevel = nullptr;
    QFrame* use_iso_valuesSliderSubPanel = nullptr;
    QWidget* widget_2 = nullptr;
    QLabel* nonIsoSmoothingLevelLabel = nullptr;
    QSpinBox* meshSmoothingNonIsoSpinBox = nullptr;
    QSlider* meshSmothingNonIsoSlider = nullptr;
    QLabel* nonIsoSmoothingPercentageLabel = nullptr;
    QLabel* label_13 = nullptr;
    QLabel* label = nullptr;
    QFrame* maskSmoothingSubPanel = nullptr;
    QLabel* label_10 = nullptr;
    // A QDoubleSpinBox rounds to its number of decimals, two by default: unless more are set,
    // 0.333 put in comes back as 0.33. This matters wherever a control only carries a value from
    // one record to the next.
    QDoubleSpinBox* spinBoxMaskSmoothingFactorPerIteration = nullptr;
    QLabel* label_11 = nullptr;
    QSpinBox* spinBoxMaskSmoothingIterationCount = nullptr;
    QFrame* frameLine_2 = nullptr;
    QFrame* cubifySubPanel = nullptr;
    QCheckBox* checkBoxcubify = nullptr;

    QFrame* meshDecimationMainPanel = nullptr;
    QCheckBox* checkBoxMeshDecimation = nullptr;
    QFrame* meshSizePanel = nullptr;
    QLabel* label_15 = nullptr;
    QSpinBox* meshSizeSpinBox = nullptr;
    QFrame* meshSizeFrame = nullptr;
    QSlider* meshSizeSlider = nullptr;
    QLabel* MeshSizeLabel = nullptr;
    QLabel* minimalRelativeTriangleNumberLabel = nullptr;
    QLabel* label_17 = nullptr;
    QLabel* maximalRelativeTriangleNumberLabel = nullptr;
    QProgressBar* meshSizeProgress = nullptr;
    QFrame* frameLine = nullptr;
    QFrame* meshModificationSubPanel = nullptr;
    QFrame* frame = nullptr;
    QRadioButton* radioButtonMeshDecimation = nullptr;
    QRadioButton* radioButtonMeshSubdivision = nullptr;
    QFrame* meshDecimationSubPanel = nullptr;
    QRadioButton* radioButtonDeciRelTarget = nullptr;
    QDoubleSpinBox* spinBoxDeciRelTarget = nullptr;
    QRadioButton* radioButtonDeciAbsTarget = nullptr;
    // A QSpinBox clamps to its range, 0 to 99 by default. The range has to be widened before a
    // triangle count goes in, otherwise setValue(50000) would leave 99.
    QSpinBox* spinBoxDeciAbsTarget = nullptr;
    QFrame* meshSubdivisionSubPanel = nullptr;
    QRadioButton* radioButtonSubdiRelTarget = nullptr;
    QDoubleSpinBox* spinBoxSubdiRelTarget = nullptr;
    QRadioButton* radioButtonSubdiAbsTarget = nullptr;
    QSpinBox* spinBoxSubdiAbsTarget = nullptr;

    QFrame* meshSmoothingMainPanel = nullptr;
    QCheckBox* checkBoxMeshSmoothing = nullptr;
    QFrame* meshSmoothingSliderPanel = nullptr;
    QWidget* widget = nullptr;
    QLabel* smoothingLevelLable = nullptr;
    QSpinBox* meshSmoothingSpinBox = nullptr;
    QSlider* meshSmoothingSlider = nullptr;
    QLabel* smoothingPercentageLabel = nullptr;
    QLabel* label_6 = nullptr;
    QLabel* label_14 = nullptr;
    QFrame* meshSmoothingSubPanel = nullptr;
    QLabel* label_4 = nullptr;
    QDoubleSpinBox* doubleSpinBoxSmoothingFactorPerIteration = nullptr;
    QLabel* label_3 = nullptr;
    QSpinBox* spinBoxSmoothingIterationCount = nullptr;

    QFrame* resetViewPanel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    // Button groups are not widgets and draw nothing; by default a group lets only one of its
    // buttons be checked at a time.
    QButtonGroup* buttonGroupDecimation = nullptr;
    QButtonGroup* buttonGroupSubdivision = nullptr;
};

} // namespace Ui
