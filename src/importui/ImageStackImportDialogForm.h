/*
 * Creates the widgets of the image stack dialog and arranges them in two nested grids: the outer
 * one holds a frame and the button box, the inner one the input rows within that frame. setupUi
 * has to run first, since the pointers have no value before it, and it ends by calling
 * retranslateUi, which can be called again whenever the language changes. The widgets belong to
 * their Qt parents, not to this class, so destroying the form object frees none of them.
 */
#pragma once

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QSpacerItem>
#include <QVariant>

namespace Ui {

// The stack dialog's form: the widgets, their cells and settings; texts
// translated in the form's own context.
class ImageStackImportDialog {
public:
    QGridLayout* gridLayout_2;
    QFrame* frame;
    QGridLayout* gridLayout;
    QLabel* labelFileName;
    // Stays empty in this form; the dialog fills it with the pieces of the picked file name
    // through horizontalLayout.
    QFrame* frameFileName;
    QHBoxLayout* horizontalLayout;
    QLabel* label_7;
    QLabel* labelVolumeSize;
    QLabel* label;
    QLabel* label_2;
    QLineEdit* lineEditXSpacing;
    QLabel* label_3;
    QLineEdit* lineEditYSpacing;
    QLabel* label_4;
    QLineEdit* lineEditZSpacing;
    QLabel* label_6;
    QSpinBox* spinBoxMinimalIndex;
    QLabel* label_5;
    QSpinBox* spinBoxMaximalIndex;
    QPushButton* pushButtonMaxInterval;
    QCheckBox* checkBoxCompleteMissingSlices;
    // A layout item rather than a widget, owned by the inner grid once it has been added.
    QSpacerItem* verticalSpacer;
    QDialogButtonBox* buttonBox;

