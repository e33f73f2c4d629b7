/*
 * These tests fix the texts users see for VTK results and check reading and writing VTP data
 * through strings and streams. Error codes are turned into sentences by a translator with separate
 * wording for reading and saving. Messages that VTK objects raise as events are collected by a
 * logger, which puts a source name before each and strips VTK's own heading. The reader exposes
 * such collected text through errorMessages, and the writer test uses that reader to prove its
 * output can be read back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <vtkErrorCode.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPoints.h>

#include "io/StreamXMLPolyDataWriter.h"
#include "io/VtkErrorCodeTranslator.h"
#include "io/VtkErrorLogger.h"
#include "io/VtkQuietOutputWindow.h"
#include "io/VtkXmlReaders.h"

TEST(VtkErrorCodeTranslator, CodeTables)
{
    struct Case {
        unsigned code;
        // The expected sentences for the same code when reading and when saving; they differ
        // because some codes have their own text in one direction only.
        const char *read, *save;
    } cases[] = {
        {0, "Successfully read f", "Successfully saved f"},
        {13, "Cannot read f: error code 13", "Failed to save f: error code 13"},
        {vtkErrorCode::CannotOpenFileError, "Cannot open file f for reading", "Cannot open file f for writing"},
        {vtkErrorCode::FileFormatError, "Cannot read f: incorrect file format", "Unknown error while saving f"},
        {vtkErrorCode::NoFileNameError, "Cannot read STL: no file name given", "Cannot save STL: no file name given"},
        {vtkErrorCode::OutOfDiskSpaceError, "Unknown error while reading f", "Cannot write to f: no space left on disk"},
        {vtkErrorCode::FileNotFoundError, "Unknown error while reading f", "Unknown error while saving f"},
    };
    // The file name is f and the format name is STL. Only the missing file name case shows the
    // format, as it has no name to print.
    for (const Case& c : cases) {
        EXPECT_EQ(VtkErrorCodeTranslator::readResultMessage(c.code, "f", "STL"), c.read);
        EXPECT_EQ(VtkErrorCodeTranslator::saveResultMessage(c.code, "f", "STL"), c.save);
    }
}

TEST(VtkErrorLogger, ParserAndReaderTextsWithoutTheExecutive)
{
    // Installed before the reader runs, so that it is in place when the broken text raises its
    // errors.
    krv::installQuietVtkOutputWindow();
    vtkNew<StreamXMLPolyDataReader> reader;
    reader->ReadFromInputStringOn();
    reader->SetInputString("<VTKFile type='PolyData'><broken");
    reader->Update();
    const std::string messages = reader->errorMessages();
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(messages.rfind("VTP reader: ", 0), 0u) << messages;
    // This phrase belongs to the pipeline's follow-up error, which would only repeat that the
    // reader failed.
    EXPECT_EQ(messages.find("returned failure for request"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("ERROR: In"), std::string::npos) << messages;
    EXPECT_EQ(std::string(reader->GetClassName()), "StreamXMLPolyDataReader");
}

TEST(VtkErrorLogger, OtherLayoutsOnlyWhenFirstAndOrderKept)
{
    vtkNew<vtkPolyData> source;
    VtkErrorLogger* logger = VtkErrorLogger::New("src");
    logger->observe(source);
    // InvokeEvent takes its call data as a non-const void pointer, hence the const_cast on the
    // literals.
    source->InvokeEvent(vtkCommand::WarningEvent, const_cast<char*>("plain text"));
    source->InvokeEvent(vtkCommand::WarningEvent,
                        const_cast<char*>("Warning: In a.cxx, line 3\nvtkFoo (0x1): first\n\n"));
    source->InvokeEvent(vtkCommand::ErrorEvent, const_cast<char*>("ERROR: In b.cxx, line 4\nvtkBar (0x2): second\n\n"));
    source->InvokeEvent(vtkCommand::ErrorEvent, const_cast<char*>("another plain"));
    // The first plain text is kept as it is, without a line break. The two VTK-style messages lose
    // everything up to the object address, and the last plain text is dropped because it is not
    // the first message.
    EXPECT_EQ(logger->messages(), "src: plain textsrc: first\n\nsrc: second\n\n");
    // The observer is detached while both objects still exist, and then the test gives up its own
    // reference from New.
    logger->unobserve(source);
    logger->Delete();
}

TEST(StreamXMLPolyDataWriter, WritesExactlyTheDocument)
{
    vtkNew<vtkPolyData> mesh;
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(1, 2, 3);
    mesh->SetPoints(points);
    std::ostringstream out;
    vtkNew<StreamXMLPolyDataWriter> writer;
    writer->SetInputData(mesh);
    // The writer is given the address of the stream, so the stream has to outlive the Write call.
    writer->setOutputStream(&out);
    ASSERT_EQ(writer->Write(), 1);
    // The document must start at the first character, with nothing written before the XML
    // declaration.
    EXPECT_EQ(out.str().rfind("<?xml", 0), 0u);
    vtkNew<StreamXMLPolyDataReader> reader;
    reader->ReadFromInputStringOn();
    reader->SetInputString(out.str());
    reader->Update();
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(), 1);
    EXPECT_TRUE(reader->errorMessages().empty());
}
