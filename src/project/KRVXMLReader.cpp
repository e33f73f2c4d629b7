/*
 * Parses the bytes of a project file into a DOM document and rebuilds from it a tree of kernel
 * objects. ReadFile checks and loads the file and hands its content to ParseFile, which replaces
 * the document the reader holds; GetTree walks that document recursively, and GetCaseRecord
 * detaches the case record from the walk's result. A parse must therefore have succeeded before a
 * tree can be had. Failures are reported through m_status, while an element that is merely skipped
 * leaves no trace there once the walk completes. Parsing and releasing a document happen under
 * xml::lock().
 */
#include "project/KRVXMLReader.h"

#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeNode.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/XercesSupport.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/XMLException.hpp>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <limits>
#include <string_view>

namespace kernel {

using namespace xercesc;

namespace {

// Stops the parse at the first error and remembers that there was one.
class TempDOMErrorHandler final : public DOMErrorHandler {
public:
    // The severity is not looked at, so a mere warning also makes ParseFile refuse the document.
    bool handleError(const DOMError&) override
    {
        failed = true;
        return false;
    }
    bool failed = false;
};

// A missing attribute reads as an empty string, so callers cannot tell it from an empty one;
// ReadChildren treats both alike.
std::string attributeText(const DOMElement* element, const char16_t* name)
{
    return xml::toUtf8(element->getAttribute(name));
}

// Compares against ASCII characters only, so bytes of a multi-byte UTF-8 character never match and
// trimming cannot cut one in half.
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Joins the direct text and CDATA children, because a comment or CDATA section splits a value into
// several nodes: 12<!-- x -->34 reads as 1234. Text inside nested elements is not collected. White
// space is trimmed at both ends but kept inside, and a blank value gives an empty string.
std::string elementText(const DOMElement* element)
{
    std::u16string text;
    for (DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
            text += child->getNodeValue();
    }
    std::string utf8 = xml::toUtf8(text.c_str());
    std::size_t begin = 0, end = utf8.size();
    while (begin < end && isXmlSpace(utf8[begin]))
        ++begin;
    while (end > begin && isXmlSpace(utf8[end - 1]))
        --end;
    return utf8.substr(begin, end - begin);
}

}  // namespace

KRVXMLReader::KRVXMLReader(const std::string& fileName) : m_fileName(fileName) {}

KRVXMLReader::~KRVXMLReader()
{
    releaseDocument();
}

// Takes xml::lock() itself, and a std::mutex cannot be locked twice by one thread, so this must
// not be called with the lock held.
void KRVXMLReader::releaseDocument()
{
    if (m_document) {
        std::lock_guard<std::mutex> guard(xml::lock());
        m_document->release();
        m_document = nullptr;
    }
}

bool KRVXMLReader::ReadFile()
{
    const QString path = QString::fromUtf8(m_fileName.c_str());
    if (!QFileInfo::exists(path)) {
        SetStatus(XMLStatus::System, XMLStatus::FileNotFound);
        return false;
    }
    // Only a regular file: opening a FIFO would wait for a writer for ever.
    if (!QFileInfo(path).isFile()) {
        SetStatus(XMLStatus::System, XMLStatus::FileNotReadable);
        return false;
    }
    // Opened without blocking and looked at again: a FIFO swapped in after
    // the check above must not hold the window's thread either.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    // The order matters: fstat needs a valid descriptor, and st_mode means something only after
    // fstat succeeded. No QFile owns the descriptor yet, so it is closed by hand.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        SetStatus(XMLStatus::System, XMLStatus::FileNotReadable);
        return false;
    }
    // Once open succeeds, AutoCloseHandle makes the QFile close the descriptor, so the refusal by
    // size needs no ::close.
    QFile file;
    // The whole document is held in memory: refuse sizes no byte array holds.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
        file.size() >= std::numeric_limits<int>::max()) {
        SetStatus(XMLStatus::System, XMLStatus::FileNotReadable);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return ParseFile(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Succeeds when nothing was thrown, the handler saw no error, a document came back and its version
// is 1.0. The former document is gone even when the new text fails.
bool KRVXMLReader::ParseFile(const std::string& bytes)
{
    // Must come before the guard below, since it takes the same lock.
    releaseDocument();
    std::lock_guard<std::mutex> guard(xml::lock());
    xml::initialisePlatform();
    DOMDocument* document = nullptr;
    TempDOMErrorHandler handler;
    DOMLSParser* parser = nullptr;
    try {
        parser = xml::parser();
        // Neither object adopts what it is given: the bytes stay the caller's, and the wrapper
        // does not delete the source, which lives on the stack.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "project", false);
        Wrapper4InputSource input(&source, false);
        parser->getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&handler));
        document = parser->parse(&input);
        m_status = {XMLStatus::Success, 0};
    } catch (...) {
        m_status = xml::currentExceptionStatus(false);
    }
    // The handler is a local object and the parser is not released here, so the pointer is cleared
    // after success and exception alike; otherwise the next parse could call a dead handler.
    if (parser)
        parser->getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(nullptr));
    // Overrides the status set above, even Success, because a stopped parse may return without
    // throwing.
    if (handler.failed)
        m_status = {XMLStatus::DomException, XMLStatus::ParseError};
    // A parse that reports success without a document counts as failed.
    if (m_status.ok() && !document)
        m_status = {XMLStatus::DomException, XMLStatus::ParseError};
    // Projects are XML 1.0. A 1.1 document may hold control characters in
    // names and texts that no 1.0 document can carry, so it could be opened
    // but never saved again.
    if (m_status.ok() && std::u16string_view(document->getXmlVersion() ? document->getXmlVersion() : u"1.0") != u"1.0")
        m_status = {XMLStatus::DomException, XMLStatus::ParseError};
    // A document can exist despite the failure, for example one of version 1.1. It is released
    // directly because m_document does not hold it and the lock is already taken.
    if (!m_status.ok()) {
        if (document)
            document->release();
        return false;
    }
    m_document = document;
    return true;
}

