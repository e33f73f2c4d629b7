/*
 * Builds a small modal form with three text fields between a description and the OK and Cancel
 * buttons, and hands the texts back on request. The constructor creates and places the widgets
 * first and only then calls retranslateForm(), which fills captions and fields through the
 * pointers in m_form. Nothing is stored on OK: patientName() and patientId() read the live fields,
 * so the caller must ask while the dialog still exists and must check the result of exec() itself.
 */
#include "projectui/AnonymizationDataDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

AnonymizationDataDialog::AnonymizationDataDialog(QWidget* parent) : KRV_Dialog(parent)
{
    QWidget* content = contentWidget;
    // A name that the base class has already given the content widget is kept.
    if (content->objectName().isEmpty())
        content->setObjectName(QStringLiteral("AnonymizationDataDialog"));
    content->setWindowModality(Qt::ApplicationModal);
    content->resize(320, 166);
    content->setMinimumWidth(320);
    content->setWindowTitle(QString());
    content->setStyleSheet(QString());
    auto* layout = new QVBoxLayout(content);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(1);
    const QMargins margins = layout->contentsMargins();
    // Left and right margins stay as the style gives them; just top and bottom are fixed, at 4 and
    // 5.
    layout->setContentsMargins(margins.left(), 4, margins.right(), 5);

    auto* frame = new QFrame(content);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    m_form.description = new QLabel(frame);
    m_form.description->setObjectName(QStringLiteral("descriptionLbl"));
    m_form.description->setWordWrap(true);
    grid->addWidget(m_form.description, 0, 0, 1, 2);
    // The pointers come in by reference, so each call fills the matching m_form members. Indexes
    // start at 1 because the description takes row 0 across both columns.
    auto row = [&](int index, const char* labelName, const char* editName, QLabel*& label, QLineEdit*& edit) {
        label = new QLabel(frame);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(frame);
        edit->setObjectName(QLatin1String(editName));
        grid->addWidget(label, index, 0);
        grid->addWidget(edit, index, 1);
    };
    row(1, "nameLbl", "firstNameLineEdit", m_form.nameLabel, m_form.firstName);
    row(2, "lastNameLbl", "lastNameLineEdit", m_form.lastNameLabel, m_form.lastName);
    row(3, "idLbl", "idLineEdit", m_form.idLabel, m_form.id);
    m_form.nameLabel->setMinimumWidth(40);
    m_form.idLabel->setMinimumWidth(40);
    m_form.firstName->setMinimumHeight(20);
    layout->addWidget(frame);
    layout->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setMinimumHeight(23);
    buttons->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    layout->addWidget(buttons);
    QWidget::setTabOrder(m_form.firstName, m_form.lastName);
    QWidget::setTabOrder(m_form.lastName, m_form.id);

    setTitle(QCoreApplication::translate("AnonymizationDataDialog", "Choose Patient's Name and ID"));
    retranslateForm();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Needs all the m_form pointers set. It also resets the three fields, so a call after the user has
// typed would replace the input; the constructor calls it once, before the dialog is shown.
void AnonymizationDataDialog::retranslateForm()
{
    auto tr = [](const char* text) { return QCoreApplication::translate("AnonymizationDataDialog", text); };
    m_form.description->setText(tr("Please specify a patient name and a patient ID for the anonymized dataset."));
    m_form.nameLabel->setText(tr("Patient's First Name"));
    m_form.lastNameLabel->setText(tr("Patient's Last Name"));
    m_form.idLabel->setText(tr("Patient ID"));
    for (QLineEdit* edit : {m_form.firstName, m_form.lastName, m_form.id})
        edit->setText(tr("XXXXXXXX"));
}

dcm::PersonName AnonymizationDataDialog::patientName() const
{
    return dcm::PersonName(m_form.firstName->text(), m_form.lastName->text());
}

QString AnonymizationDataDialog::patientId() const
{
    return m_form.id->text();
}
