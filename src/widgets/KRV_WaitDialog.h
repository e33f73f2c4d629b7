#pragma once

#include "widgets/KRV_Dialog.h"

class KRV_TaskManagerInterface;
class QLabel;
class QProgressBar;
class QToolButton;

// Application-modal dialog shown while background tasks finish. The user
// cannot close it; it closes when the task manager reports that all tasks
// have ended.
class KRV_WaitDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit KRV_WaitDialog(QWidget* parent = nullptr);

    void retranslate() override;

    QProgressBar* progressBar() const { return m_progress; }
    QToolButton* cancelButton() const { return m_cancelButton; }
    QLabel* cancelledLabel() const { return m_cancelledLabel; }

    // Cancel clicks after which all tasks are cancelled; 0 or less: never.
    int hardCancelThreshold = 0;
    // Clicks counted over all wait dialogs of the process.
    static int cancelClickCount;

signals:
    void safeCancelRequest();
    void hardCancelRequest();

public slots:
    void updateProgress(int p);
    void reject() override;

protected slots:
    void cancelButtonClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend void waitForTasks(KRV_TaskManagerInterface* tasks, bool showCancelButton, QWidget* parent);

    QProgressBar* m_progress = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QLabel* m_cancelledLabel = nullptr;
};

// Shows the wait dialog while the task manager holds tasks and returns when
// they have ended; returns at once when it is idle.
void waitForTasks(KRV_TaskManagerInterface* tasks, bool showCancelButton, QWidget* parent);
