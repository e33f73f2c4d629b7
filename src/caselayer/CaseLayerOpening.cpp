// The case as a whole: a volume file or a volume made in the program opened
// as a new case, the shown volume read again, the case closed. Record and
// resources change together here, as they do for the structures.
#include "caselayer/CaseLayer.h"

#include <QFileInfo>

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseRecordStore.h"
#include "dataset/ImageDataset.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/VolumeSource.h"

namespace krv {

namespace {

QString shownName(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

}  // namespace

CaseLayer::VolumeLoad CaseLayer::openVolume(const VolumeSource& source, KrvResourceType hint)
{
    VolumeLoad load;
    if (!m_resources || !m_store) {
        load.text = tr("No case can be opened here.");
        return load;
    }
    KRV_Resource* resource = m_resources->createResourceForSource(source, hint);
    if (!resource) {
        load.text = tr("The file \"%1\" cannot be opened as an image volume.").arg(shownName(source.firstFile()));
        return load;
    }
    m_store->resetCaseRecord();
    auto* task = new KRV_ResourceLoadTask;
    task->setName(tr("Opening Dataset..."));
    task->addLoadNode(resource, source);
    task->setCancelable(true);
    // Connected before the manager's own receiver: the record names the
    // volume before the resource joins the manager and takes its id.
    connect(task, &KRV_ResourceLoadTask::resourceLoaded, this, [this](KRV_Resource* loaded) {
        if (loaded && loaded->hasData && m_store->caseRecord() && loaded->typeId() == KrvResourceType::Image)
            m_store->startCaseRecord(loaded->fileName(), QString());
    });
    // Stopped, the half-read volume goes with the load (the task deletes
    // it). Stopped once the volume was handed over, the case is made fresh
    // again: the volume leaves the manager and the record no longer names it.
    const int id = resource->id();
    connect(task, &KRV_Task::taskTerminated, this, [this, task, resource, id] {
        if (task->holds(resource))
            return;
        const KRV_ResourceManager::ResourcePtr held = m_resources->getResource(id);
        if (!held || held.get() != resource)
            return;
        m_resources->removeResource(id);
        if (m_store->caseRecord())
            m_store->resetCaseRecord();
    });
    load.task = task;
    return load;
}

QString CaseLayer::newCase(vorl::ImageDatasetPtr dataset, const QString& name)
{
    if (!dataset)
        return tr("There is no dataset to open.");
    if (!m_resources || !m_store)
        return tr("No case can be opened here.");
    // The resource holds its own reference to the dataset.
    KRV_ResourceImage* resource = m_resources->createImageResource(dataset.get());
    if (!resource)
        return tr("The dataset could not be stored.");
    m_store->startCaseRecord(resource->fileName(), name);
    m_resources->addResource(resource);
    return {};
}

bool CaseLayer::recordResource(KRV_Resource* resource)
{
    if (!resource || !resource->hasData || !m_store || !m_store->caseRecord())
        return false;
    m_store->assignResourceId(resource->id(), resource->fileName());
    return true;
}

CaseLayer::VolumeLoad CaseLayer::reloadVolume(const vorl::ImageDataset* current)
{
    VolumeLoad load;
    if (reloading()) {
        load.text = tr("The dataset is being reloaded already.");
        return load;
    }
    const KRV_ResourceManager::ResourcePtr old =
        current && m_resources ? m_resources->findResourceByData(current, KrvResourceType::Image) : nullptr;
    if (!old) {
        load.text = tr("There is no dataset to reload.");
        return load;
    }
    KRV_Resource* fresh = m_resources->createResourceForFile(old->fileName(), KrvResourceType::Image, QString());
    if (!fresh) {
        load.text = tr("The file \"%1\" cannot be read again.").arg(shownName(old->fileName()));
        return load;
    }
    m_reloadFresh = fresh;
    m_reloadOldId = old->id();
    auto* task = new KRV_ResourceLoadTask;
    task->setName(tr("Opening Dataset..."));
    task->addLoadNode(fresh, old->fileName(), QString());
    m_reloadConnection = connect(m_resources, &KRV_ResourceManager::resourceAdded, this, &CaseLayer::reloadAdded);
    // A reload that adds no resource ends all the same, the old one kept.
    connect(task, &KRV_Task::taskFinished, this, [this] {
        if (!reloading())
            return;
        endReload();
        emit reloadEnded(nullptr);
    });
    // Stopped, the fresh resource goes with the load (the task deletes it)
    // and the old one stays.
    connect(task, &KRV_Task::taskTerminated, this, [this, fresh] {
        if (m_reloadFresh != fresh)
            return;
        endReload();
        emit reloadEnded(nullptr);
    });
    load.task = task;
    return load;
}

void CaseLayer::reloadAdded(KRV_Resource* resource)
{
    // Only the reloaded resource ends the reload, not another one added meanwhile.
    if (!resource || resource != m_reloadFresh)
        return;
    const int oldId = m_reloadOldId;
    endReload();
    auto* image = resource->typeId() == KrvResourceType::Image ? dynamic_cast<KRV_ResourceImage*>(resource) : nullptr;
    if (!image) {
        emit reloadEnded(nullptr);
        return;
    }
    if (const KRV_ResourceManager::ResourcePtr old = CaseEntries::resourceOfId(m_resources, oldId)) {
        // The volume stays where the case has placed it, under its name.
        const auto* oldImage = dynamic_cast<const KRV_ResourceImage*>(old.get());
        if (image->dataset() && oldImage && oldImage->dataset())
            image->dataset()->worldEmbedding = oldImage->dataset()->worldEmbedding;
        resource->setFileName(old->fileName());
    }
    // The record names the fresh resource before the old one goes.
    recordResource(resource);
    // Receivers show the fresh volume while the old one still exists.
    emit reloadEnded(image->dataset());
    if (oldId >= 0)
        m_resources->removeResource(oldId);
}

void CaseLayer::endReload()
{
    disconnect(m_reloadConnection);
    m_reloadFresh = nullptr;
    m_reloadOldId = -1;
}

QString CaseLayer::replaceDataset(const vorl::ImageDataset* shown, vorl::ImageDataset* dataset)
{
    if (!dataset)
        return tr("There is no dataset to show.");
    // A case-wide change (a crop) puts its cut volume into the image
    // resource itself, and the volume shown before is gone with it.
    if (m_resources && m_resources->findResourceByData(dataset, KrvResourceType::Image))
        return {};
    const KRV_ResourceManager::ResourcePtr held =
        shown && m_resources ? m_resources->findResourceByData(shown, KrvResourceType::Image) : nullptr;
    auto* image = dynamic_cast<KRV_ResourceImage*>(held.get());
    if (!image)
        return tr("The dataset shown is not part of the project; the tool's result was not applied.");
    image->setDataset(dataset);
    return {};
}

CaseLayer::RecordSwap CaseLayer::adoptChangedRecord(std::unique_ptr<kernel::MedicalCaseRecord> record)
{
    RecordSwap swap;
    if (!record)
        swap.text = tr("The project could not be changed.");
    else if (!m_store || !m_store->caseRecord())
        swap.text = tr("The project was closed before the change was finished; nothing was changed.");
    else
        swap.previous = m_store->replaceCaseRecord(std::move(record));
    return swap;
}

void CaseLayer::closeCase()
{
    if (reloading())
        endReload();
    if (m_resources)
        m_resources->clear();
    if (m_store)
        m_store->deleteCaseRecord();
}

}  // namespace krv
