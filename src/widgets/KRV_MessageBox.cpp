/*
 * Builds a message box in code and turns the button that closes it into the return value of
 * exec(). Both constructors run buildForm(), which creates the widgets, and end with
 * finishConstruction(), which sets texts, makes the connections and hides the optional parts; the
 * setters in between or later need those widgets to exist. A click is remembered in
 * m_clickedButton by buttonClicked(), and exec() reads it once the dialog loop has ended. Button
 * texts come from one table that is looked up again whenever the set of buttons changes.
 * installAsPresenter() hands the same sequence to code that knows just a request structure.
 */
#include "widgets/KRV_MessageBox.h"

#include "app/services/MessageBoxPresenter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One row of the table that both translateButtons() and standardButtonText() search, so a button
// in the box and a text asked for by value read the same.
struct ButtonText {
    QDialogButtonBox::StandardButton button;
    // Points to an untranslated literal. The table is built before a translator can be installed,
    // so tr() is applied at each lookup. The context in the table must stay the class name,
    // because tr() searches under that.
    const char* source;
};

// Source texts of the standard buttons; the catalogue gives what the user reads.
const ButtonText buttonTexts[] = {
    {QDialogButtonBox::Ok, QT_TRANSLATE_NOOP("KRV_MessageBox", "Ok")},
    {QDialogButtonBox::Cancel, QT_TRANSLATE_NOOP("KRV_MessageBox", "Cancel")},
    {QDialogButtonBox::Save, QT_TRANSLATE_NOOP("KRV_MessageBox", "Save")},
    {QDialogButtonBox::Close, QT_TRANSLATE_NOOP("KRV_MessageBox", "Close")},
    {QDialogButtonBox::Apply, QT_TRANSLATE_NOOP("KRV_MessageBox", "Apply")},
    {QDialogButtonBox::Discard, QT_TRANSLATE_NOOP("KRV_MessageBox", "Discard")},
    {QDialogButtonBox::SaveAll, QT_TRANSLATE_NOOP("KRV_MessageBox", "Save All")},
    {QDialogButtonBox::Yes, QT_TRANSLATE_NOOP("KRV_MessageBox", "Yes")},
    {QDialogButtonBox::YesToAll, QT_TRANSLATE_NOOP("KRV_MessageBox", "Yes To All")},
    {QDialogButtonBox::No, QT_TRANSLATE_NOOP("KRV_MessageBox", "No")},
    {QDialogButtonBox::NoToAll, QT_TRANSLATE_NOOP("KRV_MessageBox", "No To All")},
    {QDialogButtonBox::Open, QT_TRANSLATE_NOOP("KRV_MessageBox", "Open...")},
    {QDialogButtonBox::Abort, QT_TRANSLATE_NOOP("KRV_MessageBox", "Abort")},
    {QDialogButtonBox::Retry, QT_TRANSLATE_NOOP("KRV_MessageBox", "Retry")},
    {QDialogButtonBox::Reset, QT_TRANSLATE_NOOP("KRV_MessageBox", "Reset")},
    {QDialogButtonBox::Ignore, QT_TRANSLATE_NOOP("KRV_MessageBox", "Ignore")},
    {QDialogButtonBox::Help, QT_TRANSLATE_NOOP("KRV_MessageBox", "Help")},
    {QDialogButtonBox::RestoreDefaults, QT_TRANSLATE_NOOP("KRV_MessageBox", "Restore Defaults")},
};

// The parent owns the frame, but the caller still has to put it into a layout.
QFrame* dialogFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    return frame;
}

}  // namespace

KRV_MessageBox::KRV_MessageBox(QWidget* parent) : KRV_Dialog(parent)
{
    buildForm();
    finishConstruction();
}

