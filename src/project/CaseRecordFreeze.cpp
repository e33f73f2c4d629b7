/*
 * Runs a save of the copied case record through the shared writer and turns the writer's signals
 * into its own. save() clears m_ended, connects and starts the writer; whichever of saveFinished()
 * and saveFailed() comes first sets the flag, and the other then does nothing.
 */
#include "project/CaseRecordFreeze.h"

#include "kernel/InformationTreeNode.h"
#include "project/CaseRecordHelper.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/ProjectResourceManager.h"

#include <QDebug>
#include <QFileInfo>

using kernel::MedicalCaseRecordWriter;

CaseRecordFreeze::CaseRecordFreeze(kernel::InformationTreeNode* caseRecord, const QString& projectFile,
                                   kernel::ProjectResourceManager* resources)
    : m_projectFile(projectFile),
      m_copy(kernel::CaseRecordHelper::createDeepCopy(caseRecord)),
      m_resources(resources)
{
}

CaseRecordFreeze::~CaseRecordFreeze()
{
    // The writer was handed a raw pointer to the copy, so it must let go before the members are
    // destroyed.
    MedicalCaseRecordWriter::instance().abandon(m_copy.get());
    disconnectSignalSlots();
    QObject::disconnect(m_failedConnection);
}

// Only the last suffix is replaced: "/p/case1.saved1.xml" gives "/p/case1.saved1.data".
QString CaseRecordFreeze::dataFolder(const QString& projectFile)
{
    const QFileInfo info(projectFile);
    return info.absolutePath() + "/" + info.completeBaseName() + ".data";
}

void CaseRecordFreeze::save()
{
    // Cleared for each run, so the same object can save again.
    m_ended = false;
    MedicalCaseRecordWriter& writer = MedicalCaseRecordWriter::instance();
    writer.setResourceSaveMode(m_saveMode);
    const QString folder = dataFolder(m_projectFile);
    // A save that cannot start still tells its owner how it ended.
    if (writer.isBusy(m_projectFile, folder)) {
        emit errorOccured(tr("%1 is being saved already.").arg(m_projectFile));
        saveFailed();
        return;
    }
    // Connected before the start, so that signals sent while saveCaseRecord() is still running are
    // received.
    connectSignalSlots();
    if (m_resources)
        m_resources->prepareFileNames(2);
    // If a signal has already reported the end during the call, m_ended is set and the false
    // return adds nothing.
    if (!writer.saveCaseRecord(m_projectFile, folder, m_copy.get(), m_resources) && !m_ended) {
        disconnectSignalSlots();
        saveFailed();
    }
}

void CaseRecordFreeze::saveFinished()
{
    qDebug() << "CaseRecordFreeze::saveFinished";
    if (m_ended)
        return;
    m_ended = true;
    emit savingComplete();
}

void CaseRecordFreeze::saveFailed()
{
    if (m_ended)
        return;
    m_ended = true;
    emit savingFailed();
}

void CaseRecordFreeze::connectSignalSlots()
{
    MedicalCaseRecordWriter* writer = &MedicalCaseRecordWriter::instance();
    connect(writer, &MedicalCaseRecordWriter::errorOccured, this, &CaseRecordFreeze::errorOccured);
    connect(writer, &MedicalCaseRecordWriter::errorOccured, this, &CaseRecordFreeze::disconnectSignalSlots);
    connect(writer, &MedicalCaseRecordWriter::caseRecordWritten, this, &CaseRecordFreeze::saveFinished);
    connect(writer, &MedicalCaseRecordWriter::caseRecordWritten, this, &CaseRecordFreeze::disconnectSignalSlots);
    // Made once and kept by disconnectSignalSlots(), so a failure that follows an error message
    // still ends the save, and a second save() does not connect it twice.
    if (!m_failedConnection)
        m_failedConnection =
            connect(writer, &MedicalCaseRecordWriter::caseRecordFailed, this, &CaseRecordFreeze::saveFailed);
}

void CaseRecordFreeze::disconnectSignalSlots()
{
    MedicalCaseRecordWriter* writer = &MedicalCaseRecordWriter::instance();
    disconnect(writer, &MedicalCaseRecordWriter::errorOccured, this, &CaseRecordFreeze::errorOccured);
    disconnect(writer, &MedicalCaseRecordWriter::errorOccured, this, &CaseRecordFreeze::disconnectSignalSlots);
    disconnect(writer, &MedicalCaseRecordWriter::caseRecordWritten, this, &CaseRecordFreeze::saveFinished);
    disconnect(writer, &MedicalCaseRecordWriter::caseRecordWritten, this, &CaseRecordFreeze::disconnectSignalSlots);
}

#include "moc_CaseRecordFreeze.cpp"
