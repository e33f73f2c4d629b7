// Dataset Properties opened from the window for a DICOM series: the header
// pages show the series' patient, Anonymize with the name dialog and OK put
// the replacement into the image resource's header (the views show it, the
// project is modified), Cancel leaves the header as it was.
#include "MainWindowTestApp.h"

#include "datasetsui/DatasetsControlsPanel.h"
#include "dicom/DcmHeader.h"
#include "dicom/PatientModule.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "projectui/ProjectScrollTable.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "support/DicomFixtures.h"
#include "support/ModalAnswer.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <dcmtk/dcmdata/dcdeftag.h>

#include <sstream>

namespace dataset_anonymize_test {

// Writes three 8 x 8 slices at z = 0, 1 and 2, numbered 1 to 3 as instances, and returns the path
// of the first. That one path is what the test opens, and the tags set here are the texts it later
// looks for in the dialog.
QString writeSeries(const QDir& dir)
{
    QString first;
    for (int z = 0; z < 3; ++z) {
        vorl::test::dicom::DicomImageFixture fixture;
        fixture.rows = fixture.columns = 8;
        fixture.pixelSpacing[0] = fixture.pixelSpacing[1] = 1.0;
        fixture.position[2] = z;
        fixture.instanceNumber = z + 1;
        std::unique_ptr<DcmFileFormat> file = vorl::test::dicom::buildImage(fixture);
        DcmDataset* d = file->getDataset();
        // The caret parts family name from given name, so the dialog has to show "Doe" as the last
        // name.
        d->putAndInsertString(DCM_PatientName, "Doe^Jane");
        d->putAndInsertString(DCM_PatientID, "PID-77");
        d->putAndInsertString(DCM_InstitutionName, "General Hospital");
        d->putAndInsertString(DCM_Modality, "CT");
        const QString path = dir.filePath(QString("img%1.dcm").arg(z));
        EXPECT_EQ(vorl::test::dicom::saveFile(*file, path.toStdString()), "");
        if (z == 0)
            first = path;
    }
    return first;
}

// A label that is not found gives a text that no expectation uses, so the comparison fails
// readably instead of reading through a null pointer.
QString labelOf(QWidget* dialog, const char* name)
{
    auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

// Dumps the dataset as text, so that two dumps can be compared to show whether anything changed. A
// missing header gives an empty string, which is why the test asserts the dataset before it takes
// the first dump.
std::string printed(const std::shared_ptr<krv::DcmHeader>& header)
{
    std::ostringstream out;
    if (header && header->dataset())
        header->dataset()->print(out);
    return out.str();
}

TEST(MainWindowDatasetAnonymize, PropertiesFromTheWindowAnonymizeTheSeriesHeader)
{
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir tmp;
    MainWindow window;
    window.lateInit();
    window.show();
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        window.viewport(v)->setProfile(0);
    // Created before the file is opened, so a fill that ends inside openFile is still counted.
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{writeSeries(QDir(tmp.path()))}, MainWindow::OpenImage);
    // The count comes first because wait() sees just the signals that arrive after it starts.
    ASSERT_TRUE((filled.count() > 0 || filled.wait(60000)) && window.currentDataset());
    const KRV_ResourceManager::ResourcePtr resource =
        window.resourceManager()->findResourceByData(window.currentDataset(), KrvResourceType::Image);
    ASSERT_TRUE(resource);
    // The lookup asked for an image resource, which is what permits the cast. Both passes inspect
    // this same header object, so the replacement has to arrive in it.
    const std::shared_ptr<krv::DcmHeader> header = static_cast<KRV_ResourceImage*>(resource.get())->dicomHeader;
    ASSERT_TRUE(header && header->dataset());
    const std::string before = printed(header);
    MainWindowForm& f = *window.form();

    // Cancel has to run first: it leaves the header alone, so the OK pass still finds "Doe" in its
    // first step. The other way round, the second pass would open on "Anonymous".
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // A new spy for each pass, so a signal from the cancelled pass cannot satisfy the check
        // after OK.
        QSignalSpy modified(f.projectsPanel, &ProjectScrollTable::projectModified);
        vorl::test::ModalAnswer answers(15000);
        // The steps answer three modal moments in turn: the properties, the name dialog above
        // them, and the properties again. They are queued before the request is emitted, because
        // the dialogs run inside that emit.
        answers
            .then([](QWidget* dialog) {
                auto* tabs = dialog->findChild<QTabWidget*>("tabWidget");
                // A fatal assertion in a lambda ends this step alone; the test function itself
                // goes on.
                ASSERT_TRUE(tabs);
                ASSERT_EQ(tabs->count(), 3);
                tabs->setCurrentIndex(1);
                EXPECT_EQ(labelOf(dialog, "labelLastName"), "Doe");
                EXPECT_EQ(labelOf(dialog, "labelInstitution"), "General Hospital");
                auto* button = dialog->findChild<QToolButton*>("anonymizeButton");
                ASSERT_TRUE(button);
                // The click waits for the event loop so that this step can return first. A direct
                // click would open the name dialog from inside the step and hold it there until
                // that dialog closed.
                QTimer::singleShot(0, button, &QToolButton::click);
            })
            .then([](QWidget* names) {
                EXPECT_EQ(names->findChild<QLineEdit*>("idLineEdit")->text(), "XXXXXXXX");
                names->findChild<QLineEdit*>("firstNameLineEdit")->setText("Anna");
                names->findChild<QLineEdit*>("lastNameLineEdit")->setText("Anonymous");
                names->findChild<QLineEdit*>("idLineEdit")->setText("ANON-9");
                static_cast<QDialog*>(names)->accept();
            })
            .then([ok](QWidget* dialog) {
                // Both passes expect the replacement here, also the one about to be cancelled: the
                // dialog shows it before the header has it.
                EXPECT_EQ(labelOf(dialog, "labelFirstName"), "Anna");
                EXPECT_EQ(labelOf(dialog, "labelLastName"), "Anonymous");
                EXPECT_EQ(labelOf(dialog, "labelInstitution"), "-");
                if (ok)
                    static_cast<QDialog*>(dialog)->accept();
                else
                    static_cast<QDialog*>(dialog)->reject();
            });
        emit f.datasetsControlsPanel->requestProperties();
        if (!ok) {
            EXPECT_EQ(printed(header), before) << "Cancel leaves the header as it was";
            continue;
        }
        // Reads the name back through the module's parser, so the family name is checked as a
        // component and not as raw text.
        dcm::PatientModule patient(header->dataset().get());
        EXPECT_EQ(patient.getPatientName().alphabetic.familyNameComplex, "Anonymous");
        EXPECT_EQ(patient.getPatientId(), "ANON-9");
        ASSERT_FALSE(modified.isEmpty());
        // The last signal counts, as its argument gives the state the project ended in.
        EXPECT_TRUE(modified.last().first().toBool()) << "the project is modified";
        krv::Annotations2D* texts = window.viewContainer()->view(0)->annotations();
        // The view writes the given name before the family name, the reverse of the order in the
        // DICOM element.
        EXPECT_TRUE(texts->text(krv::Annotations2D::Patient).contains("Anna Anonymous"))
            << texts->text(krv::Annotations2D::Patient).toStdString();
    }
    EXPECT_TRUE(boxes.requests.isEmpty()) << "a CT series needs no warning";
}

}  // namespace dataset_anonymize_test
