#pragma once

#include "widgets/KRV_Dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The survey: four free-text questions and three choices. The dialog only
// reports the choice; the receiver closes it. Escape rejects as usual.
class FeedbackDialog : public KRV_Dialog {
    Q_OBJECT
public:
    static constexpr int questionCount = 4;

    explicit FeedbackDialog(QWidget* parent = nullptr);

    // The label text as shown (product title filled in); empty out of range.
    QString questionText(int i) const;
    // The untrimmed answer; empty out of range.
    QString answerText(int i) const;

    QPushButton* sendButton() const { return m_sendButton; }
    QPushButton* laterButton() const { return m_laterButton; }
    QPushButton* discardButton() const { return m_discardButton; }
    QPlainTextEdit* answerEdit(int i) const;

signals:
    void remindLaterChosen();
    void sendFeedbackChosen();
    void noFeedbackChosen();

private slots:
    void updateButtons();

private:
    QLabel* m_questions[questionCount] = {};
    QPlainTextEdit* m_answers[questionCount] = {};
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_laterButton = nullptr;
    QPushButton* m_discardButton = nullptr;
};