    void setupUi(QWidget* form)
    {
        // A name the caller has already given to the form is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ImageStackImportDialog"));
        form->resize(664, 189);
        form->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
        // This is Qt's own upper limit for widget sizes, so the form can grow freely.
        form->setMaximumSize(QSize(16777215, 16777215));
        gridLayout_2 = new QGridLayout(form);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        frame = new QFrame(form);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setMinimumSize(QSize(0, 144));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setProperty("LayoutType", QVariant(QStringLiteral("Dialog")));
        gridLayout = new QGridLayout(frame);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        // Three policies serve all rows: captions and inputs may widen with the window, while the
        // short axis labels keep their size.
        const QSizePolicy rowLabel(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        const QSizePolicy field(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        const QSizePolicy fixed(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The helpers make each widget a child of the frame, which later deletes it, and set its
        // object name to match the member name.
        auto makeLabel = [&](const char* name, const QSizePolicy& policy, QSize minimum) {
            auto* l = new QLabel(frame);
            l->setObjectName(QString::fromLatin1(name));
            l->setSizePolicy(policy);
            l->setMinimumSize(minimum);
            return l;
        };
        auto makeEdit = [&](const char* name) {
            auto* e = new QLineEdit(frame);
            e->setObjectName(QString::fromLatin1(name));
            e->setSizePolicy(field);
            e->setMinimumSize(QSize(140, 20));
            e->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            // Starting at 1 gives each axis a usable voxel size, so the spacing does not hold back
            // the OK button before the user types anything.
            e->setText(QStringLiteral("1"));
            return e;
        };
        auto makeSpin = [&](const char* name) {
            auto* s = new QSpinBox(frame);
            s->setObjectName(QString::fromLatin1(name));
            s->setSizePolicy(field);
            s->setMinimumSize(QSize(140, 20));
            s->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            // A spin box ends at 99 by default, which is too low for slice numbers. The dialog
            // narrows this limit to the numbers it finds.
            s->setMaximum(999999999);
            return s;
        };

        labelFileName = makeLabel("labelFileName", rowLabel, QSize(120, 20));
        gridLayout->addWidget(labelFileName, 0, 0);
        frameFileName = new QFrame(frame);
        frameFileName->setObjectName(QStringLiteral("frameFileName"));
        frameFileName->setSizePolicy(rowLabel);
        frameFileName->setMinimumSize(QSize(0, 20));
        frameFileName->setFrameShape(QFrame::StyledPanel);
        frameFileName->setFrameShadow(QFrame::Raised);
        horizontalLayout = new QHBoxLayout(frameFileName);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // No gaps and no margins, so that the separate pieces read as one continuous file name.
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        // Spans the columns 1 to 6, the full width that the spacing row below needs for its three
        // pairs of label and field.
        gridLayout->addWidget(frameFileName, 0, 1, 1, 6);

        label_7 = makeLabel("label_7", rowLabel, QSize(120, 20));
        gridLayout->addWidget(label_7, 1, 0);
        labelVolumeSize = makeLabel("labelVolumeSize", rowLabel, QSize(0, 20));
        gridLayout->addWidget(labelVolumeSize, 1, 1, 1, 6);

        label = makeLabel("label", rowLabel, QSize(120, 20));
        // Row 2 holds no item; the voxel size follows in row 3.
        gridLayout->addWidget(label, 3, 0);
        label_2 = makeLabel("label_2", fixed, QSize(20, 20));
        label_2->setText(QStringLiteral("X:"));
        gridLayout->addWidget(label_2, 3, 1);
        lineEditXSpacing = makeEdit("lineEditXSpacing");
        gridLayout->addWidget(lineEditXSpacing, 3, 2);
        label_3 = makeLabel("label_3", fixed, QSize(20, 20));
        label_3->setText(QStringLiteral("Y:"));
        gridLayout->addWidget(label_3, 3, 3);
        lineEditYSpacing = makeEdit("lineEditYSpacing");
        gridLayout->addWidget(lineEditYSpacing, 3, 4);
        label_4 = makeLabel("label_4", fixed, QSize(20, 20));
        label_4->setText(QStringLiteral("Z:"));
        gridLayout->addWidget(label_4, 3, 5);
        lineEditZSpacing = makeEdit("lineEditZSpacing");
        gridLayout->addWidget(lineEditZSpacing, 3, 6);

        label_6 = makeLabel("label_6", rowLabel, QSize(120, 20));
        gridLayout->addWidget(label_6, 4, 0);
        spinBoxMinimalIndex = makeSpin("spinBoxMinimalIndex");
        spinBoxMinimalIndex->setLayoutDirection(Qt::LeftToRight);
        // The range row reuses the columns of the spacing fields: the minimum stands under X, the
        // maximum under Y and the button under Z. Moving one of them breaks this alignment.
        gridLayout->addWidget(spinBoxMinimalIndex, 4, 2);
        label_5 = makeLabel("label_5", fixed, QSize(20, 20));
        label_5->setText(QStringLiteral("to"));
        gridLayout->addWidget(label_5, 4, 3);
        spinBoxMaximalIndex = makeSpin("spinBoxMaximalIndex");
        gridLayout->addWidget(spinBoxMaximalIndex, 4, 4);
        pushButtonMaxInterval = new QPushButton(frame);
        pushButtonMaxInterval->setObjectName(QStringLiteral("pushButtonMaxInterval"));
        pushButtonMaxInterval->setSizePolicy(field);
        pushButtonMaxInterval->setMinimumSize(QSize(140, 20));
        gridLayout->addWidget(pushButtonMaxInterval, 4, 6);

        checkBoxCompleteMissingSlices = new QCheckBox(frame);
        checkBoxCompleteMissingSlices->setObjectName(QStringLiteral("checkBoxCompleteMissingSlices"));
        checkBoxCompleteMissingSlices->setSizePolicy(field);
        checkBoxCompleteMissingSlices->setMinimumSize(QSize(0, 20));
        gridLayout->addWidget(checkBoxCompleteMissingSlices, 5, 0, 1, 7);
        // Takes up spare height below the last row, so that the rows stay together at the top when
        // the window grows.
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        gridLayout->addItem(verticalSpacer, 6, 0);

        gridLayout_2->addWidget(frame, 0, 0);
        buttonBox = new QDialogButtonBox(form);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        // The dialog looks these two buttons up by their standard role to connect them and to
        // enable OK, so both have to exist.
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The button box goes into the outer grid, below the frame and not inside it.
        gridLayout_2->addWidget(buttonBox, 2, 0);

        // Each call places the second widget right after the first, so the pairs have to run from
        // front to back, each starting where the previous one ended. A new input needs its place
        // in this chain.
        QWidget::setTabOrder(lineEditXSpacing, lineEditYSpacing);
        QWidget::setTabOrder(lineEditYSpacing, lineEditZSpacing);
        QWidget::setTabOrder(lineEditZSpacing, spinBoxMinimalIndex);
        QWidget::setTabOrder(spinBoxMinimalIndex, spinBoxMaximalIndex);
        QWidget::setTabOrder(spinBoxMaximalIndex, pushButtonMaxInterval);
        QWidget::setTabOrder(pushButtonMaxInterval, checkBoxCompleteMissingSlices);
        QWidget::setTabOrder(checkBoxCompleteMissingSlices, buttonBox);
        // Comes last because it writes to labels and buttons that must exist by then.
        retranslateUi(form);
    }

    // Sets just the texts that depend on the language. The axis letters and the "to" label get
    // their text in setupUi and stay as they are on a language change. The widget parameter is not
    // used.
    void retranslateUi(QWidget*)
    {
        // Translations are looked up by this context together with the source text, so changing
        // either one here loses the existing translation.
        const char* context = "ImageStackImportDialog";
        labelFileName->setText(QCoreApplication::translate(context, "File Name:"));
        label_7->setText(QCoreApplication::translate(context, "Dataset Size:"));
        // A placeholder: the dialog overwrites it with the real size after each call.
        labelVolumeSize->setText(QCoreApplication::translate(context, "TextLabel"));
        label->setText(QCoreApplication::translate(context, "Voxel Size:"));
        label_6->setText(QCoreApplication::translate(context, "Stack Range:"));
        pushButtonMaxInterval->setText(QCoreApplication::translate(context, "Maximum Range"));
        checkBoxCompleteMissingSlices->setText(QCoreApplication::translate(context, "Complete Missing Slices"));
    }
};

}  // namespace Ui
