/*
 * Builds a small form with a name and a colour, and lets it close with Ok or Save All only once
 * the name has passed accept(). The box's clicked handler notes the button, then accept() tests
 * the text for blankness and for uniqueness in the case record. A refusal leaves the dialog open
 * and starts the timer, which both ends the tool tip and tells isWarningShown() that a warning is
 * up. Callers read name, colour and button after closing.
 */
#include "structuretrees/CreateStructureOrGroupDialog.h"

#include "project/CaseRecordQueries.h"
#include "widgets/ColorWidget.h"

#include <QCursor>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

CreateStructureOrGroupDialog::CreateStructureOrGroupDialog(kernel::MedicalCaseRecord* caseRecord,
                                                           const Settings& settings, QWidget* parent)
    : KRV_Dialog(parent), m_name(settings.name), m_color(settings.color), m_title(settings.title),
      m_kind(settings.kind), m_isGroup(settings.isGroup), m_offerSaveAll(settings.offerSaveAll),
      m_nameKind(settings.nameKind), m_caseRecord(caseRecord), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    setTitle(m_title.isEmpty() ? builtTitle(m_kind, m_isGroup) : m_title);

    auto* layout = new QVBoxLayout(contentWidget);
    auto* frame = new QFrame(contentWidget);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    m_form = new QFormLayout(frame);
    m_nameEdit = new QLineEdit(m_name, frame);
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_form->addRow(m_isGroup ? tr("group name:") : tr("name:"), m_nameEdit);
    m_colorWidget = new ColorWidget(frame);
    m_colorWidget->setObjectName(QStringLiteral("color"));
    m_colorWidget->setColor(m_color);
    m_form->addRow(tr("Color:"), m_colorWidget);
    // The colour row is built for groups too and only hidden, so color() has a widget to read in
    // either case.
    if (m_isGroup) {
        m_colorWidget->hide();
        m_form->labelForField(m_colorWidget)->hide();
    }
    layout->addWidget(frame);

    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (m_offerSaveAll)
        buttons |= QDialogButtonBox::SaveAll;
    auto* box = new QDialogButtonBox(buttons, Qt::Horizontal, contentWidget);
    layout->addWidget(box);
    // Recorded first, so that the button is known before the dialog closes.
    connect(box, &QDialogButtonBox::clicked, this,
            [this, box](QAbstractButton* b) { m_clicked = box->standardButton(b); });
    connect(box->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &CreateStructureOrGroupDialog::accept);
    // button() returns null when Save All was not requested, hence the test before connecting.
    if (QPushButton* all = box->button(QDialogButtonBox::SaveAll))
        connect(all, &QPushButton::clicked, this, &CreateStructureOrGroupDialog::accept);
    connect(box->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &CreateStructureOrGroupDialog::reject);
    connect(m_timer, &QTimer::timeout, this, [] { QToolTip::hideText(); });
}

// Picks the noun by kind and group flag, then puts it into the frame text: kind 2 with isGroup
// true gives "Create new 3D model group". A kind outside 1 to 4, such as the default 0, falls back
// to "structure".
QString CreateStructureOrGroupDialog::builtTitle(int kind, bool isGroup)
{
    QString what;
    switch (kind) {
    case 1: what = isGroup ? tr("new segmentation group") : tr("new segmentation"); break;
    case 2: what = isGroup ? tr("new 3D model group") : tr("new 3D model"); break;
    case 3: what = isGroup ? tr("new material group") : tr("new material"); break;
    case 4: what = isGroup ? tr("new annotation group") : tr("new annotation"); break;
    default: what = isGroup ? tr("new structure group") : tr("new structure"); break;
    }
    return tr("Create %1").arg(what);
}

QString CreateStructureOrGroupDialog::name() const
{
    return m_nameEdit->text();
}

QColor CreateStructureOrGroupDialog::color() const
{
    return m_colorWidget->color();
}

void CreateStructureOrGroupDialog::addRow(const QString& label, QWidget* field)
{
    m_form->addRow(label, field);
}

// Trimming serves the blank test only. The uniqueness check and name() use the text as typed, so
// outer spaces count as part of the name.
void CreateStructureOrGroupDialog::accept()
{
    if (!m_caseRecord) {
        reject();
        return;
    }
    const QString typed = m_nameEdit->text();
    const bool blank = typed.trimmed().isEmpty();
    if (!blank && kernel::isElementNameUnique(m_caseRecord, typed, m_nameKind, m_isGroup)) {
        QDialog::accept();
        return;
    }
    // Restarting gives a second refusal its own full 3000 ms instead of the rest of the first.
    m_timer->stop();
    m_timer->start(3000);
    m_refusal = blank ? tr("Accepting not possible. The name must not be empty.")
                      : tr("Accepting not possible. The name is not unique.");
    QToolTip::showText(QCursor::pos(), m_refusal, this);
}

#include "moc_CreateStructureOrGroupDialog.cpp"
