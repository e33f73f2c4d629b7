/*
 * Builds the widget tree of the export dialog in code. setupUi() stacks a row of two columns above
 * the OK and Cancel buttons: a snapshot panel on the left, and on the right the picture settings,
 * the video settings and a notice. It stores each widget in a public field and ends by calling
 * retranslateUi(), which fills in the visible texts and can run again after a language change.
 * Small helpers give the repeated size boxes, combo boxes and "×" labels the same look. No signal
 * is connected and no combo box gets an entry here, so behaviour and choices come from the user of
 * the form.
 */
#include "multimedia/export/MultimediaExportDialogForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Hook of the application style sheet.
void markFrame(QFrame* frame)
{
    // A style sheet can select on this dynamic property, so the string has to match its selector
    // exactly. The property is set while the frame is being built because Qt does not re-evaluate
    // such rules by itself when a property changes later.
    frame->setProperty("FrameType", QStringLiteral("MeshGeneration"));
}

// Makes one pixel dimension of a resolution. Widths and heights of both export kinds come from
// here, so they share the limits 10 to 16777215.
QSpinBox* sizeBox(QWidget* parent, const char* name, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range has to come before the value: a new QSpinBox ends at 99, so setting 1920 first
    // would leave 99 in the box.
    box->setRange(10, 16777215);
    box->setValue(value);
    box->setMinimumWidth(85);
    // Width and height boxes share a row with a narrow label between them; both expand
    // horizontally, so they take up the spare width.
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// Returns an empty box at least 180 pixels wide. Callers whose entries should decide the width
// switch the size policy to AdjustToContents afterwards.
QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(180);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// The label between width and height. It is still blank when returned; retranslateUi() sets the
// sign.
QLabel* timesLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(10);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// Call this once, on a widget that has no layout yet, because Qt refuses to install a second one.
// The widgets become descendants of the form and are deleted with it, so the fields must not be
// used after that.
void MultimediaExportDialog::setupUi(QWidget* form)
{
    // A name the caller has already given is kept, so style rules or lookups that use it still
    // work.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("MultimediaExportDialog"));
    form->resize(688, 616);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // Passing the form installs this as its top-level layout. The row below is made without a
    // parent and gets its owner when addLayout() puts it in.
    verticalLayout_5 = new QVBoxLayout(form);
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setSpacing(2);

    snapshotPanel = new QFrame(form);
    snapshotPanel->setObjectName(QStringLiteral("snapshotPanel"));
    snapshotPanel->setMinimumSize(290, 340);
    // Together with the minimum width of 290 this fixes the panel's width, so extra dialog width
    // goes to the settings column. The height may still grow from 340 upwards.
    snapshotPanel->setMaximumWidth(290);
    snapshotPanel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    snapshotPanel->setFrameShape(QFrame::NoFrame);
    markFrame(snapshotPanel);
    verticalLayout_9 = new QVBoxLayout(snapshotPanel);
    // With no margins here the list frame reaches the panel's edges; the button row brings its own
    // margins of 9 instead, with 0 at the bottom.
    verticalLayout_9->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setContentsMargins(9, 9, 9, 0);
    pushButtonAll = new QPushButton(snapshotPanel);
    pushButtonAll->setObjectName(QStringLiteral("pushButtonAll"));
    pushButtonNone = new QPushButton(snapshotPanel);
    pushButtonNone->setObjectName(QStringLiteral("pushButtonNone"));
    horizontalLayout->addWidget(pushButtonAll);
    horizontalLayout->addWidget(pushButtonNone);
    verticalLayout_9->addLayout(horizontalLayout);
    // An empty host for the snapshot list. It gets no layout here; SnapshotCheckList creates a
    // QVBoxLayout when its container has none.
    frameSnapshotList = new QFrame(snapshotPanel);
    frameSnapshotList->setObjectName(QStringLiteral("frameSnapshotList"));
    frameSnapshotList->setFrameShape(QFrame::StyledPanel);
    frameSnapshotList->setFrameShadow(QFrame::Raised);
    frameSnapshotList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout_9->addWidget(frameSnapshotList);
    horizontalLayout_5->addWidget(snapshotPanel);

    exportDialogMain = new QFrame(form);
    exportDialogMain->setObjectName(QStringLiteral("exportDialogMain"));
    exportDialogMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    exportDialogMain->setFrameShape(QFrame::NoFrame);
    verticalLayout_4 = new QVBoxLayout(exportDialogMain);
    verticalLayout_4->setSpacing(2);
    // The panels inside bring their own inner margins, so this column adds none.
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);

    // Pictures.
    pictureExportPanel = new QFrame(exportDialogMain);
    pictureExportPanel->setObjectName(QStringLiteral("pictureExportPanel"));
    pictureExportPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    markFrame(pictureExportPanel);
    verticalLayout_2 = new QVBoxLayout(pictureExportPanel);
    // The radio button sits outside the settings panel, so the panel can be disabled or hidden
    // without taking away the means to choose this export kind.
    pictureExportRadioButton = new QRadioButton(pictureExportPanel);
    pictureExportRadioButton->setObjectName(QStringLiteral("pictureExportRadioButton"));
    verticalLayout_2->addWidget(pictureExportRadioButton);
    pictureSettingsPanel = new QFrame(pictureExportPanel);
    pictureSettingsPanel->setObjectName(QStringLiteral("pictureSettingsPanel"));
    // With Maximum the size hint is the upper limit, so spare height does not stretch the rows of
    // settings apart.
    pictureSettingsPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    pictureSettingsLayout = new QFormLayout(pictureSettingsPanel);
    label_8 = new QLabel(pictureSettingsPanel);
    label_8->setObjectName(QStringLiteral("label_8"));
    // Size row, ratio check box and button are stacked in one layout, so that they form a single
    // field beside one "Resolution:" label.
    verticalLayout_8 = new QVBoxLayout();
    horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setSpacing(0);
    pictureWidthSpinBox = sizeBox(pictureSettingsPanel, "pictureWidthSpinBox", 1920);
    label_9 = timesLabel(pictureSettingsPanel, "label_9");
    pictureHeightSpinBox = sizeBox(pictureSettingsPanel, "pictureHeightSpinBox", 1080);
    horizontalLayout_6->addWidget(pictureWidthSpinBox);
    horizontalLayout_6->addWidget(label_9);
    horizontalLayout_6->addWidget(pictureHeightSpinBox);
    verticalLayout_8->addLayout(horizontalLayout_6);
    checkBoxKeepPictureRatio = new QCheckBox(pictureSettingsPanel);
    checkBoxKeepPictureRatio->setObjectName(QStringLiteral("checkBoxKeepPictureRatio"));
    verticalLayout_8->addWidget(checkBoxKeepPictureRatio);
    pushButtonUseCurrentSizePicture = new QPushButton(pictureSettingsPanel);
    pushButtonUseCurrentSizePicture->setObjectName(QStringLiteral("pushButtonUseCurrentSizePicture"));
    verticalLayout_8->addWidget(pushButtonUseCurrentSizePicture);
    pictureSettingsLayout->setWidget(0, QFormLayout::LabelRole, label_8);
    // The form layout takes over the nested layout here; until then it has no owner.
    pictureSettingsLayout->setLayout(0, QFormLayout::FieldRole, verticalLayout_8);
    label = new QLabel(pictureSettingsPanel);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::AutoText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_10 = new QHBoxLayout();
    formatComboBox = comboBox(pictureSettingsPanel, "formatComboBox");
    formatComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    horizontalLayout_10->addWidget(formatComboBox);
    pictureSettingsLayout->setWidget(1, QFormLayout::LabelRole, label);
    pictureSettingsLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_10);
    stereo3DPictureLabel = new QLabel(pictureSettingsPanel);
    stereo3DPictureLabel->setObjectName(QStringLiteral("stereo3DPictureLabel"));
    stereo3DPictureLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The video form gives its duration label the same minimum of 120. The two forms are separate
    // layouts, so this is what lines up their fields, as long as no label is wider.
    stereo3DPictureLabel->setMinimumWidth(120);
    stereo3DPictureComboBoxLayout = new QHBoxLayout();
    stereo3DPictureFormatComboBox = comboBox(pictureSettingsPanel, "stereo3DPictureFormatComboBox");
    stereo3DPictureFormatComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    stereo3DPictureComboBoxLayout->addWidget(stereo3DPictureFormatComboBox);
    // This goes into row 3 while row 2 stays empty. QFormLayout adds the rows it needs, so
    // rowCount() is 4 although three rows are filled; code that walks the rows must expect the
    // gap.
    pictureSettingsLayout->setWidget(3, QFormLayout::LabelRole, stereo3DPictureLabel);
    pictureSettingsLayout->setLayout(3, QFormLayout::FieldRole, stereo3DPictureComboBoxLayout);
    verticalLayout_2->addWidget(pictureSettingsPanel);
    verticalLayout_4->addWidget(pictureExportPanel);

    // Video.
    videoExportPanel = new QFrame(exportDialogMain);
    videoExportPanel->setObjectName(QStringLiteral("videoExportPanel"));
    markFrame(videoExportPanel);
    verticalLayout = new QVBoxLayout(videoExportPanel);
    videoExportRadioButton = new QRadioButton(videoExportPanel);
    videoExportRadioButton->setObjectName(QStringLiteral("videoExportRadioButton"));
    verticalLayout->addWidget(videoExportRadioButton);
    videoSettingsPanel = new QFrame(videoExportPanel);
    videoSettingsPanel->setObjectName(QStringLiteral("videoSettingsPanel"));
    videoSettingsLayout = new QFormLayout(videoSettingsPanel);
    // Fields with an Expanding policy fill the row, which is what the helpers set for size and
    // combo boxes.
    videoSettingsLayout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    label_5 = new QLabel(videoSettingsPanel);
    label_5->setObjectName(QStringLiteral("label_5"));
    verticalLayout_7 = new QVBoxLayout();
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(0);
    resWidthSpinBox = sizeBox(videoSettingsPanel, "resWidthSpinBox", 1920);
    // Arrow keys and wheel move by 2, so 1920 goes to 1922 and an even size stays even. Typing is
    // not restricted: 1081 is accepted, and stepping up from it gives 1083.
    resWidthSpinBox->setSingleStep(2);
    // An entry below the range is moved to the nearest limit, so a typed 5 becomes 10. The picture
    // boxes keep Qt's default, which returns to the previous value.
    resWidthSpinBox->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    label_12 = timesLabel(videoSettingsPanel, "label_12");
    resHeightSpinBox = sizeBox(videoSettingsPanel, "resHeightSpinBox", 1080);
    resHeightSpinBox->setSingleStep(2);
    resHeightSpinBox->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    horizontalLayout_2->addWidget(resWidthSpinBox);
    horizontalLayout_2->addWidget(label_12);
    horizontalLayout_2->addWidget(resHeightSpinBox);
    verticalLayout_7->addLayout(horizontalLayout_2);
    checkBoxKeepVideoRatio = new QCheckBox(videoSettingsPanel);
    checkBoxKeepVideoRatio->setObjectName(QStringLiteral("checkBoxKeepVideoRatio"));
    verticalLayout_7->addWidget(checkBoxKeepVideoRatio);
    pushButtonUseCurrentSizeVideo = new QPushButton(videoSettingsPanel);
    pushButtonUseCurrentSizeVideo->setObjectName(QStringLiteral("pushButtonUseCurrentSizeVideo"));
    verticalLayout_7->addWidget(pushButtonUseCurrentSizeVideo);
    videoSettingsLayout->setWidget(0, QFormLayout::LabelRole, label_5);
    videoSettingsLayout->setLayout(0, QFormLayout::FieldRole, verticalLayout_7);
    label_2 = new QLabel(videoSettingsPanel);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setMinimumWidth(120);
    horizontalLayout_7 = new QHBoxLayout();
    durationSpinBox = new QDoubleSpinBox(videoSettingsPanel);
    durationSpinBox->setObjectName(QStringLiteral("durationSpinBox"));
    // Seconds, up to one hour, kept to hundredths: 2.346 becomes 2.35. The lower end is 0, so code
    // that computes a frame count has to expect a zero duration.
    durationSpinBox->setRange(0, 3600);
    durationSpinBox->setDecimals(2);
    durationSpinBox->setSingleStep(1);
    durationSpinBox->setValue(5);
    durationSpinBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label_4 = new QLabel(videoSettingsPanel);
    label_4->setObjectName(QStringLiteral("label_4"));
    // The unit label keeps its own width, which leaves the rest of the row to the duration box.
    label_4->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    horizontalLayout_7->addWidget(durationSpinBox);
    horizontalLayout_7->addWidget(label_4);
    videoSettingsLayout->setWidget(1, QFormLayout::LabelRole, label_2);
    videoSettingsLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_7);
    label_7 = new QLabel(videoSettingsPanel);
    label_7->setObjectName(QStringLiteral("label_7"));
    horizontalLayout_8 = new QHBoxLayout();
    framerateComboBox = comboBox(videoSettingsPanel, "framerateComboBox");
    horizontalLayout_8->addWidget(framerateComboBox);
    videoSettingsLayout->setWidget(2, QFormLayout::LabelRole, label_7);
    videoSettingsLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_8);
    label_10 = new QLabel(videoSettingsPanel);
    label_10->setObjectName(QStringLiteral("label_10"));
    label_10->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_9 = new QHBoxLayout();
    containerComboBox = comboBox(videoSettingsPanel, "containerComboBox");
    horizontalLayout_9->addWidget(containerComboBox);
    videoSettingsLayout->setWidget(3, QFormLayout::LabelRole, label_10);
    videoSettingsLayout->setLayout(3, QFormLayout::FieldRole, horizontalLayout_9);
    stereo3DVideoLabel = new QLabel(videoSettingsPanel);
    stereo3DVideoLabel->setObjectName(QStringLiteral("stereo3DVideoLabel"));
    stereo3DVideoComboBoxLayout = new QHBoxLayout();
    stereo3DVideoFormatComboBox = comboBox(videoSettingsPanel, "stereo3DVideoFormatComboBox");
    stereo3DVideoFormatComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    stereo3DVideoFormatComboBox->setInsertPolicy(QComboBox::NoInsert);
    stereo3DVideoFormatComboBox->setDuplicatesEnabled(false);
    stereo3DVideoComboBoxLayout->addWidget(stereo3DVideoFormatComboBox);
    videoSettingsLayout->setWidget(4, QFormLayout::LabelRole, stereo3DVideoLabel);
    videoSettingsLayout->setLayout(4, QFormLayout::FieldRole, stereo3DVideoComboBoxLayout);
    verticalLayout->addWidget(videoSettingsPanel);
    verticalLayout_4->addWidget(videoExportPanel);

    // Holds the notice that an export is already running. It is built like the other panels and
    // not hidden here, so whoever uses the form decides when it shows.
    frame = new QFrame(exportDialogMain);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    markFrame(frame);
    verticalLayout_6 = new QVBoxLayout(frame);
    exportRunningLabel = new QLabel(frame);
    exportRunningLabel->setObjectName(QStringLiteral("exportRunningLabel"));
    exportRunningLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without wrapping, the long sentence would set the minimum width of the whole column.
    exportRunningLabel->setWordWrap(true);
    verticalLayout_6->addWidget(exportRunningLabel);
    // The spacer has no height of its own but expands, which keeps the notice at the top of the
    // frame. The layout owns it.
    verticalLayout_6->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_4->addWidget(frame);

    horizontalLayout_5->addWidget(exportDialogMain);
    verticalLayout_5->addLayout(horizontalLayout_5);
    buttonBox = new QDialogButtonBox(form);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    // Qt supplies and translates the captions of the standard buttons, which is why
    // retranslateUi() does not touch them.
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout_5->addWidget(buttonBox);

    // Qt makes radio buttons exclusive by themselves only among siblings, and these two have
    // different parents. Without the group both could be checked at once. Neither is checked here,
    // so the initial choice is left to the caller.
    buttonGroup = new QButtonGroup(form);
    buttonGroup->setExclusive(true);
    buttonGroup->addButton(pictureExportRadioButton);
    buttonGroup->addButton(videoExportRadioButton);

    // Each call places the second widget right after the first, so the pairs must follow the chain
    // from start to end, and both widgets must exist already. The chain names only some of the
    // inputs; a new one has to be linked in between its neighbours.
    QWidget::setTabOrder(pictureExportRadioButton, formatComboBox);
    QWidget::setTabOrder(formatComboBox, stereo3DPictureFormatComboBox);
    QWidget::setTabOrder(stereo3DPictureFormatComboBox, videoExportRadioButton);
    QWidget::setTabOrder(videoExportRadioButton, durationSpinBox);
    QWidget::setTabOrder(durationSpinBox, framerateComboBox);
    QWidget::setTabOrder(framerateComboBox, buttonBox);

    // Has to come after all widgets are created, since it dereferences their pointers without
    // checks.
    retranslateUi(form);
}

