// The "Admission" and "DICOM" pages of Dataset Properties for a volume with
// a DICOM header, Anonymize with its name dialog, and what OK and Cancel put
// into the image resource's header.
#include "ProjectUiTestEnvironment.h"

#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "dicom/DcmHeader.h"
#include "dicom/PatientModule.h"
#include "projectui/AnonymizationDataDialog.h"
#include "projectui/DatasetPropertyDialog.h"
#include "support/ModalAnswer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

namespace header_pages_test {

// Finds a label by object name at any depth below the dialog. A missing label records a failure
// and gives an empty string, so the test goes on without touching a null pointer.
QString valueOf(QWidget& dialog, const char* name)
{
    auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
    EXPECT_TRUE(label) << name;
    return label ? label->text() : QString();
}

// Builds a header holder from a small data set. The two UIDs go in before fill runs, so a test can
// replace or delete them there, as the test for limited anonymization does.
std::shared_ptr<krv::DcmHeader> headerOf(const std::function<void(DcmDataset&)>& fill)
{
    DcmDataset d;
    d.putAndInsertString(DCM_SOPClassUID, "1.2.840.10008.5.1.4.1.1.2");
    d.putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5");
    fill(d);
    return std::make_shared<krv::DcmHeader>(d);
}

// The printed data set serves as a fingerprint: equal dumps before and after a step mean that the
// step left the header's printed content alone.
std::string printed(const std::shared_ptr<krv::DcmHeader>& header)
{
    std::ostringstream out;
    header->dataset()->print(out);
    return out.str();
}

// Pixels far from the background (the top-left pixel's grey, light or dark
// style alike): the widget's text was drawn.
int inkOf(QWidget* widget)
{
    const QImage picture = widget->grab().toImage();
    // A null picture has no pixel (0, 0) to take the background from, so it counts as no ink.
    if (picture.isNull())
        return 0;
    const int background = qGray(picture.pixel(0, 0));
    // Each comparison adds 0 or 1. On a white background of grey 255, a pixel counts only when its
    // grey is below 175, which leaves out faint shading.
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink += std::abs(qGray(picture.pixel(x, y)) - background) > 80;
    return ink;
}

// Owns a small int16 volume. The dialogs receive only the raw pointer, so each test declares its
// Volume before its dialogs to keep the dataset alive until they are gone.
struct Volume {
    Volume()
    {
        const std::size_t dims[3] = {8, 6, 4};
        dataset = ImageDatasetOps::createHeldDataset(vorl::TYPE_INT16, dims);
    }
    vorl::ImageDatasetPtr dataset;
};

TEST(DatasetHeaderPages, AdmissionAndDicomPagesShowTheHeader)
{
    // Numbers and dates on the header pages are expected in the system locale, not in the English
    // locale handed to the dialog, so the expected texts are built with it instead of being
    // written out.
    const QLocale system = QLocale::system();
    struct Case {
        const char* name;
        std::function<void(DcmDataset&)> fill;
        // The keys compare as pointers, not as text. That is enough for iterating over the labels,
        // but their order is unspecified and a lookup by name would not be reliable.
        std::map<const char*, QString> labels;
    };
    const Case cases[] = {
        {"full CT header",
         [](DcmDataset& d) {
             // DICOM puts the family name before the caret, so "Doe^John" gives the last name Doe
             // and the first name John.
             d.putAndInsertString(DCM_PatientName, "Doe^John");
             d.putAndInsertString(DCM_PatientSex, "M");
             d.putAndInsertString(DCM_PatientWeight, "72.5");
             d.putAndInsertString(DCM_PatientSize, "1.83");
             d.putAndInsertString(DCM_PatientBirthDate, "19500214");
             d.putAndInsertString(DCM_InstitutionName, "St. Example");
             d.putAndInsertString(DCM_Modality, "CT");
             d.putAndInsertString(DCM_AcquisitionDate, "20240301");
             // DICOM times are written as HHMMSS, so 101500 is 10:15:00.
             d.putAndInsertString(DCM_AcquisitionTime, "101500");
         },
         {{"labelFirstName", "John"},
          {"labelLastName", "Doe"},
          {"labelGender", "Male"},
          {"labelWeight", system.toString(72.5f, 'g', 6) + " kg"},
          {"labelSize", system.toString(1.83f, 'g', 6) + " m"},
          {"labelDateOfBirth", system.toString(QDate(1950, 2, 14), QLocale::ShortFormat)},
          {"labelInstitution", "St. Example"},
          {"labelModality", "CT"},
          {"labelAcquisitionDate", system.toString(QDate(2024, 3, 1), QLocale::ShortFormat)},
          {"labelAcquisitionTime", system.toString(QTime(10, 15), QLocale::ShortFormat)}}},
        {"missing values",
         [](DcmDataset& d) {
             // Without a caret the whole text is the family name, and the first name falls back to
             // the dash.
             d.putAndInsertString(DCM_PatientName, "Doe");
             // A weight of zero is treated like a missing one. The size is not set at all and
             // gives the same dash.
             d.putAndInsertString(DCM_PatientWeight, "0");
             // Month 13 and day 99 make no valid date, so the page shows the dash and not the raw
             // digits.
             d.putAndInsertString(DCM_PatientBirthDate, "20241399");
             // The text "REMOVED" is shown as a dash, as if the institution were absent.
             d.putAndInsertString(DCM_InstitutionName, "REMOVED");
             // For MR the scanning sequence and its variant follow the modality. Both separators
             // stay when the two values are missing, hence "MR -  - " with its trailing space.
             d.putAndInsertString(DCM_Modality, "MR");
         },
         {{"labelFirstName", "-"},
          {"labelLastName", "Doe"},
          {"labelGender", "Unspecified"},
          {"labelWeight", "-"},
          {"labelSize", "-"},
          {"labelDateOfBirth", "-"},
          {"labelInstitution", "-"},
          {"labelModality", "MR -  - "},
          {"labelAcquisitionDate", "-"},
          {"labelAcquisitionTime", "-"}}},
        {"MR sequences",
         [](DcmDataset& d) {
             d.putAndInsertString(DCM_Modality, "MR");
             // The backslash separates the values of a multi-valued DICOM element, so this is the
             // two values SE and IR, which the label joins with a comma.
             d.putAndInsertString(DCM_ScanningSequence, "SE\\IR");
             d.putAndInsertString(DCM_SequenceVariant, "SK");
         },
         {{"labelModality", "MR - SE,IR - SK"}}},
        {"lower-case mr", [](DcmDataset& d) { d.putAndInsertString(DCM_Modality, "mr"); }, {{"labelModality", "mr"}}},
    };
    Volume volume;
    for (const Case& c : cases) {
        const auto header = headerOf(c.fill);
        krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"CT", "/data/ct", volume.dataset.get(), header});
        // Stops the test when the header pages are missing, since the labels looked up below
        // belong to them.
        ASSERT_EQ(dialog.tabWidget()->count(), 3) << c.name;
        EXPECT_EQ(dialog.tabWidget()->tabText(1), "Admission");
        EXPECT_EQ(dialog.tabWidget()->tabText(2), "DICOM");
        for (const auto& [label, expected] : c.labels)
            EXPECT_EQ(valueOf(dialog, label), expected) << c.name << " " << label;
    }

    // A header holder without data set: the "Dataset" page alone.
    krv::DatasetPropertyDialog bare(QLocale(QLocale::English),
                                    {"CT", "/data/ct", volume.dataset.get(), std::make_shared<krv::DcmHeader>()});
    EXPECT_EQ(bare.tabWidget()->count(), 1);
}

