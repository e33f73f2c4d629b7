#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

#include "dicom/browser/PacsSearchQuery.h"

class QWidget;

namespace krv {

// The question before a query with nothing narrowing it; true for Ok.
bool askUnspecificQuery(QWidget* parent);

// What a search needs of the PACS scanner. The search runs as one piece of
// work handed to runInBackground; the other calls are made from inside that
// work and block its thread until the network operation has returned.
class PacsQueryScanner {
public:
    virtual ~PacsQueryScanner() = default;
    // Runs `work` off the GUI thread as the one network operation, then
    // `done` on the GUI thread; false when refused (another one runs). A
    // stand-in without a network may run both at once, as this does.
    virtual bool runInBackground(std::function<void()> work, std::function<void()> done)
    {
        work();
        done();
        return true;
    }
    virtual bool isConnected() = 0;
    virtual void establishConnection() = 0;
    virtual void scanForPatients(const PacsQueryValues& query) = 0;
    virtual int numberOfStudiesToScan() = 0;
    // Runs the next pending series query; false when none was left.
    virtual bool scanForNextSeries() = 0;
    // Why the lists are not all the PACS holds; empty when they are.
    virtual QString cutNotice() { return QString(); }
};

// One search of the query browser: the patient query, then one series
// query per study found, with progress, all of it one background run of the
// scanner; its signals arrive on the GUI thread. One at a time: a search
// asked for while one runs is refused.
class PacsQueryRun : public QObject {
    Q_OBJECT
public:
    explicit PacsQueryRun(QObject* parent = nullptr);

    // Progress after `done` of `total` series queries: 30 to 100, capped.
    static int seriesProgress(float done, int total);

    // Starts a search and returns; searchEnded follows. False when refused
    // (a search runs already, or the scanner refused the run).
    // `confirmUnspecific` is asked when the query has nothing that narrows
    // it; declining ends the search before anything is sent.
    bool run(PacsQueryScanner* scanner, const PacsQueryBuild& query, const std::function<bool()>& confirmUnspecific);
    bool isBusy() const { return m_busy; }
    // Of the last search that ran: why its lists are not the PACS's whole
    // answer, or empty.
    QString cutNotice() const { return m_cutNotice; }

public slots:
    // Ends the series queries after the current one; the search then
    // finishes normally with the studies scanned so far.
    void abort() { m_abortRequested = true; }

signals:
    void processStarted();
    void processFinished();
    void progressChanged(int value);
    void newProgressTextAvailable(const QString& text);
    void processCancelable(bool value);
    // The store holds new results: the lists are to be refreshed.
    void patientsUpdated();
    // At the end of each search that ran, with `cutNotice()`.
    void resultsCut(const QString& notice);
    // Every run that returned true ends with this, last; `sent` is false
    // when the unspecific question was declined.
    void searchEnded(bool sent);

private:
    bool m_busy = false;
    // Set on the GUI thread, read by the run.
    std::atomic<bool> m_abortRequested{false};
    QString m_cutNotice;
    // Written by the run, read after it on the GUI thread.
    QString m_runCutNotice;
};

}  // namespace krv