// The buttons go straight into the button box here, because finishConstruction() translates them
// afterwards. buildForm() must come first: the setters write to labels it creates.
KRV_MessageBox::KRV_MessageBox(int icon, const QString& title, const QString& text,
                               QDialogButtonBox::StandardButtons buttons, QWidget* parent)
    : KRV_Dialog(parent)
{
    buildForm();
    setIcon(icon);
    setTitle(title);
    setText(text);
    m_buttonBox->setStandardButtons(buttons);
    finishConstruction();
}

void KRV_MessageBox::buildForm()
{
    QWidget* form = contentWidget;
    // A name the base class has already given the content widget is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("KRV_MessageBox"));
    resize(460, 240);
    setMinimumSize(460, 100);

    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(6);
    // The left and right margins stay those of the style; just top and bottom are replaced.
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left(), 4, m.right(), 5);

    QFrame* messageFrame = dialogFrame(form, "frameMessage");
    messageFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* messageLayout = new QVBoxLayout(messageFrame);
    messageLayout->setSpacing(1);
    const QMargins mm = messageLayout->contentsMargins();
    messageLayout->setContentsMargins(mm.left(), mm.top(), mm.right(), 0);
    auto* row = new QHBoxLayout;
    m_iconLabel = new QLabel(messageFrame);
    m_iconLabel->setObjectName(QStringLiteral("IconLabel"));
    m_iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_iconLabel->setMinimumSize(45, 45);
    m_iconLabel->setMaximumWidth(50);
    m_textLabel = new QLabel(QStringLiteral("TextLabel"), messageFrame);
    m_textLabel->setObjectName(QStringLiteral("TextLabel"));
    m_textLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_textLabel->setMinimumHeight(45);
    m_textLabel->setProperty("LayoutType", QStringLiteral("Dialog"));
    row->addWidget(m_iconLabel);
    row->addWidget(m_textLabel);
    messageLayout->addLayout(row);
    layout->addWidget(messageFrame);

    m_detailsButtonFrame = dialogFrame(form, "frameDetailsButton");
    auto* detailsButtonLayout = new QHBoxLayout(m_detailsButtonFrame);
    const QMargins dm = detailsButtonLayout->contentsMargins();
    detailsButtonLayout->setContentsMargins(dm.left(), 9, dm.right(), dm.bottom());
    detailsButtonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_detailsButton = new QPushButton(m_detailsButtonFrame);
    m_detailsButton->setObjectName(QStringLiteral("pushButtonDetails"));
    m_detailsButton->setCheckable(true);
    detailsButtonLayout->addWidget(m_detailsButton);
    layout->addWidget(m_detailsButtonFrame);

    m_detailsFrame = dialogFrame(form, "frameDetails");
    // Expanding, while the message frame is Preferred, so extra height goes to the details once
    // they are open.
    m_detailsFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* detailsLayout = new QVBoxLayout(m_detailsFrame);
    detailsLayout->setSpacing(6);
    detailsLayout->setContentsMargins(9, 0, 9, 9);
    m_detailsEdit = new QTextEdit(m_detailsFrame);
    m_detailsEdit->setObjectName(QStringLiteral("textEditDetails"));
    m_detailsEdit->setUndoRedoEnabled(false);
    m_detailsEdit->setAcceptRichText(false);
    // Without the editable flag the user can select and copy the details but not change them.
    m_detailsEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    detailsLayout->addWidget(m_detailsEdit);
    layout->addWidget(m_detailsFrame);

    auto* bottom = new QHBoxLayout;
    const QMargins bm = bottom->contentsMargins();
    bottom->setContentsMargins(bm.left(), bm.top(), 0, 0);
    m_doNotShowAgain = new QCheckBox(form);
    m_doNotShowAgain->setObjectName(QStringLiteral("checkBoxDoNotShowAgain"));
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, form);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setProperty("Type", QStringLiteral("ButtonBox"));
    // The set used by the constructor without a button argument; the other constructor replaces
    // it.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    bottom->addWidget(m_doNotShowAgain);
    bottom->addWidget(m_buttonBox);
    layout->addLayout(bottom);
}

