#pragma once

#include "widgets/StatusBarHelp.h"

#include <QList>
#include <QMap>
#include <QWidget>

class KRV_ResourceLoadingInterface;
class KRV_TaskInfo;
class KRV_TaskManagerInterface;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QSpacerItem;
class QTimer;
class QToolButton;

// The strip along the bottom of the main window: either the help line (the
// key and mouse hints of the highest priority that has any) or, while a task
// runs or resources load, the progress area.
class StatusBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarWidget(QWidget* parent = nullptr);

    void connectManagers(KRV_ResourceLoadingInterface* resources, KRV_TaskManagerInterface* tasks);
    // Stores one priority's entries; an empty list removes the priority.
    void setHelpEntries(int priority, const QList<StatusBarHelpId>& entries);
    void refreshHelp();

    QWidget* progressArea() const { return m_progressWidget; }
    QWidget* helpArea() const { return m_statusMessageWidget; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* progressLabel() const { return m_progressLabel; }
    QToolButton* cancelButton() const { return m_cancelButton; }
    // What the last export wrote, as showOutcome was given it; empty when
    // none is shown.
    QString outcomeText() const { return m_outcome; }
    QLabel* outcomeLabel() const { return m_outcomeLabel; }
    // The labels of the help line, left to right; the entries that do not
    // fit whole are hidden.
    const QList<QWidget*>& helpWidgets() const { return m_helpWidgets; }
    // How often the help line has been rebuilt.
    int helpRebuildCount() const { return m_rebuilds; }
    // As tall with the help line as with the progress area: the views above
    // keep their size as tasks come and go (a resized GL view draws anew).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cancelAllTasksButtonClicked();

public slots:
    void showCancelAllTasksButton();
    void hideCancelAllTasksButton();
    void taskStarted(KRV_TaskInfo* task);
    void taskFinished(KRV_TaskInfo* task);
    void setProgress(double value);
    // The end of an export: what it wrote, shown at the right end of the bar
    // beside the help line or the progress for a while, without a box to
    // close. An empty text (a failure, told by its own message) takes the
    // last outcome away, so that no earlier success stands for it.
    void showOutcome(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearHelp();
    void showHelp(const QList<StatusBarHelpId>& ids);
    void addHelpWidget(QWidget* widget, int entry);
    // Shows the entries that fit whole in the help area, from the first on,
    // and hides the rest: a squeezed entry would show its text cut.
    void fitHelp();
    // Gives the help line's labels their places at once.
    void layOutHelpNow();

    QWidget* m_progressWidget = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QWidget* m_statusMessageWidget = nullptr;
    QWidget* m_statusMessage = nullptr;
    QHBoxLayout* m_helpLayout = nullptr;
    QSpacerItem* m_helpSpacer = nullptr;
    QList<QWidget*> m_helpWidgets;
    QList<int> m_helpEntryOf;  // the entry each help widget belongs to
    QMap<int, QList<StatusBarHelpId>> m_helpEntries;
    QLabel* m_outcomeLabel = nullptr;
    QTimer* m_outcomeTimer = nullptr;
    QString m_outcome;
    int m_rebuilds = 0;
};
