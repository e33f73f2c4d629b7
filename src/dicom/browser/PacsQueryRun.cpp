/*
 * Runs one PACS search as a single background job: a patient query, then series queries until none
 * is left. The work function runs on the scanner's thread and passes its signals to the GUI
 * thread, where the finish function closes the search. The busy flag, touched only outside the
 * work function, admits one search at a time, while the abort flag is read between series queries.
 */
#include "dicom/browser/PacsQueryRun.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

#include "widgets/KRV_MessageBox.h"

namespace krv {

namespace {

// Looks texts up in the translation context "PACSBrowser", so their translations must be filed
// there; a text without one comes back unchanged.
QString runText(const char* text)
{
    return QCoreApplication::translate("PACSBrowser", text);
}

}  // namespace

bool askUnspecificQuery(QWidget* parent)
{
    KRV_MessageBox question(parent);
    question.setModal(true);
    question.setTitle(runText(unspecificQueryTitle));
    question.setText(runText(unspecificQueryText));
    question.setIconType(QStringLiteral("Question"));
    question.setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Abort);
    return question.exec() == QDialogButtonBox::Ok;
}

PacsQueryRun::PacsQueryRun(QObject* parent) : QObject(parent) {}

int PacsQueryRun::seriesProgress(float done, int total)
{
    // No studies counted: the value would be infinite, beyond any integer.
    if (total <= 0)
        return 100;
    // The first 30 percent belong to connecting and the patient query. With 3 studies, the first
    // gives 60, the second 90, and the third 120, which is capped to 100.
    const float value = done / static_cast<float>(total) * 90.0f + 30.0f;
    return value >= 100.0f ? 100 : static_cast<int>(value);
}

bool PacsQueryRun::run(PacsQueryScanner* scanner, const PacsQueryBuild& query,
                       const std::function<bool()>& confirmUnspecific)
{
    if (m_busy || !scanner)
        return false;
    m_busy = true;
    if (!query.specific && !(confirmUnspecific && confirmUnspecific())) {
        qDebug() << "Warning: Request Aborted";
        m_busy = false;
        emit searchEnded(false);
        return true;
    }
    // Cleared for each search, so an abort left from an earlier one cannot end this one.
    m_abortRequested = false;
    m_cutNotice.clear();
    m_runCutNotice.clear();
    emit progressChanged(5);
    emit newProgressTextAvailable(runText("Establishing Connection ..."));
    emit processCancelable(false);
    emit processStarted();
    // From the run's thread the signals are queued to this object's; a
    // search deleted meanwhile drops them.
    auto toGui = [this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call)); };
    // Copied, because run returns while the work may still need the values and the caller's query
    // may be gone by then.
    const PacsQueryValues values = query.query;
    auto work = [this, scanner, values, toGui] {
        if (!scanner->isConnected())
            scanner->establishConnection();
        toGui([this] {
            emit progressChanged(20);
            emit newProgressTextAvailable(runText("Querying PACS ..."));
        });
        scanner->scanForPatients(values);
        toGui([this] {
            emit patientsUpdated();
            emit progressChanged(30);
        });
        const int studies = scanner->numberOfStudiesToScan();
        qDebug().noquote() << "Numbers of Studies to Scan: " + QString::number(studies);
        if (scanner->scanForNextSeries()) {
            float done = 0.0f;
            do {
                // Checked after a series query has returned, so an abort lets the current one
                // complete and keeps its results.
                if (m_abortRequested)
                    break;
                done += 1.0f;
                const int value = seriesProgress(done, studies);
                toGui([this, value] {
                    emit progressChanged(value);
                    emit patientsUpdated();
                });
            } while (scanner->scanForNextSeries());
        }
        m_runCutNotice = scanner->cutNotice();
    };
    auto finish = [this] {
        m_cutNotice = m_runCutNotice;
        emit progressChanged(100);
        emit processFinished();
        // Cleared before the last two signals, so a slot connected to searchEnded can start the
        // next search at once.
        m_busy = false;
        emit resultsCut(m_cutNotice);
        emit searchEnded(true);
    };
    // processStarted has already been sent, so a refusal must close the progress display here.
    // searchEnded is left out, as the caller learns of it from the return value.
    if (!scanner->runInBackground(work, finish)) {
        emit progressChanged(100);
        emit processFinished();
        m_busy = false;
        return false;
    }
    return true;
}

}  // namespace krv