void KRV_MessageBox::finishConstruction()
{
    translateButtons();
    m_textLabel->setWordWrap(true);
    m_detailsButton->setText(tr(QT_TRANSLATE_NOOP("KRV_MessageBox", "Details")));
    m_doNotShowAgain->setText(tr(QT_TRANSLATE_NOOP("KRV_MessageBox", "Do not show this again")));

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked is needed besides accepted and rejected: for Discard, Apply, Reset or Help the
    // button box emits neither of those two, so such a button closes the dialog through
    // buttonClicked() alone.
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &KRV_MessageBox::buttonClicked);
    connect(m_detailsButton, &QPushButton::toggled, this, &KRV_MessageBox::detailsToggled);

    // Children hidden explicitly stay hidden when the dialog is shown. They appear through
    // setDetailedText(), the Details toggle and showDoNotShowAgain().
    m_detailsButtonFrame->hide();
    m_detailsFrame->hide();
    m_doNotShowAgain->hide();
    setSizeGripEnabled(false);
    alwaysAdjustSize = true;
}

// button() returns null for a standard button the box does not hold, so rows without a counterpart
// are skipped. Texts set by setButtonText() are overwritten.
void KRV_MessageBox::translateButtons()
{
    for (const ButtonText& entry : buttonTexts)
        if (QPushButton* b = m_buttonBox->button(entry.button))
            b->setText(tr(entry.source));
}

QString KRV_MessageBox::standardButtonText(QDialogButtonBox::StandardButton which)
{
    for (const ButtonText& entry : buttonTexts)
        if (entry.button == which)
            return tr(entry.source);
    // Reached for a value without a row, such as NoButton or a combination of flags.
    return QString();
}

void KRV_MessageBox::setText(const QString& text)
{
    m_textLabel->setText(text);
}

QString KRV_MessageBox::text() const
{
    return m_textLabel->text();
}

void KRV_MessageBox::setIconType(const QString& type)
{
    m_iconLabel->setProperty("Type", type);
    // The style sheet picks the picture by this property: polish again.
    m_iconLabel->style()->unpolish(m_iconLabel);
    m_iconLabel->style()->polish(m_iconLabel);
}

QString KRV_MessageBox::iconType() const
{
    return m_iconLabel->property("Type").toString();
}

// Kind 2, for example, gives "Warning". Kind 0 has no case of its own and gets the null string of
// the default branch, as does a negative or larger number.
QString KRV_MessageBox::iconTypeOf(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Info");
    case 2:
        return QStringLiteral("Warning");
    case 3:
        return QStringLiteral("Critical");
    case 4:
        return QStringLiteral("Question");
    default:
        return QString();
    }
}

// A kind without a text sets an empty type, which also takes away the type set before.
void KRV_MessageBox::setIcon(int kind)
{
    setIconType(iconTypeOf(kind));
}

// Reveals just the row with the Details button; the text itself stays hidden until the user
// toggles it.
void KRV_MessageBox::setDetailedText(const QString& text)
{
    m_detailsButtonFrame->show();
    m_detailsEdit->setText(text);
}

// Qt deletes the old standard buttons and creates new ones with its own texts, hence the new
// translation. Custom texts and pointers obtained from button() do not survive this call, so set
// the buttons first.
void KRV_MessageBox::setStandardButtons(QDialogButtonBox::StandardButtons buttons)
{
    m_buttonBox->setStandardButtons(buttons);
    translateButtons();
}

// Does nothing when the box lacks that button.
void KRV_MessageBox::setButtonText(QDialogButtonBox::StandardButton which, const QString& text)
{
    if (QPushButton* b = m_buttonBox->button(which))
        b->setText(text);
}

QPushButton* KRV_MessageBox::button(QDialogButtonBox::StandardButton which) const
{
    return m_buttonBox->button(which);
}

void KRV_MessageBox::showDoNotShowAgain()
{
    m_doNotShowAgain->show();
}

