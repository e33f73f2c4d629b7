/*
 * Checks that the project property window reads its texts from a case record and writes them back
 * only after an edit, and that the saved document and the scroll table panel show the same values.
 * Tests work on a fresh record from a case record module, edit child widgets by name and click Ok,
 * then compare the record, the count of altered signals and the window's result. One test follows
 * the texts through the whole path: window, record, XML file read by a separate parser, reopened
 * record, panel.
 */
#include "ProjectUiTestEnvironment.h"

#include "kernel/CRDataset.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/StartupRegistrations.h"
#include "project/XMLStatus.h"
#include "projectui/ProjectPropertyWindow.h"
#include "projectui/ProjectScrollTable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

namespace {

// The marker keeps a missing attribute apart from one that exists with an empty text.
QString attributeText(kernel::ITStringAttribute* attribute)
{
    return attribute ? QString::fromStdString(attribute->getValue()) : QString("<none>");
}

struct ProjectTexts {
    QString name, author, organisation, description, abstract;
};

// Needs a record that has project data, since the two descriptions are used without a null check.
// The values are listed in the member order of ProjectTexts, so reordering the members would
// silently swap texts.
ProjectTexts readTexts(kernel::MedicalCaseRecord* record, const std::string& language = "en")
{
    kernel::CRProjectData* data = record->getProjectData();
    return {attributeText(kernel::getProjectName(data)), attributeText(kernel::getProjectAuthor(data)),
            attributeText(kernel::getProjectOrganisation(data)),
            QString::fromStdString(kernel::getProjectDescription(data)->getDescription(language)),
            QString::fromStdString(kernel::getProjectAbstract(data)->getDescription(language))};
}

// Gives -1 when the dataset root, its element list or the entries are missing, so an absent tree
// is not confused with an empty one.
int datasetEntries(kernel::MedicalCaseRecord* record)
{
    kernel::CRDataset* root = kernel::getDatasetRoot(record);
    auto* list = root ? dynamic_cast<kernel::InformationTreeNode*>(root->findByPath("TreeElementList")) : nullptr;
    return list && list->getEntries() ? int(list->getEntries()->getChildCount()) : -1;
}

void clickOk(ProjectPropertyWindow& window)
{
    window.findChild<QDialogButtonBox*>("dialogButtonBox")->button(QDialogButtonBox::Ok)->click();
}

// Reports a wrong name or type as a failure but still returns null, because the fatal ASSERT
// macros cannot be used in a function that returns a value.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

// Every text of the elements that carry a key as tag or attribute value,
// read with lxml from the saved document.
QJsonObject textsByKeyWithLxml(const QString& file, const QStringList& keys)
{
    // Comments and processing instructions have a tag that is no string in lxml and are skipped.
    // For a matching element all attribute values and non-blank texts of its subtree are gathered,
    // because the value may sit in a nested element. json.dumps escapes non-ASCII characters, so
    // the output does not depend on the console's encoding.
    const char* script = R"PY(
import json, sys
from lxml import etree
tree = etree.parse(sys.argv[1])
result = {}
for key in sys.argv[2:]:
    texts = []
    for element in tree.iter():
        if not isinstance(element.tag, str):
            continue
        if element.tag == key or key in element.attrib.values():
            for sub in element.iter():
                if isinstance(sub.tag, str):
                    texts.extend(v for v in sub.attrib.values())
                    if sub.text and sub.text.strip():
                        texts.append(sub.text)
    result[key] = texts
print(json.dumps(result))
)PY";
    QProcess python;
    // Debian's interpreter, which has python3-lxml, before any other on the path.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", QStringList{"-c", script, file} + keys);
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

}  // namespace