// Sets texts only, so it can be repeated at any time after setupUi() without losing values or
// selections. Combo box entries are not covered. The form argument is not used.
void MultimediaExportDialog::retranslateUi(QWidget*)
{
    // The context string is part of the lookup key: changing it detaches the existing
    // translations. Where no translation is found, the English text is returned.
    auto tr = [](const char* text) { return QCoreApplication::translate("MultimediaExportDialog", text); };
    pushButtonAll->setText(tr("All"));
    pushButtonNone->setText(tr("None"));
    pictureExportRadioButton->setText(tr("Pictures"));
    label_8->setText(tr("Resolution:"));
    label_9->setText(QStringLiteral("\u00d7"));
    checkBoxKeepPictureRatio->setText(tr("Keep Aspect Ratio"));
    pushButtonUseCurrentSizePicture->setText(tr("Use Current Resolution"));
    // The trailing space belongs to the key as well, so removing it would miss the translation.
    label->setText(tr("Format: "));
    stereo3DPictureLabel->setText(tr("3D Format:"));
    videoExportRadioButton->setText(tr("Video"));
    label_5->setText(tr("Resolution:"));
    label_12->setText(QStringLiteral("\u00d7"));
    checkBoxKeepVideoRatio->setText(tr("Keep Aspect Ratio"));
    pushButtonUseCurrentSizeVideo->setText(tr("Use Current Resolution"));
    label_2->setText(tr("Duration:"));
    label_4->setText(tr("seconds"));
    label_7->setText(tr("Framerate:"));
    label_10->setText(tr("Format: "));
    stereo3DVideoLabel->setText(tr("3D Format:"));
    exportRunningLabel->setText(tr("Currently exporting video: unable to start another export."));
}

}  // namespace Ui
