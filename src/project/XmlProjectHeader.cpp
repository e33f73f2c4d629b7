#include "project/XmlProjectHeader.h"

#include "kernel/CRProjectData.h"
#include "kernel/InformationTreeAttribute.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeNode.h"
#include "project/PlainXml.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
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
std::string trimmed(const std::string& utf8)
{
    std::size_t begin = 0, end = utf8.size();
    while (begin < end && isXmlSpace(utf8[begin]))
        ++begin;
    while (end > begin && isXmlSpace(utf8[end - 1]))
        --end;
    return utf8.substr(begin, end - begin);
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
    std::string name, guid, text;
};

// Rebuilds the project data from the document's elements, whichever of the
// two readers below hands them over. Every string is UTF-8; a missing XML
// attribute comes as an empty one.
class HeaderBuilder {
public:
    // False where the file is left to the full reader.
    bool startElement(std::string_view tag, std::string_view name, std::string_view type, std::string_view guid)
    {
        ++m_depth;
        if (m_depth == 1)
            return true;
        // An element inside an attribute's text, or too deep: not plain.
        if (m_inAttribute || m_depth > maxPlainDepth)
            return false;
        const bool group = tag == "group";
        if (!group && tag != "attribute")
            return false;
        if (name.empty() || type.empty())
            return false;
        m_inAttribute = !group;
        if (m_depth == 2 && name == "PatientRecord")
            return false;
        if (m_depth == 2 && name == "ProjectRecord") {
            if (m_recordSeen || !group || type != "ProjectRecord")
                return false;
            m_recordSeen = true;
            m_recordDepth = m_depth;
            return true;
        }
        const bool startsData = m_recordDepth && m_depth == m_recordDepth + 1 && name == "ProjectData";
        if (!startsData && m_building.empty())
            return true;
        if (startsData && (m_dataSeen || !group))
            return false;
        m_dataSeen = true;
        const InformationTreeFactory& factory = InformationTreeFactory::instance();
        Built element;
        element.name = std::string(name);
        element.guid = std::string(guid);
        if (group) {
            std::unique_ptr<InformationTreeNode> node = factory.createNode(std::string(type));
            element.node = node.get();
            element.object = std::move(node);
        } else {
            element.object = factory.createAttribute(std::string(type));
        }
        // The full reader skips unknown types; left to it.
        if (!element.object)
            return false;
        m_building.push_back(std::move(element));
        return true;
    }

    bool wantsText() const { return m_inAttribute && !m_building.empty() && !m_building.back().node; }
    void text(std::string_view utf8) { m_building.back().text += utf8; }

    void endElement()
    {
        m_inAttribute = false;
        const int ending = m_depth--;
        if (ending == m_recordDepth)
            m_recordDepth = 0;
        // Every element inside the project data is being rebuilt, so the
        // innermost one open is the one ending.
        if (m_building.empty())
            return;
        Built done = std::move(m_building.back());
        m_building.pop_back();
        if (!done.node)
            done.object->fromText(trimmed(done.text));
        done.object->setName(done.name);
        done.object->setGuid(done.guid);
        if (m_building.empty())
            m_projectData = std::move(done.object);
        else if (m_building.back().node->setChild(done.name, done.object.get()))
            done.object.release();
    }

    HeaderRead finish(XmlProjectHeader& header)
    {
        auto* data = dynamic_cast<CRProjectData*>(m_projectData.get());
        if (!data)
            return HeaderRead::NeedsFullRead;
        m_projectData.release();
        header.projectData.reset(data);
        return HeaderRead::Read;
    }

private:
    int m_depth = 0;        // of the current element, the root at 1
    int m_recordDepth = 0;  // inside the "ProjectRecord" group while non-zero
    bool m_recordSeen = false, m_dataSeen = false, m_inAttribute = false;
    std::vector<Built> m_building;  // the open elements of the project data
    std::unique_ptr<InformationTreeAttribute> m_projectData;
};

HeaderRead readWithStreamReader(const QByteArray& bytes, XmlProjectHeader& header)
{
    HeaderBuilder builder;
    QXmlStreamReader xml(bytes);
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
            const QXmlStreamAttributes attributes = xml.attributes();
            const QByteArray tag = xml.qualifiedName().toUtf8();
            const QByteArray name = attributes.value(QLatin1String("name")).toUtf8();
            const QByteArray type = attributes.value(QLatin1String("type")).toUtf8();
            const QByteArray guid = attributes.value(QLatin1String("guid")).toUtf8();
            auto view = [](const QByteArray& b) { return std::string_view(b.constData(), std::size_t(b.size())); };
            if (!builder.startElement(view(tag), view(name), view(type), view(guid)))
                return HeaderRead::NeedsFullRead;
            break;
        }
        case QXmlStreamReader::Characters:
            if (builder.wantsText())
                builder.text(xml.text().toUtf8().toStdString());
            break;
        case QXmlStreamReader::EndElement:
            builder.endElement();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return HeaderRead::NeedsFullRead;
    return builder.finish(header);
}

// The plain reader's elements handed to the builder.
class PlainHeader final : public PlainXmlHandler {
public:
    bool startElement(std::string_view tag, const PlainXmlAttribute* attributes, int count) override
    {
        std::string_view name, type, guid;
        for (int i = 0; i < count; ++i) {
            if (attributes[i].name == "name")
                name = attributes[i].value;
            else if (attributes[i].name == "type")
                type = attributes[i].value;
            else if (attributes[i].name == "guid")
                guid = attributes[i].value;
        }
        return builder.startElement(tag, name, type, guid);
    }
    bool wantsText() const override { return builder.wantsText(); }
    void text(std::string_view utf8) override { builder.text(utf8); }
    void endElement() override { builder.endElement(); }

    HeaderBuilder builder;
};

}  // namespace

HeaderRead readXmlProjectHeader(const QString& filePath, XmlProjectHeader& header)
{
    header.projectData.reset();
    QByteArray bytes;
    if (!readRegularFile(filePath, bytes))
        return HeaderRead::NeedsFullRead;
    return readXmlProjectHeaderFrom(bytes, header);
}

HeaderRead readXmlProjectHeaderFrom(const QByteArray& document, XmlProjectHeader& header, HeaderReader reader)
{
    header.projectData.reset();
    if (reader != HeaderReader::StreamReader) {
        PlainHeader plain;
        const PlainXmlOutcome outcome = readPlainXml(document, plain);
        if (outcome == PlainXmlOutcome::Read)
            return plain.builder.finish(header);
        if (outcome == PlainXmlOutcome::Refused || reader == HeaderReader::Plain)
            return HeaderRead::NeedsFullRead;
    }
    return readWithStreamReader(document, header);
}

}  // namespace kernel
