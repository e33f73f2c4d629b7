#include "mainwindow/ConsistencyCheck.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "app/DebugLogFile.h"

namespace krv {

bool PassingConsistencyCheck::run(QIODevice& log)
{
    log.write("Consistency test: no findings.\n");
    return true;
}

ConsistencyRunner::ConsistencyRunner(std::unique_ptr<ProjectConsistencyCheck> check)
    : m_check(check ? std::move(check) : std::make_unique<PassingConsistencyCheck>()),
      m_folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
      m_open([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }),
      m_show([] { return isDebugLogEnabled(); })
{
}

ConsistencyRunner::~ConsistencyRunner() = default;

QString ConsistencyRunner::logPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("ConsistencyResult.log"));
}

bool ConsistencyRunner::run()
{
    if (m_batchDepth > 0) {
        m_pending = true;
        return true;
    }
    return runNow();
}

void ConsistencyRunner::beginBatch()
{
    ++m_batchDepth;
}

void ConsistencyRunner::endBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0 && m_pending) {
        m_pending = false;
        runNow();
    }
}

bool ConsistencyRunner::runNow()
{
    ++m_runs;
    // A private folder and file: no other user can read the findings or
    // put a file of that name in their place.
    QDir().mkpath(m_folder);
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = logPath();
    QFile::remove(path);
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return m_check->run(log);
    log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool verdict = m_check->run(log);
    log.close();
    if (m_show && m_show() && m_open)
        m_open(path);
    return verdict;
}

}  // namespace krv
