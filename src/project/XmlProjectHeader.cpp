#include "project/XmlProjectHeader.h"

#include "kernel/CRProjectData.h"
#include "kernel/InformationTreeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeNode.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kernel {

namespace {

// Well below the full reader's own depth limit, so that no file near it is
// judged here.
constexpr int maxPlainDepth = 200;
// Larger files are left to the full reader; no project header needs more.
constexpr qint64 maxPlainBytes = qint64(64) << 20;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// An attribute element's text as the full reader takes it: its text and
// CDATA, trimmed of XML white space.
std::string trimmedUtf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    int begin = 0, end = utf8.size();
    while (begin < end && isXmlSpace(utf8[begin]))
        ++begin;
    while (end > begin && isXmlSpace(utf8[end - 1]))
        --end;
    return std::string(utf8.constData() + begin, std::size_t(end - begin));
}

// Only a regular file, opened without blocking (a FIFO must not hold the
// scan); anything else is left to the full reader and its messages.
bool readRegularFile(const QString& path, QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxPlainBytes) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // Read straight into the buffer: the file is small and read whole.
    bytes.resize(int(info.st_size));
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(int(qMin<qint64>(maxPlainBytes + 1, bytes.size() + 4096)));
        const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            bytes.resize(int(filled));
            return got == 0;
        }
        filled += got;
        // A file that grew past the limit while read is left to the full reader.
        if (filled > maxPlainBytes) {
            ::close(fd);
            return false;
        }
    }
}

// One element of the project data being rebuilt.
struct Built {
    std::unique_ptr<InformationTreeAttribute> object;
    InformationTreeNode* node = nullptr;  // null for attribute elements
    std::string name, guid;
    QString text;
};

}  // namespace

HeaderRead readXmlProjectHeader(const QString& filePath, XmlProjectHeader& header)
{
    header.projectData.reset();
    QByteArray bytes;
    if (!readRegularFile(filePath, bytes))
        return HeaderRead::NeedsFullRead;

    const InformationTreeFactory& factory = InformationTreeFactory::instance();
    QXmlStreamReader xml(bytes);
    int depth = 0;              // of the current element, the root at 1
    int recordDepth = 0;        // inside the "ProjectRecord" group while non-zero
    bool recordSeen = false, dataSeen = false, inAttribute = false;
    std::vector<Built> building;  // the open elements of the project data
    std::unique_ptr<InformationTreeAttribute> projectData;

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Other encodings are left to the full reader: the two readers
            // need not know the same ones.
            if ((!xml.documentVersion().isEmpty() && xml.documentVersion() != QLatin1String("1.0")) ||
                (!xml.documentEncoding().isEmpty() &&
                 xml.documentEncoding().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0))
                return HeaderRead::NeedsFullRead;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return HeaderRead::NeedsFullRead;
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth == 1)
                break;
            // An element inside an attribute's text, or too deep: not plain.
            if (inAttribute || depth > maxPlainDepth)
                return HeaderRead::NeedsFullRead;
            const QStringRef tag = xml.qualifiedName();
            const bool group = tag == QLatin1String("group");
            if (!group && tag != QLatin1String("attribute"))
                return HeaderRead::NeedsFullRead;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringRef name = attributes.value(QLatin1String("name"));
            const QStringRef type = attributes.value(QLatin1String("type"));
            if (name.isEmpty() || type.isEmpty())
                return HeaderRead::NeedsFullRead;
            inAttribute = !group;
            if (depth == 2 && name == QLatin1String("PatientRecord"))
                return HeaderRead::NeedsFullRead;
            if (depth == 2 && name == QLatin1String("ProjectRecord")) {
                if (recordSeen || !group || type != QLatin1String("ProjectRecord"))
                    return HeaderRead::NeedsFullRead;
                recordSeen = true;
                recordDepth = depth;
                break;
            }
            const bool startsData = recordDepth && depth == recordDepth + 1 && name == QLatin1String("ProjectData");
            if (!startsData && building.empty())
                break;
            if (startsData && (dataSeen || !group))
                return HeaderRead::NeedsFullRead;
            dataSeen = true;
            Built element;
            element.name = name.toString().toStdString();
            element.guid = attributes.value(QLatin1String("guid")).toString().toStdString();
            const std::string typeName = type.toString().toStdString();
            if (group) {
                std::unique_ptr<InformationTreeNode> node = factory.createNode(typeName);
                element.node = node.get();
                element.object = std::move(node);
            } else {
                element.object = factory.createAttribute(typeName);
            }
            // The full reader skips unknown types; left to it.
            if (!element.object)
                return HeaderRead::NeedsFullRead;
            building.push_back(std::move(element));
            break;
        }
        case QXmlStreamReader::Characters:
            if (inAttribute && !building.empty() && !building.back().node)
                building.back().text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
        {
            inAttribute = false;
            const int ending = depth--;
            if (ending == recordDepth)
                recordDepth = 0;
            // Every element inside the project data is being rebuilt, so
            // the innermost one open is the one ending.
            if (!building.empty()) {
                Built done = std::move(building.back());
                building.pop_back();
                if (!done.node)
                    done.object->fromText(trimmedUtf8(done.text));
                done.object->setName(done.name);
                done.object->setGuid(done.guid);
                if (building.empty()) {
                    projectData = std::move(done.object);
                } else if (building.back().node->setChild(done.name, done.object.get())) {
                    done.object.release();
                }
            }
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError() || !projectData)
        return HeaderRead::NeedsFullRead;
    auto* data = dynamic_cast<CRProjectData*>(projectData.get());
    if (!data)
        return HeaderRead::NeedsFullRead;
    projectData.release();
    header.projectData.reset(data);
    return HeaderRead::Read;
}

}  // namespace kernel
