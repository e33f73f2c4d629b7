/*
 * Decides when the survey is shown and keeps its outcome in QSettings. The stored state is 0 for
 * not asked yet, 1 for remind later, 2 for answered and 3 for declined. The start timer loads it
 * and may start the usage tracker; the tracker's start and the GUI notices then lead to
 * offerSurveyIfDue(), which shows the dialog, submits stored answers or does nothing. m_guiPhase
 * goes from 0 to 1 once the GUI is up and to 2 when it shuts down, and in phase 2 each way through
 * has to end in quitIfRequired().
 */
#include "widgets/FeedbackManager.h"

#include "widgets/FeedbackDialog.h"
#include "widgets/FeedbackSender.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

namespace {
const QString stateKey = QStringLiteral("feedback/state");
const QString reminderKey = QStringLiteral("feedback/dialog_last_shown");
const QString answersKey = QStringLiteral("feedback/answers");
const QString usageKey = QStringLiteral("feedback/usage_time");
const QString startCountKey = QStringLiteral("feedback/start_count");
const QString failuresKey = QStringLiteral("feedback/failed_submissions");
}  // namespace

FeedbackManager::FeedbackManager(QObject* parent, UsageTimeTracker::Timing timing)
    : QObject(parent), m_timing(timing), m_tracker(std::make_unique<UsageTimeTracker>(0, std::move(timing)))
{
    // Queued, so the handler runs from the manager's event loop and not inside the tracker's emit.
    connect(m_tracker.get(), &UsageTimeTracker::initializationFinished, this,
            &FeedbackManager::handleTrackerInitialization, Qt::QueuedConnection);
    QTimer::singleShot(m_timing.startDelayMs, this, &FeedbackManager::initialize);
}

// The tracker's destructor makes its last write and joins its thread.
FeedbackManager::~FeedbackManager() = default;

QDateTime FeedbackManager::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentDateTime();
}

void FeedbackManager::loadSettings()
{
    QSettings settings;
    bool ok = false;
    const int state = settings.value(stateKey).toString().toInt(&ok);
    // Text that is no number, or a number outside 1 to 3, counts as not asked yet.
    m_surveyState = ok && state >= 1 && state <= 3 ? state : 0;
    const QDateTime reminder = settings.value(reminderKey).toDateTime();
    // Without a valid time the survey counts as last shown in 1970.
    m_reminderTime = reminder.isValid() ? reminder : QDateTime::fromSecsSinceEpoch(0);
    m_answers = settings.value(answersKey).toHash();
}

void FeedbackManager::initialize()
{
    loadSettings();
    m_initialized = true;
    // Usage time matters only before the first survey or while answers wait. State 2 without
    // answers means they were submitted or given up, as clearSurveyData() drops them but leaves
    // the state.
    if (m_surveyState == 1 || m_surveyState == 3 || (m_surveyState == 2 && m_answers.isEmpty()))
        return;
    m_tracker->start();
}

void FeedbackManager::handleTrackerInitialization()
{
    offerSurveyIfDue();
}

void FeedbackManager::notifyGuiHasFinished()
{
    m_guiPhase = 1;
    offerSurveyIfDue();
}

void FeedbackManager::notifyGuiIsShuttingDown()
{
    m_guiPhase = 2;
    offerSurveyIfDue();
}

void FeedbackManager::triggerRemindLater()
{
    remindLaterButtonClicked();
}

bool FeedbackManager::offerSurveyIfDue()
{
    // The survey's own event loop may deliver the tracker's start or another
    // notice; the open survey answers for those.
    if (m_surveyOpen)
        return false;
    // State 1 needs no usage time, which was removed when the reminder was chosen; the reminder
    // interval below holds it back instead.
    const bool due = m_surveyState == 1
                     || (m_tracker->isInitialized() && m_guiPhase != 0 && m_tracker->usageTime() >= dueSeconds);
    if (!due || m_surveyState == 3 || (m_surveyState == 2 && m_answers.isEmpty())) {
        quitIfRequired();
        return false;
    }
    if (m_surveyState == 2) {
        // One submission at a time; its finished() quits when closing.
        if (!m_submitting)
            submitAnswers();
        return false;
    }
    // While the GUI is up, only stored answers are submitted; the survey itself waits for the
    // shutdown.
    if (m_guiPhase == 1)
        return false;
    if (m_reminderTime.secsTo(now()) < reminderSeconds) {
        quitIfRequired();
        return false;
    }

    // The dialog has no parent and is not deleted here: each of the four signals below leads to
    // closeSendingDialog(), which does that.
    auto* dialog = new FeedbackDialog;
    connect(dialog, &QDialog::rejected, this, &FeedbackManager::remindLaterButtonClicked);
    connect(dialog, &FeedbackDialog::remindLaterChosen, this, &FeedbackManager::remindLaterButtonClicked);
    connect(dialog, &FeedbackDialog::noFeedbackChosen, this, &FeedbackManager::noFeedbackButtonClicked);
    connect(dialog, &FeedbackDialog::sendFeedbackChosen, this, &FeedbackManager::sendFeedbackButtonClicked);
    // Set before exec(), whose event loop can call this method again.
    m_surveyOpen = true;
    emit feedbackDialogShown();
    dialog->exec();
    m_surveyOpen = false;
    emit feedbackDialogHidden();
    return true;
}

