#pragma once

#include "widgets/FeedbackServiceConfig.h"
#include "widgets/UsageTimeTracker.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>

// Decides when the survey is offered (at closing, after 1800 s of use summed
// over runs, or 24 h after "Remind Me Later"), stores the user's choice in
// "feedback/...", submits the answers and resubmits failed ones in a later
// run without asking again. It also ends the application: quitting on the
// last window is off, and this manager quits once the closing run's survey
// business is done. A submission always ends (the sender's time limit), and
// after five failed submissions the answers are dropped, so closing never
// waits on an unreachable service for good.
class FeedbackManager : public QObject {
    Q_OBJECT
public:
    static constexpr quint64 dueSeconds = 1800;
    static constexpr qint64 reminderSeconds = 86400;
    static constexpr int maxFailedSubmissions = 5;

    explicit FeedbackManager(QObject* parent = nullptr, UsageTimeTracker::Timing timing = {});
    ~FeedbackManager() override;

    bool offerSurveyIfDue();
    int guiPhase() const { return m_guiPhase; }
    int surveyState() const { return m_surveyState; }
    QHash<QString, QVariant> answers() const { return m_answers; }
    QDateTime reminderTime() const { return m_reminderTime; }
    UsageTimeTracker* tracker() const { return m_tracker.get(); }
    bool isSubmitting() const { return m_submitting; }
    // Whether the settings were read (a while after construction): a close
    // before that offers nothing.
    bool isInitialized() const { return m_initialized; }

    // Seams: where the answers go (default: the deployment settings file) and
    // how the application ends (default: QCoreApplication::quit).
    void setServiceConfig(const FeedbackServiceConfig& config);
    void setQuitFunction(std::function<void()> quit) { m_quit = std::move(quit); }

signals:
    void feedbackDialogShown();
    void feedbackDialogHidden();

public slots:
    void handleTrackerInitialization();
    void notifyGuiHasFinished();
    // The name the main window still calls.
    void notifyGuiStarted() { notifyGuiHasFinished(); }
    void notifyGuiIsShuttingDown();
    void triggerRemindLater();

private slots:
    void initialize();
    void noFeedbackButtonClicked();
    void remindLaterButtonClicked();
    void sendFeedbackButtonClicked();
    void feedbackSubmittedSuccessfully();
    void feedbackSubmissionFailed();
    bool quitIfRequired();

private:
    void loadSettings();
    void submitAnswers();
    void clearSurveyData();
    void closeSendingDialog();
    void quit();
    QDateTime now() const;

    UsageTimeTracker::Timing m_timing;
    std::unique_ptr<UsageTimeTracker> m_tracker;
    int m_guiPhase = 0;
    bool m_initialized = false;
    int m_surveyState = 0;
    QHash<QString, QVariant> m_answers;
    QDateTime m_reminderTime;
    FeedbackServiceConfig m_config;
    bool m_configSet = false;
    bool m_submitting = false;
    bool m_surveyOpen = false;
    std::function<void()> m_quit;
};