TEST(ProjectPropertyWindow, OkWithoutAnEditWritesNothingAndOpeningAddsNoDatasetElement)
{
    kernel::MedicalCaseRecordModule module;
    module.resetCaseRecord();
    kernel::MedicalCaseRecord* record = module.caseRecord();
    const int entriesBefore = datasetEntries(record);
    // Taken before the window exists, so the later comparison also catches anything that merely
    // opening the window changes in the record.
    const std::string before = record->serialize();
    ProjectPropertyWindow window(record);
    QSignalSpy altered(&window, &ProjectPropertyWindow::propertiesAltered);
    EXPECT_EQ(window.title(), "Project Properties");
    EXPECT_EQ(child<QLineEdit>(window, "lineEditFileName")->text(), "n/a")
        << "no file and no dataset element: nothing is made up";
    EXPECT_EQ(datasetEntries(record), entriesBefore) << "opening the window must not add a \"Dataset\" element";
    clickOk(window);
    EXPECT_EQ(altered.count(), 0);
    EXPECT_EQ(record->serialize(), before);
    // Ok without an edit ends as a rejection, so a caller can tell from the result alone that
    // nothing changed.
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(ProjectPropertyWindow, AnEditWritesAllFiveTextsOnceAndTheSavedProjectHoldsThem)
{
    kernel::MedicalCaseRecordModule module;
    module.resetCaseRecord();
    kernel::MedicalCaseRecord* record = module.caseRecord();
    // Ten thousand characters that each take two bytes in UTF-8, so a limit or a conversion that
    // confuses bytes with characters would show up.
    const QString longText(10000, QChar(0x00e9));
    {
        ProjectPropertyWindow window(record);
        QSignalSpy altered(&window, &ProjectPropertyWindow::propertiesAltered);
        child<QLineEdit>(window, "lineEditName")->setText("Knee study");
        child<QLineEdit>(window, "lineEditAuthor")->setText("Dr. Ölund");
        child<QLineEdit>(window, "lineEditOrganisation")->setText(longText);
        child<QPlainTextEdit>(window, "plainTextEditDescription")->setPlainText("Line one\nLine two");
        QLineEdit* abstract = child<QLineEdit>(window, "lineEditShortDescription");
        // The field cuts text set by code just as it cuts typed text. The long text is replaced
        // before Ok, so it never reaches the record.
        abstract->setText(longText);
        EXPECT_EQ(abstract->text().size(), 64) << "the short description takes at most 64 characters";
        abstract->setText("Left knee, sagittal");
        clickOk(window);
        // All five fields changed, yet one Ok sends a single signal, so listeners update once.
        EXPECT_EQ(altered.count(), 1);
    }
    const ProjectTexts texts = readTexts(record);
    EXPECT_EQ(texts.name, "Knee study");
    EXPECT_EQ(texts.author, "Dr. Ölund");
    EXPECT_EQ(texts.organisation, longText);
    EXPECT_EQ(texts.description, "Line one\nLine two");
    EXPECT_EQ(texts.abstract, "Left knee, sagittal");

    // Typing a character and deleting it again still counts as an edit.
    {
        ProjectPropertyWindow window(record);
        QSignalSpy altered(&window, &ProjectPropertyWindow::propertiesAltered);
        QLineEdit* author = child<QLineEdit>(window, "lineEditAuthor");
        author->setText(author->text() + "x");
        // The field holds its original text again at this point. The signal is still expected, so
        // the window has to remember that an edit happened and not compare the texts at the end.
        author->setText(author->text().chopped(1));
        clickOk(window);
        EXPECT_EQ(altered.count(), 1);
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("knee.qvnm");
    kernel::XMLStatus status;
    std::string document;
    ASSERT_TRUE(kernel::MedicalCaseRecordWriter::writeDocument(status, document, record));
    {
        // Binary mode keeps line endings as the writer produced them, and the enclosing block
        // closes the stream before the parser and the reader open the file.
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << document;
    }
    const QStringList keys{"ProjectName", "ProjectAuthor", "ProjectOrganisation", "ProjectDescription",
                           "ProjectAbstract"};
    const QJsonObject saved = textsByKeyWithLxml(file, keys);
    const QString expected[] = {"Knee study", "Dr. Ölund", longText, "Line one\nLine two", "Left knee, sagittal"};
    for (int i = 0; i < keys.size(); ++i) {
        // The list also holds other values of the subtree, so it is searched for the text, not
        // compared as a whole. The description is the delicate one: XML parsers turn a raw line
        // break in an attribute value into a space, so it survives there only if it was escaped.
        const QVariantList found = saved.value(keys[i]).toArray().toVariantList();
        EXPECT_TRUE(found.contains(expected[i])) << keys[i].toStdString();
    }

    // Reopened, the panel shows them.
    kernel::registerStartupRegistrations();  // the reader's element types
    kernel::MedicalCaseRecordModule reopened;
    QString openError;
    // Connected before opening, so a failure can name its reason in the assertion below.
    QObject::connect(&reopened, &kernel::MedicalCaseRecordModule::errorOccured,
                     [&](const QString& message, const QString& details) { openError = message + " " + details; });
    ASSERT_TRUE(reopened.openCaseRecord(file)) << openError.toStdString();
    ProjectScrollTable panel;
    // Wide enough for the four short lines in full, but not for 10000 characters, so only the
    // organisation is shortened and just its beginning can be compared.
    panel.resize(4000, 96);
    panel.showProjectEntry(reopened.caseRecord());
    panel.show();
    QApplication::processEvents();
    const QStringList lines = panel.projectLabelText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Knee study");
    EXPECT_EQ(lines[1], "Left knee, sagittal");
    EXPECT_EQ(lines[2], kernel::projectDateTimeText(reopened.caseRecord()));
    EXPECT_EQ(lines[3], "Dr. Ölund");
    EXPECT_TRUE(lines[4].startsWith(QChar(0x00e9))) << "elided to the entry's width";
}

TEST(ProjectPropertyWindow, NameFallsBackToTheCaseFileAndGermanTextsFallBackToEnglish)
{
    QTemporaryDir dir;
    const QString caseFile = dir.filePath("pelvis-2024.qvnm");
    // Creates an empty file, so the path refers to something that exists; the temporary object
    // closes it at the end of the statement.
    QFile(caseFile).open(QIODevice::WriteOnly);
    kernel::MedicalCaseRecordModule module;
    module.resetCaseRecord();
    kernel::MedicalCaseRecord* record = module.caseRecord();
    kernel::getCaseFileUrl(record)->setValue(caseFile.toStdString());
    kernel::getProjectAbstract(record->getProjectData())->setDescription("English abstract", "en");
    // An empty German text is present, so the fallback has to react to an empty value and not only
    // to a missing language.
    kernel::getProjectAbstract(record->getProjectData())->setDescription("", "de");

    // Set before the window is built, because the fields are already filled when the constructor
    // returns.
    projectuitest::LanguageScope german(krv::German);
    ProjectPropertyWindow window(record);
    EXPECT_EQ(child<QLineEdit>(window, "lineEditName")->text(), "pelvis-2024");
    EXPECT_EQ(child<QLineEdit>(window, "lineEditShortDescription")->text(), "English abstract");
    window.setDatasetFilePath(dir.filePath("missing.mhd"));
    EXPECT_EQ(window.datasetFilePath(), "") << "a file that does not exist counts as empty";
    window.setProjectFilePath(caseFile);
    EXPECT_EQ(child<QLineEdit>(window, "lineEditFileName")->text(), QFileInfo(caseFile).absoluteFilePath());
    // Editing the author alone makes Ok write all the texts, so the name taken from the file and
    // the English fallback are stored although nobody typed them.
    child<QLineEdit>(window, "lineEditAuthor")->setText("A");
    clickOk(window);
    EXPECT_EQ(readTexts(record).name, "pelvis-2024");
    EXPECT_EQ(readTexts(record, "de").abstract, "English abstract") << "stored as the German text";
}

TEST(ProjectPropertyWindow, AProjectWithoutProjectDataShowsEmptyFieldsAndWritesNothing)
{
    kernel::MedicalCaseRecordModule module;
    module.resetCaseRecord();
    kernel::MedicalCaseRecord* record = module.caseRecord();
    // Removed before the window is built, so both filling the fields and writing them back have to
    // cope with a null pointer.
    record->deleteChild("ProjectData");
    ASSERT_EQ(record->getProjectData(), nullptr);
    ProjectPropertyWindow window(record);
    QSignalSpy altered(&window, &ProjectPropertyWindow::propertiesAltered);
    EXPECT_EQ(child<QLineEdit>(window, "lineEditAuthor")->text(), "");
    child<QLineEdit>(window, "lineEditName")->setText("Anything");
    clickOk(window);
    EXPECT_EQ(altered.count(), 0) << "nothing could be written";
    // The window must not create the missing node in order to store the typed name.
    EXPECT_EQ(record->getProjectData(), nullptr);

    ProjectScrollTable panel;
    panel.showProjectEntry(record);
    // Four line breaks mean five lines: the panel keeps its layout even when there are no texts to
    // show.
    EXPECT_EQ(panel.projectLabelText().count('\n'), 4);
}

TEST(ProjectPropertyWindow, PictureWithAVeryLongOrganisation)
{
    kernel::MedicalCaseRecordModule module;
    module.resetCaseRecord();
    kernel::MedicalCaseRecord* record = module.caseRecord();
    kernel::CRProjectData* data = record->getProjectData();
    kernel::getProjectName(data)->setValue("Knee study");
    kernel::getProjectAuthor(data)->setValue("Dr. A. Example");
    // Set in the record and not typed, so this covers loading a very long text into the field; the
    // length check at the end shows that none of it was cut.
    kernel::getProjectOrganisation(data)->setValue(std::string(10000, 'o'));
    ProjectPropertyWindow window(record);
    window.show();
    projectuitest::saveScreenshot(window.grab(), "project_properties");
    EXPECT_EQ(child<QLineEdit>(window, "lineEditOrganisation")->text().size(), 10000);
}
