// Project documents on arbitrary bytes: parse, rebuild the tree, deep-copy
// it, write the copy and read that document back. Besides the sanitizers,
// what a write produced must always parse again. The project browser's
// plain header reader must read nothing that Qt's stream reader does not
// read alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kernel/InformationTreeNode.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordHelper.h"
#include "project/KRVXMLReader.h"
#include "project/KRVXMLWriter.h"
#include "kernel/CRProjectData.h"
#include "project/StartupRegistrations.h"
#include "project/XmlProjectHeader.h"

#include <iostream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        kernel::registerStartupRegistrations();
        // The reader's diagnostics would drown the run.
        std::cerr.setstate(std::ios::failbit);
        return true;
    }();
    (void)registered;

    {
        const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
        kernel::XmlProjectHeader plain, stream;
        if (kernel::readXmlProjectHeaderFrom(bytes, plain, kernel::HeaderReader::Plain) == kernel::HeaderRead::Read) {
            kernel::XMLStatus status;
            std::string fast, slow;
            const bool read = kernel::readXmlProjectHeaderFrom(bytes, stream, kernel::HeaderReader::StreamReader) ==
                              kernel::HeaderRead::Read;
            kernel::KRVXMLWriter::WriteToString(status, fast, plain.projectData.get(), nullptr);
            if (read)
                kernel::KRVXMLWriter::WriteToString(status, slow, stream.projectData.get(), nullptr);
            if (!read || fast != slow) {
                std::fprintf(stderr, "the plain header reader read what the stream reader %s:\n%s\n",
                             read ? "reads otherwise" : "refuses", fast.c_str());
                std::abort();
            }
        }
    }

    kernel::KRVXMLReader reader("fuzz");
    if (!reader.ParseFile(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    reader.GetFileFormatVersion();
    std::unique_ptr<kernel::InformationTreeNode> tree = reader.GetTree();
    if (!tree)
        return 0;
    std::unique_ptr<kernel::InformationTreeNode> copy(kernel::CaseRecordHelper::createDeepCopy(tree.get()));
    if (!copy)
        return 0;
    // The reader's holder node has no name; a written group needs one.
    copy->setName("root");
    kernel::XMLStatus status;
    std::string text;
    if (!kernel::KRVXMLWriter::WriteToString(status, text, copy.get(), nullptr))
        return 0;
    kernel::KRVXMLReader again("fuzz-again");
    if (!again.ParseFile(text) || !again.GetTree()) {
        std::fprintf(stderr, "written document does not read back (%s):\n%s\n", again.status().toString().c_str(),
                     text.c_str());
        std::abort();
    }
    return 0;
}