// Texts from the file are shown as they are, never as rich text, and OK
// writes the comment back only when the user changed it.
TEST(DatasetHeaderPages, CommentAndDumpArePlainTextAndTheCommentIsWrittenOnlyWhenChanged)
{
    // Tags and an entity that rich text would swallow or decode. Only a widget that treats the
    // text as plain gives back the same characters.
    const char* const markup = "<b>bold</b> &amp; <img src=\"file:///etc/passwd\">";
    const auto header = headerOf([&](DcmDataset& d) {
        d.putAndInsertString(DCM_PatientComments, markup);
        d.putAndInsertString(DCM_InstitutionName, "<i>Clinic</i>");
    });
    Volume volume;
    const std::string before = printed(header);
    {
        krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"CT", "", volume.dataset.get(), header});
        auto* comment = dialog.findChild<QPlainTextEdit*>("commentEdit");
        ASSERT_TRUE(comment);
        EXPECT_EQ(comment->toPlainText(), QString::fromLatin1(markup));
        EXPECT_EQ(valueOf(dialog, "labelInstitution"), "<i>Clinic</i>");
        // Comparing the text alone is not enough: QLabel::text() returns the string as it was set
        // even when the label would render it as rich text, so the format is checked too.
        EXPECT_EQ(dialog.findChild<QLabel*>("labelInstitution")->textFormat(), Qt::PlainText);
        auto* dump = dialog.findChild<QPlainTextEdit*>("metaText");
        ASSERT_TRUE(dump);
        EXPECT_TRUE(dump->isReadOnly());
        // The dump names Patient Comments by its tag and value representation, LT, and has to show
        // the markup unaltered as well.
        EXPECT_TRUE(dump->toPlainText().contains("(0010,4000) LT [<b>bold</b> &amp;")) << dump->toPlainText().toStdString();
        // An edit undone by the user leaves the stored text untouched.
        comment->setPlainText(QStringLiteral("other"));
        comment->setPlainText(QString::fromLatin1(markup));
        dialog.accept();
        // The flag and the write follow different rules. Any edit sets commentChanged for good,
        // while OK writes only when the final text differs from the stored one, so the flag is
        // true here although the dump is unchanged.
        EXPECT_TRUE(dialog.getChanges().commentChanged);
        EXPECT_EQ(printed(header), before);
    }
    {
        krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"CT", "", volume.dataset.get(), header});
        // Remembers the address of the data set, so that the check after OK can tell an element
        // changed in place from a data set that was replaced.
        const DcmDataset* own = header->dataset().get();
        dialog.findChild<QPlainTextEdit*>("commentEdit")->setPlainText(QStringLiteral("<p>new</p>"));
        dialog.accept();
        EXPECT_EQ(header->dataset().get(), own) << "changed in place";
        EXPECT_EQ(dcm::PatientModule(header->dataset().get()).getPatientComments(), "<p>new</p>");
        EXPECT_FALSE(dialog.getChanges().anonymized);
    }
}

