#pragma once

#include <QObject>

// Asks the user for feedback when a request is due and ends the event loop
// when the user interface shuts down (quitting on the last window is off).
class FeedbackManager : public QObject {
    Q_OBJECT
public:
    explicit FeedbackManager(QObject* parent = nullptr);

    bool isShuttingDown() const { return m_shuttingDown; }

signals:
    void feedbackDialogShown();
    void feedbackDialogHidden();

public slots:
    void notifyGuiStarted();
    void notifyGuiIsShuttingDown();
    void quitIfRequired();

private:
    bool m_shuttingDown = false;
};
