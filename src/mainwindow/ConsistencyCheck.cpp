/*
 * Runs the project's consistency test and writes its findings to a log file, at once or gathered
 * into one run when a batch ends. CompleteConsistencyCheck asks its two sources for the record and
 * the trees, wraps the trees in TreeWrapperMaps and hands both to the test. ConsistencyRunner owns
 * the check, replaces the log before a run and shows it afterwards if its settings say so.
 */
#include "mainwindow/ConsistencyCheck.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "app/services/DebugLogFile.h"
#include "kernel/InformationTreeLinkURI.h"
#include "project/ConsistencyTests.h"
#include "structuretrees/TreeWidgetWrapper.h"

namespace krv {

namespace {

// The trees' maps as the consistency tests read them.
class TreeWrapperMaps : public kernel::StructureTreeMaps {
public:
    explicit TreeWrapperMaps(TreeWidgetWrapper* wrapper) : m_wrapper(wrapper) {}
    QMap<int, kernel::CRSegmentedStructure*> itemMap(int category) const override
    {
        return m_wrapper->itemMap(category);
    }
    QMap<int, int> referenceCountMap(int category) const override { return m_wrapper->structureItemCounts(category); }
    QList<QString> uriLinks(int category) const override
    {
        QList<QString> links;
        const auto map = m_wrapper->itemLinkMap(category);
        // A link that is null still gives an empty string, so the list has one entry for each
        // entry of the map.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            links << (it.value() ? QString::fromStdString(it.value()->toString()) : QString());
        return links;
    }

private:
    TreeWidgetWrapper* m_wrapper;
};

}  // namespace

CompleteConsistencyCheck::CompleteConsistencyCheck(RecordSource record, TreeSource trees)
    : m_record(std::move(record)), m_trees(std::move(trees))
{
}

bool CompleteConsistencyCheck::run(QIODevice& log)
{
    TreeWidgetWrapper* wrapper = m_trees ? m_trees() : nullptr;
    // Declared before the test, so the maps outlive the raw pointer the test is given.
    std::unique_ptr<TreeWrapperMaps> maps = wrapper ? std::make_unique<TreeWrapperMaps>(wrapper) : nullptr;
    kernel::ConsistencyTestComplete test(m_record ? m_record() : nullptr, maps.get());
    return test.run(&log);
}

ConsistencyRunner::ConsistencyRunner(std::unique_ptr<ProjectConsistencyCheck> check)
    : m_check(check ? std::move(check) : std::make_unique<CompleteConsistencyCheck>()),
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
    // Inside a batch the true only means that the run is put off. However many requests come, the
    // flag leads to a single run.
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
    // Batches nest: begin, begin, run, run, end, end takes the depth from 2 through 1 to 0 and
    // checks once, at the last end. An end without a begin changes nothing.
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
    // Truncating alone would keep an old file's permissions, so the old log is removed first.
    QFile::remove(path);
    QFile log(path);
    // Without a log file the check still runs for its verdict, but nothing is shown.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return m_check->run(log);
    log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool verdict = m_check->run(log);
    // Closing flushes the buffered text, so the program that opens the file finds the whole log.
    log.close();
    if (m_show && m_show() && m_open)
        m_open(path);
    return verdict;
}

}  // namespace krv