// Both rounds share one header. In each, the name dialog is confirmed and the pages show the new
// patient while the header still prints as before. Only OK on the property dialog carries the
// result over; Cancel drops it.
TEST(DatasetHeaderPages, AnonymizeAsksForTheNewPatientAndOkPutsItIntoTheHeader)
{
    const auto header = headerOf([](DcmDataset& d) {
        d.putAndInsertString(DCM_PatientName, "Doe^John");
        d.putAndInsertString(DCM_PatientID, "ID-4711");
        d.putAndInsertString(DCM_InstitutionName, "St. Example");
        d.putAndInsertString(DCM_Modality, "CT");
    });
    Volume volume;
    const std::string before = printed(header);
    // Cancel has to come first: the OK round alters the shared header, after which the dump in
    // before would no longer match.
    for (const bool ok : {false, true}) {
        krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"CT", "", volume.dataset.get(), header});
        dialog.show();
        dialog.tabWidget()->setCurrentIndex(1);
        vorl::test::ModalAnswer answers;
        // The answer is queued before the button is clicked, because the click returns only after
        // the modal name dialog has been closed. A failing ASSERT in here leaves the lambda, not
        // the test.
        answers.then([ok](QWidget* modal) {
            auto* names = qobject_cast<AnonymizationDataDialog*>(modal);
            ASSERT_TRUE(names);
            auto* first = names->findChild<QLineEdit*>("firstNameLineEdit");
            auto* last = names->findChild<QLineEdit*>("lastNameLineEdit");
            auto* id = names->findChild<QLineEdit*>("idLineEdit");
            for (QLineEdit* edit : {first, last, id})
                EXPECT_EQ(edit->text(), "XXXXXXXX");
            EXPECT_EQ(names->title(), "Choose Patient's Name and ID");
            if (ok) {
                projectuitest::saveScreenshot(names->grab(), "anonymization_name_dialog");
                EXPECT_GT(inkOf(names->findChild<QLabel*>("descriptionLbl")), 20);
            }
            first->setText("Anna");
            last->setText("Anonymous");
            id->setText("ANON-1");
            // The name dialog is accepted in both rounds; the variable ok decides only how the
            // property dialog around it is closed.
            names->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        dialog.findChild<QToolButton*>("anonymizeButton")->click();
        EXPECT_EQ(valueOf(dialog, "labelFirstName"), "Anna");
        EXPECT_EQ(valueOf(dialog, "labelLastName"), "Anonymous");
        // Anonymizing also takes the institution off the page, although the name dialog asks only
        // for name and ID.
        EXPECT_EQ(valueOf(dialog, "labelInstitution"), "-");
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("metaText")->toPlainText().contains("Anonymous^Anna"));
        EXPECT_EQ(printed(header), before) << "nothing reaches the header before OK";
        if (ok) {
            EXPECT_GT(inkOf(dialog.findChild<QLabel*>("labelLastName")), 10);
            projectuitest::saveScreenshot(dialog.grab(), "dataset_properties_admission");
            dialog.tabWidget()->setCurrentIndex(2);
            projectuitest::saveScreenshot(dialog.grab(), "dataset_properties_dicom");
            // The text of a QPlainTextEdit is painted on its viewport, so the ink is counted there
            // and not on the whole widget with its frame.
            EXPECT_GT(inkOf(dialog.findChild<QPlainTextEdit*>("metaText")->viewport()), 50);
            EXPECT_GT(inkOf(dialog.tabWidget()->tabBar()), 20);
            dialog.accept();
            const krv::DatasetPropertyChanges changes = dialog.getChanges();
            EXPECT_TRUE(changes.anonymized);
            // Anonymizing reports the comment as changed too, although no step here edits it. A
            // caller must not read this flag as proof that the user typed something.
            EXPECT_TRUE(changes.commentChanged);
            // The data set is fetched from the header after OK, so these checks see what the
            // header now holds, whether it was edited or replaced.
            dcm::PatientModule patient(header->dataset().get());
            EXPECT_EQ(patient.getPatientName().alphabetic.familyNameComplex, "Anonymous");
            EXPECT_EQ(patient.getPatientId(), "ANON-1");
            OFString removed;
            header->dataset()->findAndGetOFString(DCM_PatientIdentityRemoved, removed);
            EXPECT_EQ(removed, "YES");
            EXPECT_TRUE(header->dataset()->tagExists(DCM_PixelData)) << "an empty Pixel Data, as every header";
        } else {
            dialog.reject();
            EXPECT_EQ(printed(header), before) << "Cancel leaves the header as it was";
        }
    }
}