void FeedbackManager::closeSendingDialog()
{
    // Does nothing unless a survey dialog emitted the signal being handled, so
    // triggerRemindLater() can share the handler without one.
    if (auto* dialog = qobject_cast<FeedbackDialog*>(sender())) {
        // Closing a QDialog emits rejected(), which would run remindLaterButtonClicked() and
        // overwrite the choice just stored with state 1. Hence signals are blocked first, and
        // deletion is put off because the dialog's signal and exec() are still on the stack.
        dialog->blockSignals(true);
        dialog->close();
        dialog->deleteLater();
    }
}

// Also the outcome of Escape, through rejected(). The choice goes to the settings only;
// m_surveyState keeps its value until loadSettings() runs again.
void FeedbackManager::remindLaterButtonClicked()
{
    {
        QSettings settings;
        settings.setValue(stateKey, 1);
        settings.setValue(reminderKey, now());
        m_tracker->stop();
        settings.remove(answersKey);
        settings.remove(startCountKey);
        settings.remove(usageKey);
    }
    closeSendingDialog();
    quitIfRequired();
}

void FeedbackManager::noFeedbackButtonClicked()
{
    QSettings().setValue(stateKey, 3);
    closeSendingDialog();
    clearSurveyData();
    quitIfRequired();
}

void FeedbackManager::sendFeedbackButtonClicked()
{
    auto* dialog = qobject_cast<FeedbackDialog*>(sender());
    if (!dialog)
        return;
    QHash<QString, QVariant> answers;
    QStringList order;
    for (int i = 0; i < FeedbackDialog::questionCount; ++i) {
        answers.insert(dialog->questionText(i), dialog->answerText(i));
        order << dialog->questionText(i);
    }
    // The hash has no order of its own, so the questions' sequence is stored along with the
    // answers, which are keyed by the question as shown.
    answers.insert(QStringLiteral("order"), order);
    {
        // Stored before the submission starts, so that a failed one can be repeated in a later
        // run. The old failure count goes, since it belonged to earlier answers.
        QSettings settings;
        settings.setValue(stateKey, 2);
        settings.setValue(answersKey, answers);
        settings.remove(failuresKey);
    }
    m_answers = answers;
    closeSendingDialog();
    submitAnswers();
}

void FeedbackManager::submitAnswers()
{
    // The configuration is loaded at the first submission, unless setServiceConfig() gave one
    // before.
    if (!m_configSet) {
        m_config = FeedbackServiceConfig::load();
        m_configSet = true;
    }
    m_submitting = true;
    auto* sender = new FeedbackSender(m_answers);
    connect(sender, &FeedbackSender::success, this, &FeedbackManager::feedbackSubmittedSuccessfully);
    connect(sender, &FeedbackSender::failed, this, &FeedbackManager::feedbackSubmissionFailed);
    connect(sender, &FeedbackSender::finished, sender, &QObject::deleteLater);
    // Slots run in the order they were connected, so the flag is cleared before quitIfRequired()
    // may end the program.
    connect(sender, &FeedbackSender::finished, this, [this]() { m_submitting = false; });
    connect(sender, &FeedbackSender::finished, this, &FeedbackManager::quitIfRequired);
    sender->post(m_config);
}

void FeedbackManager::feedbackSubmittedSuccessfully()
{
    clearSurveyData();
}

void FeedbackManager::feedbackSubmissionFailed()
{
    // The answers stay for a later run, but not for ever.
    QSettings settings;
    bool ok = true;
    int failures = settings.contains(failuresKey) ? settings.value(failuresKey).toString().toInt(&ok) : 0;
    // An unreadable count is taken as used up rather than as a fresh start.
    failures = ok && failures >= 0 && failures < maxFailedSubmissions ? failures + 1 : maxFailedSubmissions;
    // If the limit were 3, a stored 1 would become 2 and be kept, while a stored 2 would reach 3
    // and drop the answers.
    if (failures >= maxFailedSubmissions) {
        clearSurveyData();
        return;
    }
    settings.setValue(failuresKey, failures);
}

// Leaves the state key alone: 3, or 2 without answers, is what keeps the survey from being offered
// again.
void FeedbackManager::clearSurveyData()
{
    m_tracker->stop();
    {
        QSettings settings;
        settings.remove(answersKey);
        settings.remove(reminderKey);
        settings.remove(startCountKey);
        settings.remove(usageKey);
        settings.remove(failuresKey);
    }
    m_answers.clear();
    m_tracker->reset();
}

// Quits only in phase 2, and returns false either way.
bool FeedbackManager::quitIfRequired()
{
    if (m_guiPhase == 2)
        quit();
    return false;
}

void FeedbackManager::setServiceConfig(const FeedbackServiceConfig& config)
{
    m_config = config;
    m_configSet = true;
}

void FeedbackManager::quit()
{
    // A function set in m_quit takes the place of ending the application.
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}

#include "moc_FeedbackManager.cpp"
