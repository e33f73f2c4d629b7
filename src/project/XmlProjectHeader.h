#pragma once

// The project data of an XML project file, read in one streaming pass
// without building the case record: the project browser lists hundreds of
// files and needs only the name, date, author, organisation and abstract.
// The pass still reads the whole document, so a file the full reader would
// refuse for being malformed is never taken as read. Anything outside the
// plain shape the writer produces (a document type, another XML version,
// elements without name or type, unknown types inside the project data, a
// legacy "PatientRecord" root, repeated names on the way to the project
// data, very deep nesting) answers NeedsFullRead, and the caller reads the
// file with the full reader, which decides as it always did.

#include <QByteArray>
#include <QString>

#include <memory>

namespace kernel {

class CRProjectData;

enum class HeaderRead { Read, NeedsFullRead };

struct XmlProjectHeader {
    // Built by the type registry from the file's "ProjectData" group, as the
    // full reader builds it.
    std::unique_ptr<CRProjectData> projectData;
};

HeaderRead readXmlProjectHeader(const QString& filePath, XmlProjectHeader& header);

// The two readers behind it: a plain one that reads the writer's shape
// straight from the bytes and gives up on anything else, and Qt's stream
// reader, which takes what the plain one gave up. Plain alone (for tests)
// answers NeedsFullRead where it gives up.
enum class HeaderReader { Either, Plain, StreamReader };
HeaderRead readXmlProjectHeaderFrom(const QByteArray& document, XmlProjectHeader& header,
                                    HeaderReader reader = HeaderReader::Either);

}  // namespace kernel