TEST(DatasetHeaderPages, LimitedAnonymizationWarnsAndFailuresShowTheirCondition)
{
    Volume volume;
    // No SOP Class UID: the warning (answered Ok, so it goes on), then the
    // error with DCMTK's condition text; nothing changes.
    const auto header = headerOf([](DcmDataset& d) {
        // headerOf has already set a CT class UID, so it must be deleted here to get a header
        // without one.
        d.findAndDeleteElement(DCM_SOPClassUID);
        d.putAndInsertString(DCM_PatientName, "Doe^John");
    });
    {
        // Declared before the dialog, so it is in place when the boxes appear, and limited to this
        // block because the second half sets a presenter of its own.
        projectuitest::RecordedBoxes boxes;
        krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"CT", "", volume.dataset.get(), header});
        dialog.anonymize();
        // An ASSERT, since the lines below index both requests: first the warning, then the error.
        ASSERT_EQ(boxes.requests.size(), 2);
        EXPECT_EQ(boxes.requests[0].title, "Warning");
        EXPECT_TRUE(boxes.requests[0].text.startsWith("There is a possibility that only a limited anonymization"));
        EXPECT_EQ(boxes.requests[0].buttons, int(QDialogButtonBox::Yes | QDialogButtonBox::No));
        EXPECT_EQ(boxes.requests[1].text, "An error occured during anonymization.");
        EXPECT_EQ(boxes.requests[1].details, "Tag not found");
        EXPECT_EQ(boxes.requests[1].iconType, "Critical");
        // After the failure the page still shows the old patient, and the OK that follows reports
        // no anonymization.
        EXPECT_EQ(valueOf(dialog, "labelLastName"), "Doe");
        dialog.accept();
        EXPECT_FALSE(dialog.getChanges().anonymized);
    }
    // Secondary Capture: the warning answered No leaves everything as it was.
    const auto capture = headerOf([](DcmDataset& d) {
        // Replaces the CT class from headerOf. This class brings up the warning even though a
        // class UID is present.
        d.putAndInsertString(DCM_SOPClassUID, "1.2.840.10008.5.1.4.1.1.7");
        d.putAndInsertString(DCM_PatientName, "Doe^John");
    });
    int asked = 0;
    // Answers No to whatever is asked and counts the questions. A count of one shows that the
    // refusal ended the attempt without an error box after it.
    const auto previous = krv::MessageBoxPresenter::setPresenter([&asked](const krv::MessageBoxRequest&) {
        ++asked;
        return int(QDialogButtonBox::No);
    });
    krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"SC", "", volume.dataset.get(), capture});
    dialog.anonymize();
    // The presenter holds a reference to the local counter, so the previous one is put back before
    // the counter goes out of scope.
    krv::MessageBoxPresenter::setPresenter(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(valueOf(dialog, "labelLastName"), "Doe");
    EXPECT_FALSE(dialog.getChanges().anonymized);
}

// The placeholders count as ordinary input: a field left alone returns its X's, an emptied one
// returns an empty string.
TEST(AnonymizationDataDialog, ReturnsTheFieldsAsTyped)
{
    AnonymizationDataDialog dialog;
    EXPECT_EQ(dialog.patientName(), dcm::PersonName("XXXXXXXX", "XXXXXXXX"));
    EXPECT_EQ(dialog.patientId(), "XXXXXXXX");
    dialog.findChild<QLineEdit*>("firstNameLineEdit")->clear();
    // Spaces around the ID survive; the dialog does not trim what was typed.
    dialog.findChild<QLineEdit*>("idLineEdit")->setText(" 7 ");
    EXPECT_EQ(dialog.patientName(), dcm::PersonName("", "XXXXXXXX"));
    EXPECT_EQ(dialog.patientId(), " 7 ");
    // findChild searches below the dialog and not the dialog itself, so this is an inner widget
    // that carries the same object name.
    EXPECT_EQ(dialog.findChild<QWidget*>("AnonymizationDataDialog")->minimumWidth(), 320);
}

}  // namespace header_pages_test
