/*
 * Builds the survey form from a table of questions and lets it be sent only once each one is
 * answered. The constructor makes a label and a text field per question, then the row of buttons,
 * and last fits the window's height to the wrapped text. Each edit runs updateButtons(), and the
 * buttons' clicks are passed on as the dialog's own signals.
 */
#include "widgets/FeedbackDialog.h"

#include "app/services/BuildInfo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// One row of the survey: the object names of the label and of the text field, and the untranslated
// question.
struct Question {
    const char* label;
    const char* edit;
    const char* text;
};
// The row number is the index that questionText() and answerText() take. The array is sized by
// questionCount, so a row too few would leave null pointers for the constructor to read.
// QT_TRANSLATE_NOOP only marks the texts for translation; tr() looks them up when the labels are
// made.
const Question questions[FeedbackDialog::questionCount] = {
    {"ratingLabel", "ratingEdit",
     QT_TRANSLATE_NOOP("FeedbackDialog", "Are you generally satisfied with %1? How do you rate the product?")},
    {"usefulFeaturesLabel", "usefulFeaturesEdit", QT_TRANSLATE_NOOP("FeedbackDialog", "What features appear most useful?")},
    {"problemsLabel", "problemsEdit", QT_TRANSLATE_NOOP("FeedbackDialog", "Did you experience any problems?")},
    {"missingFeaturesLabel", "missingFeaturesEdit",
     QT_TRANSLATE_NOOP("FeedbackDialog", "Are there any features you'd like to have but did not find in %1?")},
};
}  // namespace

FeedbackDialog::FeedbackDialog(QWidget* parent) : KRV_Dialog(parent)
{
    QWidget* form = contentWidget;
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("FeedbackDialog"));
    resize(386, 476);
    // The largest size Qt allows a widget, which amounts to no upper limit.
    setMaximumSize(16777215, 16777215);
    setWindowTitle(tr("Feedback"));

    auto* outer = new QVBoxLayout(form);
    auto* frame = new QFrame(form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(0);
    frame->setProperty("LayoutType", QStringLiteral("Content"));
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    const QString product = QString::fromUtf8(krv::buildinfo::productTitle);
    auto* intro = new QLabel(tr("Intro").arg(product), frame);
    intro->setObjectName(QStringLiteral("label"));
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));

    for (int i = 0; i < questionCount; ++i) {
        QString text = tr(questions[i].text);
        // Only some questions name the product, and QString::arg() warns when it finds no
        // placeholder.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(product);
        m_questions[i] = new QLabel(text, frame);
        m_questions[i]->setObjectName(QLatin1String(questions[i].label));
        m_questions[i]->setWordWrap(true);
        m_answers[i] = new QPlainTextEdit(frame);
        m_answers[i]->setObjectName(QLatin1String(questions[i].edit));
        m_answers[i]->setMaximumSize(16777215, 80);
        // Tab moves on to the next field instead of being typed into the answer.
        m_answers[i]->setTabChangesFocus(true);
        layout->addWidget(m_questions[i]);
        layout->addWidget(m_answers[i]);
        // updateButtons() uses the send button, which is created further down, so no answer may be
        // filled in before that.
        connect(m_answers[i], &QPlainTextEdit::textChanged, this, &FeedbackDialog::updateButtons);
    }

    auto* row = new QWidget(frame);
    row->setObjectName(QStringLiteral("widget"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The stretching spacer takes the spare width and keeps the buttons at the right.
    rowLayout->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Adds to the row at once, so the order of the calls is the order from left to right.
    auto makeButton = [row, rowLayout](const char* name, const QString& text) {
        auto* button = new QPushButton(text, row);
        button->setObjectName(QLatin1String(name));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        rowLayout->addWidget(button);
        return button;
    };
    m_sendButton = makeButton("sendButton", tr("Send Feedback"));
    m_laterButton = makeButton("laterButton", tr("Remind me later"));
    m_discardButton = makeButton("discardButton", tr("I am not interested"));
    layout->addWidget(row);

    // Word-wrapped questions need their height at the width the buttons ask
    // for; a top-level window does not work that out by itself.
    const int w = std::max(386, minimumSizeHint().width());
    // QWidget:: is needed because the local variable `layout` hides the function of that name.
    QLayout* top = QWidget::layout();
    const int h = top->hasHeightForWidth() ? top->totalHeightForWidth(w) : minimumSizeHint().height();
    setMinimumHeight(h);
    // The window opens at least 476 high but may be made smaller down to h. With h = 430 it opens
    // at 476 and can shrink to 430; with h = 520 it opens at 520 and cannot shrink.
    resize(w, std::max(h, 476));
    setSizeGripEnabled(false);
    setTitle(tr("Feedback"));
    connect(m_sendButton, &QPushButton::clicked, this, &FeedbackDialog::sendFeedbackChosen);
    connect(m_laterButton, &QPushButton::clicked, this, &FeedbackDialog::remindLaterChosen);
    connect(m_discardButton, &QPushButton::clicked, this, &FeedbackDialog::noFeedbackChosen);
    // All answers are empty at this point, so sending starts out disabled.
    updateButtons();
}

QString FeedbackDialog::questionText(int i) const
{
    return i >= 0 && i < questionCount ? m_questions[i]->text() : QString();
}

QString FeedbackDialog::answerText(int i) const
{
    return i >= 0 && i < questionCount ? m_answers[i]->toPlainText() : QString();
}

QPlainTextEdit* FeedbackDialog::answerEdit(int i) const
{
    return i >= 0 && i < questionCount ? m_answers[i] : nullptr;
}

// White space alone does not count as an answer, and a single empty field is enough to disable
// sending.
void FeedbackDialog::updateButtons()
{
    bool complete = true;
    for (const QPlainTextEdit* edit : m_answers)
        complete = complete && !edit->toPlainText().trimmed().isEmpty();
    m_sendButton->setEnabled(complete);
}

#include "moc_FeedbackDialog.cpp"