std::string KRVXMLReader::GetFileFormatVersion() const
{
    if (!m_document)
        return "Undefined";
    const DOMElement* root = m_document->getDocumentElement();
    return root ? attributeText(root, u"fileFormatVersion") : std::string();
}

// Builds the children of one element into node. Elements with an unknown tag, a missing type or an
// unregistered type are skipped; false means that node itself must be dropped. The root is read at
// depth 1 and a group at level n at depth n + 1, so 255 nested groups pass, while the 256th calls
// with 257 and is refused, even when empty.
bool KRVXMLReader::ReadChildren(DOMElement* element, InformationTreeNode* node, int depth)
{
    if (depth > maxDepth) {
        m_tooDeep = true;
        m_status = {XMLStatus::Project, XMLStatus::InvalidElement};
        return false;
    }
    const InformationTreeFactory& factory = InformationTreeFactory::instance();
    for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling()) {
        const std::string tag = xml::toUtf8(child->getTagName());
        const std::string type = attributeText(child, u"type");
        std::unique_ptr<InformationTreeAttribute> object;
        if (tag == "group") {
            if (type.empty()) {
                m_status = {XMLStatus::Project, XMLStatus::InvalidElement};
                continue;
            }
            std::unique_ptr<InformationTreeNode> group = factory.createNode(type);
            if (!group) {
                m_status = {XMLStatus::Project, XMLStatus::UnknownType};
                continue;
            }
            if (!ReadChildren(child, group.get(), depth + 1)) {
                // Too deep fails the whole document, a nameless child only its group.
                if (m_tooDeep)
                    return false;
                continue;
            }
            object = std::move(group);
        } else if (tag == "attribute") {
            if (type.empty()) {
                m_status = {XMLStatus::Project, XMLStatus::InvalidElement};
                continue;
            }
            object = factory.createAttribute(type);
            if (!object) {
                m_status = {XMLStatus::Project, XMLStatus::UnknownType};
                continue;
            }
            object->fromText(elementText(child));
        } else {
            m_status = {XMLStatus::Project, XMLStatus::InvalidElement};
            continue;
        }
        const std::string name = attributeText(child, u"name");
        // Under the document element a nameless child fails the whole tree, as there is no
        // enclosing group to drop. The check comes after type and tag, so an element of unknown
        // type is skipped, nameless or not.
        if (name.empty()) {
            m_status = {XMLStatus::Project, XMLStatus::InvalidElement};
            return false;
        }
        object->setName(name);
        object->setGuid(attributeText(child, u"guid"));
        // The parent takes ownership only when it accepts the child, so release() must follow the
        // test. A refused child is freed at the end of this round and the walk goes on.
        if (node->setChild(name, object.get())) {
            object.release();
        } else {
            std::cerr << "Attribute " << name << " not allowed in " << node->getTypeName() << std::endl;
        }
    }
    return true;
}

std::unique_ptr<InformationTreeNode> KRVXMLReader::GetTree()
{
    // Keeps the reason of an earlier failure and sets an error only where the status would
    // otherwise claim success.
    if (!m_document) {
        if (m_status.ok())
            m_status = {XMLStatus::DomException, XMLStatus::ParseError};
        return nullptr;
    }
    DOMElement* root = m_document->getDocumentElement();
    auto tree = std::make_unique<InformationTreeNode>();
    // Reset for each walk, or a flag left by an earlier one would turn a nameless child in a group
    // into a failure of the document.
    m_tooDeep = false;
    try {
        if (!root || !ReadChildren(root, tree.get(), 1))
            return nullptr;
    } catch (...) {
        std::cerr << "Unexpected Exception" << std::endl;
        m_status = {XMLStatus::Project, XMLStatus::Unexpected};
        return nullptr;
    }
    // Replaces any code that skipped elements left behind: a completed walk counts as success.
    m_status = {XMLStatus::Success, 0};
    return tree;
}

std::unique_ptr<MedicalCaseRecord> KRVXMLReader::GetCaseRecord()
{
    std::unique_ptr<InformationTreeNode> tree = GetTree();
    if (!tree)
        return nullptr;
    // The first name wins when both are present. The dynamic_cast also rejects a missing child and
    // one of another type, which makes the static_cast on the same key valid. takeChild detaches
    // the record, so it outlives the rest of the tree, destroyed on return.
    for (const char* key : {"ProjectRecord", "PatientRecord"}) {
        if (dynamic_cast<MedicalCaseRecord*>(tree->findByPath(key)))
            return std::unique_ptr<MedicalCaseRecord>(static_cast<MedicalCaseRecord*>(tree->takeChild(key)));
    }
    m_status = {XMLStatus::Project, XMLStatus::NoProjectRoot};
    return nullptr;
}

}  // namespace kernel
