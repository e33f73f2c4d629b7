/*
 * Gives each target path a temporary file to fill and moves the finished ones into place at the
 * end. For each file add hands out the temporary path and finishLast closes it, which has to
 * happen before the next add because it acts on the newest entry. Both commit and the destructor
 * end in discard, which drops whatever was not moved.
 */
#include "multimedia/ExportFileSet.h"

#include "core/AtomicFileWrite.h"

#include <QFile>

#include <string>

namespace krv {

ExportFileSet::ExportFileSet() = default;

ExportFileSet::~ExportFileSet()
{
    discard();
}

void ExportFileSet::sweep(const QStringList& targets)
{
    std::vector<std::string> paths;
    paths.reserve(std::size_t(targets.size()));
    for (const QString& target : targets)
        paths.push_back(QFile::encodeName(target).toStdString());
    vorl::AtomicFileWrite::removeStaleTemporaries(paths);
}

QString ExportFileSet::add(const QString& target)
{
    auto file = std::make_unique<vorl::AtomicFileWrite>(QFile::encodeName(target).toStdString());
    // The caller sweeps a set of many at once.
    if (!file->begin(vorl::AtomicFileWrite::Sweep::Done))
        return QString();
    const QString temporary = QFile::decodeName(file->temporaryPath().c_str());
    m_files.push_back(std::move(file));
    m_targets.append(target);
    return temporary;
}

bool ExportFileSet::finishLast()
{
    if (m_files.empty())
        return false;
    if (m_files.back()->finish())
        return true;
    m_files.pop_back();
    m_targets.removeLast();
    return false;
}

bool ExportFileSet::commit(QString* failedTarget, int* error)
{
    m_committed = 0;
    bool ok = true;
    // Stops at the first failure: with three files and the second refused, m_committed is 1, the
    // first stays moved, and the second and third are removed.
    for (std::size_t i = 0; i < m_files.size() && ok; ++i) {
        ok = m_files[i]->commit();
        if (ok) {
            ++m_committed;
        } else {
            if (failedTarget)
                *failedTarget = m_targets.value(int(i));
            if (error)
                *error = m_files[i]->error();
        }
    }
    // Committed ones have nothing left to remove.
    discard();
    return ok;
}

void ExportFileSet::discard()
{
    for (const auto& file : m_files)
        file->discard();
    // The target names are kept, so targets() still answers after a commit.
    m_files.clear();
}

}  // namespace krv
