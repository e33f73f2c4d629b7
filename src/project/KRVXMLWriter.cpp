/*
 * Turns information trees into a DOM document and serialises it as UTF-8. WriteToString supplies a
 * memory target to WriteDocument, which creates the document, has Write append the optional header
 * tree and then the main tree, and serialises the result under xml::lock(). Write drives a SaveXML
 * action through the tree, whose stack mirrors the groups open at that moment. Names, types and
 * values pass through xmlSafe on their way into the DOM.
 */
#include "project/KRVXMLWriter.h"

#include "kernel/FileFormatVersion.h"
#include "kernel/InformationTreeLink.h"
#include "kernel/InformationTreeNode.h"
#include "project/XercesSupport.h"

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cerrno>
#include <iostream>
#include <vector>

namespace kernel {

using namespace xercesc;

namespace {

// The text as XML 1.0 can hold it: characters it has no place for (control
// characters other than tab and line breaks, lone surrogates, U+FFFE/FFFF)
// become U+FFFD. A name typed or pasted with a control character would
// otherwise make every later save of the project fail.
std::u16string xmlSafe(const std::string& utf8)
{
    std::u16string text = xml::fromUtf8(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair is kept whole by stepping over its second half: D83D DE00 stays. In D83D
        // followed by the letter A, the first unit fails the range test below and becomes U+FFFD,
        // and A is then checked on its own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        // The gap between D7FF and E000 is what catches lone surrogates. Zero is replaced too, so
        // the result can be passed on through c_str() without being cut short.
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            text[i] = char16_t(0xFFFD);
    }
    return text;
}

void setAttribute(DOMElement* element, const char16_t* name, const std::string& value)
{
    element->setAttribute(name, xmlSafe(value).c_str());
}

// Builds the DOM elements of a tree walk: a stack of open "group" elements
// and a counter of transient nodes being skipped.
class SaveXML final : public InformationTreeNode::TraversalAction {
public:
    // The parent stays at the bottom of the stack and is never popped, as each pop matches an
    // earlier push. New elements come from its own document, since DOM refuses to append nodes of
    // another one.
    explicit SaveXML(DOMElement* parent) : m_document(parent->getOwnerDocument()) { m_stack.push_back(parent); }

    // m_skip counts the transient nodes now open. For transient A holding plain B holding
    // transient C it runs 1, 1, 2 on the way in and 1, 1, 0 on the way out, so B is left out
    // although it is not transient itself.
    void enterNode(InformationTreeNode* node) override
    {
        if (node->isTransient())
            ++m_skip;
        if (m_skip)
            return;
        DOMElement* group = m_document->createElement(u"group");
        const std::string type = node->getTypeName();
        setAttribute(group, u"type", type);
        setAttribute(group, u"name", node->getKey());
        if (!node->getGuid().empty())
            setAttribute(group, u"guid", node->getGuid());
        // Overwrites the name set from the key, because KRVXMLReader::GetCaseRecord looks the
        // record up under this fixed name.
        if (type == "ProjectRecord") {
            group->setAttribute(u"version", u"1");
            group->setAttribute(u"name", u"ProjectRecord");
        }
        m_stack.back()->appendChild(group);
        m_stack.push_back(group);
    }
    void visitAttribute(InformationTreeAttribute* attribute) override { writeValue(attribute); }
    void visitLink(InformationTreeLink* link) override { writeValue(link); }
    // Must mirror enterNode exactly: a node pops the stack only if it pushed, which is when
    // nothing was being skipped.
    void leaveNode(InformationTreeNode* node) override
    {
        if (!m_skip)
            m_stack.pop_back();
        else if (node->isTransient())
            --m_skip;
    }

private:
    void writeValue(InformationTreeAttribute* attribute)
    {
        if (m_skip || attribute->isTransient())
            return;
        DOMElement* element = m_document->createElement(u"attribute");
        setAttribute(element, u"type", attribute->getTypeName());
        setAttribute(element, u"name", attribute->getKey());
        if (!attribute->getGuid().empty())
            setAttribute(element, u"guid", attribute->getGuid());
        // Markup characters need no escaping here; the serialiser does that.
        element->appendChild(m_document->createTextNode(xmlSafe(attribute->toString()).c_str()));
        m_stack.back()->appendChild(element);
    }

    DOMDocument* m_document;
    std::vector<DOMElement*> m_stack;
    int m_skip = 0;
};

}  // namespace

// Does nothing when either pointer is null. A transient top node keeps m_skip above zero for the
// whole walk, so nothing of its tree is written.
void KRVXMLWriter::Write(DOMElement* parent, InformationTreeNode* tree)
{
    if (!parent || !tree)
        return;
    // The walk visits descendants only, so the top node is entered by hand.
    SaveXML action(parent);
    action.enterNode(tree);
    tree->traverse(action, false);
    action.leaveNode(tree);
}

// Lets no exception out of the DOM work: the outcome is in the result and in status. The target
// stays the caller's.
bool KRVXMLWriter::WriteDocument(XMLStatus& status, XMLFormatTarget* target, InformationTreeNode* tree,
                                 InformationTreeNode* header)
{
    std::lock_guard<std::mutex> guard(xml::lock());
    xml::initialisePlatform();
    DOMDocument* document = nullptr;
    DOMLSOutput* output = nullptr;
    bool ok = false;
    // Cleared so that a value left by earlier work is not taken for the cause of a failed write. A
    // nonzero value afterwards is reported as a System error, zero as SerializerWriteFailed.
    errno = 0;
    try {
        DOMImplementation* impl = xml::implementation();
        document = impl->createDocument(nullptr, u"quorvane", nullptr);
        DOMElement* root = document->getDocumentElement();
        root->setAttribute(u"fileFormatVersion", xml::fromUtf8(FileFormatVersion::current().toString()).c_str());
        if (header)
            Write(root, header);
        Write(root, tree);
        output = static_cast<DOMImplementationLS*>(impl)->createLSOutput();
        output->setEncoding(u"utf-8");
        output->setByteStream(target);
        if (xml::serializer()->write(document, output)) {
            status = {XMLStatus::Success, 0};
            ok = true;
        } else {
            std::cerr << "DOMLSSerializer::write() failed" << std::endl;
            status = errno ? XMLStatus{XMLStatus::System, static_cast<std::int16_t>(errno)}
                           : XMLStatus{XMLStatus::Project, XMLStatus::SerializerWriteFailed};
        }
    } catch (...) {
        status = xml::currentExceptionStatus(true);
    }
    // Reached after success and exception alike; a pointer is still null when the failure came
    // before its creation. The lock is held until both are released.
    if (output)
        output->release();
    if (document)
        document->release();
    return ok;
}

bool KRVXMLWriter::WriteToString(XMLStatus& status, std::string& text, InformationTreeNode* tree,
                                 InformationTreeNode* header)
{
    // The target takes its memory manager from the platform.
    xml::initialisePlatform();
    // The number is the starting capacity; the target grows as needed.
    MemBufFormatTarget target(1023);
    if (!WriteDocument(status, &target, tree, header))
        return false;
    // Copies the bytes, because the buffer dies with the target. After a failure text keeps its
    // former content.
    text.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return true;
}

}  // namespace kernel
