#pragma once

#include <functional>
#include <memory>

#include <QString>

class QIODevice;
class TreeWidgetWrapper;

namespace kernel {
class MedicalCaseRecord;
}

namespace krv {

// A check of the project's files against its record, run after structures
// were deleted, cleared or imported and after a project was filled in.
class ProjectConsistencyCheck {
public:
    virtual ~ProjectConsistencyCheck() = default;
    // Writes its findings to the log; true when the project is consistent.
    virtual bool run(QIODevice& log) = 0;
};

// The complete test of the case record and the structure trees; either
// source may answer null (nothing of it to check).
class CompleteConsistencyCheck : public ProjectConsistencyCheck {
public:
    using RecordSource = std::function<kernel::MedicalCaseRecord*()>;
    using TreeSource = std::function<TreeWidgetWrapper*()>;
    CompleteConsistencyCheck(RecordSource record = {}, TreeSource trees = {});
    bool run(QIODevice& log) override;

private:
    RecordSource m_record;
    TreeSource m_trees;
};

// Runs a check with its log "ConsistencyResult.log" in the user's own data
// folder, readable and writable by the user alone. The log is shown only
// with debug logging on (option log-debug), and once per batch of changes:
// runs inside a batch are gathered into one run when the batch ends.
class ConsistencyRunner {
public:
    using LogOpener = std::function<void(const QString& path)>;

    explicit ConsistencyRunner(std::unique_ptr<ProjectConsistencyCheck> check = nullptr);
    ~ConsistencyRunner();

    // The verdict of the check (true inside a batch: the run is deferred).
    bool run();
    void beginBatch();
    void endBatch();

    // Where the log goes; tests point it elsewhere.
    void setLogFolder(const QString& folder) { m_folder = folder; }
    QString logPath() const;
    // How the log is shown (default: the desktop's program for the file).
    void setLogOpener(LogOpener opener) { m_open = std::move(opener); }
    // Whether the log is shown after a run (default: debug logging on).
    void setShowLog(std::function<bool()> show) { m_show = std::move(show); }
    int runs() const { return m_runs; }

private:
    bool runNow();

    std::unique_ptr<ProjectConsistencyCheck> m_check;
    QString m_folder;
    LogOpener m_open;
    std::function<bool()> m_show;
    int m_batchDepth = 0;
    bool m_pending = false;
    int m_runs = 0;
};

// Holds a runner's batch open for a scope.
class ConsistencyBatch {
public:
    explicit ConsistencyBatch(ConsistencyRunner* runner) : m_runner(runner)
    {
        if (m_runner)
            m_runner->beginBatch();
    }
    ~ConsistencyBatch()
    {
        if (m_runner)
            m_runner->endBatch();
    }
    ConsistencyBatch(const ConsistencyBatch&) = delete;
    ConsistencyBatch& operator=(const ConsistencyBatch&) = delete;

private:
    ConsistencyRunner* m_runner;
};

}  // namespace krv
