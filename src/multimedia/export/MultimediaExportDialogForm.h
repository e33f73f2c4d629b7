/*
 * Declares the form that krv::MultimediaExportDialog owns through a unique_ptr and exposes
 * read-only through form(). One call to setupUi() creates the widgets and fills the public fields,
 * which the dialog then uses directly; until then they are null. The fields do not own anything:
 * the widgets belong to the form passed in.
 */
#pragma once

// Forward declarations are enough for pointer fields. Code that calls into a widget has to include
// that widget's header itself.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The export dialog's form, built on the dialog's content widget.
class MultimediaExportDialog {
public:
    // Must run first and only once for a form; it calls retranslateUi() itself.
    void setupUi(QWidget* form);
    // Needs the widgets from setupUi(), so calling it earlier would dereference null pointers.
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout_5 = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QFrame* snapshotPanel = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pushButtonAll = nullptr;
    QPushButton* pushButtonNone = nullptr;
    // Left empty by setupUi(), as the place for the snapshot list.
    QFrame* frameSnapshotList = nullptr;
    QFrame* exportDialogMain = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;

    // Picture settings. label_8 captions the resolution, label_9 is the sign between the sizes and
    // label captions the file format.
    QFrame* pictureExportPanel = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QRadioButton* pictureExportRadioButton = nullptr;
    QFrame* pictureSettingsPanel = nullptr;
    QFormLayout* pictureSettingsLayout = nullptr;
    QLabel* label_8 = nullptr;
    QVBoxLayout* verticalLayout_8 = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QSpinBox* pictureWidthSpinBox = nullptr;
    QLabel* label_9 = nullptr;
    QSpinBox* pictureHeightSpinBox = nullptr;
    QCheckBox* checkBoxKeepPictureRatio = nullptr;
    QPushButton* pushButtonUseCurrentSizePicture = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout_10 = nullptr;
    QComboBox* formatComboBox = nullptr;
    QLabel* stereo3DPictureLabel = nullptr;
    QHBoxLayout* stereo3DPictureComboBoxLayout = nullptr;
    QComboBox* stereo3DPictureFormatComboBox = nullptr;

    // Video settings. label_5 captions the resolution, label_2 the duration, label_4 its unit,
    // label_7 the frame rate and label_10 the format.
    QFrame* videoExportPanel = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QRadioButton* videoExportRadioButton = nullptr;
    QFrame* videoSettingsPanel = nullptr;
    QFormLayout* videoSettingsLayout = nullptr;
    QLabel* label_5 = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QSpinBox* resWidthSpinBox = nullptr;
    QLabel* label_12 = nullptr;
    QSpinBox* resHeightSpinBox = nullptr;
    QCheckBox* checkBoxKeepVideoRatio = nullptr;
    QPushButton* pushButtonUseCurrentSizeVideo = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QDoubleSpinBox* durationSpinBox = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_7 = nullptr;
    QHBoxLayout* horizontalLayout_8 = nullptr;
    QComboBox* framerateComboBox = nullptr;
    QLabel* label_10 = nullptr;
    QHBoxLayout* horizontalLayout_9 = nullptr;
    QComboBox* containerComboBox = nullptr;
    QLabel* stereo3DVideoLabel = nullptr;
    QHBoxLayout* stereo3DVideoComboBoxLayout = nullptr;
    QComboBox* stereo3DVideoFormatComboBox = nullptr;

    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    QLabel* exportRunningLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    // Makes the two radio buttons exclusive across their separate panels.
    QButtonGroup* buttonGroup = nullptr;
};

}  // namespace Ui