// Stays readable after exec() has returned; storing the choice is up to the caller.
bool KRV_MessageBox::doNotShowAgain() const
{
    return m_doNotShowAgain->isChecked();
}

// Decides by role, not by button: Yes with No gives Yes, Retry with Abort gives Retry. A lone
// Close has neither role and is taken as the single button. Close with Help gives null, and exec()
// then sets neither default nor focus.
QPushButton* KRV_MessageBox::defaultButton() const
{
    const QList<QAbstractButton*> buttons = m_buttonBox->buttons();
    for (QAbstractButton* b : buttons) {
        const QDialogButtonBox::ButtonRole role = m_buttonBox->buttonRole(b);
        if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole)
            return qobject_cast<QPushButton*>(b);
    }
    return buttons.size() == 1 ? qobject_cast<QPushButton*>(buttons.first()) : nullptr;
}

int KRV_MessageBox::exec()
{
    // Return answers the box; the Details toggle never takes it.
    m_detailsButton->setAutoDefault(false);
    if (QPushButton* b = defaultButton()) {
        b->setDefault(true);
        // Focus goes along with the default mark, since a focused auto-default button would
        // otherwise take Return for itself.
        b->setFocus();
    }
    KRV_Dialog::exec();
    // The result of the base call is not used: accept() and reject() also run for some buttons and
    // report 1 or 0, which are not button values. A click on Ok gives 1024, the value of
    // QDialogButtonBox::Ok.
    return m_clickedButton ? int(m_buttonBox->standardButton(m_clickedButton)) : int(QDialogButtonBox::NoButton);
}

void KRV_MessageBox::buttonClicked(QAbstractButton* button)
{
    // Stored before done(), so that exec() finds it when the loop ends.
    m_clickedButton = button;
    done(int(m_buttonBox->standardButton(button)));
}

void KRV_MessageBox::detailsToggled(bool state)
{
    m_detailsFrame->setVisible(state);
    // The size grip is there just while the details are open.
    setSizeGripEnabled(state);
}

// Must stay equal to what iconTypeOf() gives for kind 3, as warningType() must for kind 2.
QString KRV_MessageBox::criticalType()
{
    return QStringLiteral("Critical");
}

QString KRV_MessageBox::warningType()
{
    return QStringLiteral("Warning");
}

// Translated at each call, so a title fetched after a language change is in the new language.
QString KRV_MessageBox::fileErrorTitle()
{
    return tr(QT_TRANSLATE_NOOP("KRV_MessageBox", "File Error"));
}

QString KRV_MessageBox::loadingErrorTitle()
{
    return tr(QT_TRANSLATE_NOOP("KRV_MessageBox", "Loading Error"));
}

QString KRV_MessageBox::loadingWarningTitle()
{
    return tr(QT_TRANSLATE_NOOP("KRV_MessageBox", "Loading Warning"));
}

QString KRV_MessageBox::toolErrorTitle()
{
    return tr(QT_TRANSLATE_NOOP("KRV_MessageBox", "Tool Error"));
}

void KRV_MessageBox::installAsPresenter()
{
    // The lambda captures nothing and builds a fresh box for each request, so no state passes from
    // one message to the next.
    krv::MessageBoxPresenter::setPresenter([](const krv::MessageBoxRequest& request) {
        KRV_MessageBox box(request.parent);
        box.setIconType(request.iconType);
        // Has to precede the loop over buttonTexts, because replacing the buttons would discard
        // the custom texts.
        box.setStandardButtons(QDialogButtonBox::StandardButtons(request.buttons));
        for (const auto& [button, text] : request.buttonTexts)
            box.setButtonText(QDialogButtonBox::StandardButton(button), text);
        box.setTitle(request.title);
        box.setText(request.text);
        // Empty details are left out, since setDetailedText() would show the Details button even
        // for an empty text.
        if (!request.details.isEmpty())
            box.setDetailedText(request.details);
        box.setModal(true);
        return box.exec();
    });
}

#include "moc_KRV_MessageBox.cpp"
