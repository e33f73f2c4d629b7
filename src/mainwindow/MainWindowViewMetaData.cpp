// The patient and study texts the 2D views show in their upper corners,
// read from the DICOM attributes of the current image.
#include "mainwindow/MainWindow.h"

#include "dicom/DcmHeader.h"
#include "dicom/GeneralEquipmentModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/GeneralStudyModule.h"
#include "dicom/PatientModule.h"
#include "dicom/PersonName.h"
#include "resources/KRV_ResourceImage.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"

#include <QLocale>

#include <dcmtk/dcmdata/dcdatset.h>

// Follows the current dataset to its image resource, then to that resource's DICOM header, and
// formats the texts once before handing the same set to each 2D view. Every early return comes
// before the first view is touched, so the views then keep the texts they had.
void MainWindow::updateViewMetaData()
{
    const KRV_ResourceManager::ResourcePtr resource =
        m_currentDataset ? m_resourceManager.findResourceByData(m_currentDataset, KrvResourceType::Image) : nullptr;
    // The type check is what makes the static_cast to KRV_ResourceImage below valid.
    if (!resource || resource->typeId() != KrvResourceType::Image)
        return;
    // A reference into the resource, not a copy: the local resource pointer has to outlive its
    // use.
    const std::shared_ptr<krv::DcmHeader>& header = static_cast<KRV_ResourceImage*>(resource.get())->dicomHeader;
    if (!header || header->isEmpty())
        return;
    DcmItem* item = header->dataset().get();
    const dcm::PatientModule patient(item);
    const dcm::GeneralStudyModule study(item, dcm::Keep);
    const dcm::GeneralSeriesModule series(item, dcm::Keep);
    const dcm::GeneralEquipmentModule equipment(item);
    const QLocale locale = QLocale::system();
    // An invalid date becomes an empty text; a valid one takes the short format of the system
    // locale.
    auto date = [&locale](const QDate& d) { return d.isValid() ? locale.toString(d, QLocale::ShortFormat) : QString(); };
    const QString name = dcm::joinNameComponents(patient.getPatientName().alphabetic);
    const QString birth = date(patient.getBirthDate());
    const QString sex = dcm::patientSexCode(patient.getPatientSex());
    const QString institution = equipment.getInstitutionName();
    const QString physician = dcm::joinNameComponents(study.getReferringPhysicianName().alphabetic);
    const QString studyDate = date(study.getStudyDate());
    const QString modality = series.getModality();
    // Null entries and viewports without a 2D view are skipped.
    for (krv::KRVViewport* v : m_viewports)
        if (krv::View2D* view = v ? v->view2D() : nullptr) {
            view->annotations()->setDicomTexts(name, birth, sex, institution, physician, studyDate, modality);
            v->update();
        }
}
