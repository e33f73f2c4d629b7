// The 2D views show the patient and study of a DICOM series opened through
// the window in their upper corners, as the files state them (texts from
// outside shown as written), and no other dataset shows them once the case
// is closed.
#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "support/DicomFixtures.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <dcmtk/dcmdata/dcdeftag.h>

namespace {

// Raw attribute bytes as they go into the files, dates in the yyyyMMdd form. The cases fill the
// members by position, so a new member belongs at the end or in each row. An empty characterSet
// leaves its tag out, while the other empty strings are written as empty attributes.
struct Patient {
    const char* characterSet;
    const char* name;
    const char* birth;
    const char* sex;
    const char* institution;
    const char* physician;
    const char* studyDate;
};

// A short CT series of 8 x 8 slices carrying the patient's attributes.
QStringList writeSeries(const QDir& dir, const Patient& p, int slices = 3)
{
    QStringList files;
    for (int z = 0; z < slices; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = spec.columns = 8;
        spec.pixelSpacing[0] = spec.pixelSpacing[1] = 1.0;
        // With z running 0, 1, 2 the slices lie 1 apart at 0, 1 and 2 and carry the instance
        // numbers 1, 2 and 3, so position and instance number agree on the order.
        spec.position[2] = z;
        spec.instanceNumber = z + 1;
        std::unique_ptr<DcmFileFormat> file = vorl::test::dicom::buildImage(spec);
        DcmDataset* d = file->getDataset();
        if (*p.characterSet)
            d->putAndInsertString(DCM_SpecificCharacterSet, p.characterSet);
        d->putAndInsertString(DCM_PatientName, p.name);
        d->putAndInsertString(DCM_PatientBirthDate, p.birth);
        d->putAndInsertString(DCM_PatientSex, p.sex);
        d->putAndInsertString(DCM_InstitutionName, p.institution);
        d->putAndInsertString(DCM_ReferringPhysicianName, p.physician);
        d->putAndInsertString(DCM_StudyDate, p.studyDate);
        const QString path = dir.filePath(QString("img%1.dcm").arg(z));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns the list. Comparing with the empty string puts the returned text into
        // the failure.
        EXPECT_EQ(vorl::test::dicom::saveFile(*file, path.toStdString()), "");
        files << path;
    }
    return files;
}

bool openSeriesAndFill(MainWindow& window, const QString& file)
{
    // The spy exists before openFile, so a signal sent during the call counts too. Waiting starts
    // when none has come yet, for up to 60 s, and the result is true just when a dataset is
    // current as well.
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, MainWindow::OpenImage);
    return (filled.count() > 0 || filled.wait(60000)) && window.currentDataset();
}

QString shortDate(int y, int m, int d)
{
    // The same system locale as on the machine running the test, so the expected text follows its
    // date format.
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

}  // namespace

TEST(MainWindowViewMetaData, SliceViewsShowTheSeriesPatientAndStudy)
{
    mainwindowtest::app();
    // Declared before the window and thus destroyed after it. One recorder covers all loads, which
    // the last expectation relies on.
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir tmp;
    MainWindow window;
    window.lateInit();
    // The medical profile shows the upper corners (a test application has no
    // program state to hand it over).
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        window.viewport(v)->setProfile(0);
    struct Case {
        const char* what;
        Patient patient;
        QString name, sex, physician;
    };
    // The order matters: the rows share one window, and the check after the loop looks for "Roe",
    // the name of the last row. "Doe^Jane" is family^given and is expected as "Jane Doe"; "House"
    // has no caret and stays as it is.
    const Case cases[] = {
        {"plain ASCII", {"", "Doe^Jane", "19700102", "F", "General Hospital", "Who^Doctor", "20240305"},
         "Jane Doe", "F", "Doctor Who"},
        {"UTF-8 names, markup and place holders as written",
         {"ISO_IR 192", "M\xC3\xBCller^J\xC3\xB6rg", "19851231", "M", "Clinic <b>%1</b> & Co", "House", "20000229"},
         QString::fromUtf8("J\xC3\xB6rg M\xC3\xBCller"), "M", "House"},
        {"sex other, family name only", {"", "Roe", "20010911", "O", "", "", "20231130"}, "Roe", "O", ""},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir dir(tmp.path());
        const QString sub = QString("series%1").arg(folder++);
        ASSERT_TRUE(dir.mkdir(sub));
        dir.cd(sub);
        const QStringList files = writeSeries(dir, c.patient);
        ASSERT_TRUE(openSeriesAndFill(window, files.first()));
        const QDate birth = QDate::fromString(c.patient.birth, "yyyyMMdd");
        const QDate study = QDate::fromString(c.patient.studyDate, "yyyyMMdd");
        QStringList patient{"Patient: " + c.name, "Birth: " + shortDate(birth.year(), birth.month(), birth.day()),
                            "Gender: " + c.sex};
        // The lines come in the order institution, doctor, examination, modality, and an empty
        // value gives no line. For "Roe" the text is just the examination date and the modality.
        QStringList studyLines;
        // Joined with + and not with arg(), so the "%1" in the clinic's name stays a plain text.
        if (*c.patient.institution)
            studyLines << QString("Institution: ") + QString::fromUtf8(c.patient.institution);
        if (!c.physician.isEmpty())
            studyLines << "Doctor: " + c.physician;
        studyLines << "Examination: " + shortDate(study.year(), study.month(), study.day()) << "Modality: CT";
        for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
            krv::Annotations2D* texts = window.viewContainer()->view(v)->annotations();
            EXPECT_EQ(texts->text(krv::Annotations2D::Patient), patient.join('\n')) << "view " << v;
            EXPECT_EQ(texts->text(krv::Annotations2D::Study), studyLines.join('\n')) << "view " << v;
            // Drawn in the upper corners.
            EXPECT_TRUE(texts->cornerText(2).contains("Patient: " + c.name)) << "view " << v;
            EXPECT_TRUE(texts->cornerText(3).contains("Modality: CT")) << "view " << v;
        }
    }

    // Another dataset without DICOM attributes: the last patient is not shown with it.
    const QString mhd = tmp.filePath("plain.mhd");
    // 8 x 8 x 8 voxels of 2 bytes, 1024 bytes in all, which is what DimSize and MET_SHORT in the
    // header below promise.
    mainwindowtest::writeFile(tmp.filePath("plain.raw"), QByteArray(8 * 8 * 8 * 2, '\0'));
    mainwindowtest::writeFile(mhd, "ObjectType = Image\nNDims = 3\nDimSize = 8 8 8\nElementSpacing = 1 1 1\n"
                                   "ElementType = MET_SHORT\nElementByteOrderMSB = False\nElementDataFile = plain.raw\n");
    ASSERT_TRUE(openSeriesAndFill(window, mhd));
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::Annotations2D* texts = window.viewContainer()->view(v)->annotations();
        EXPECT_TRUE(texts->text(krv::Annotations2D::Patient).isEmpty()) << "view " << v;
        EXPECT_FALSE(texts->cornerText(2).contains("Roe")) << "view " << v;
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
}
