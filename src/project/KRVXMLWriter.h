#pragma once

#include "project/XMLStatus.h"

#include <string>

namespace xercesc_3_2 {
class DOMElement;
class XMLFormatTarget;
}  // namespace xercesc_3_2

namespace kernel {

class InformationTreeNode;

// Writes information trees as the project document: document element
// "quorvane" with "fileFormatVersion", "group" elements for nodes and
// "attribute" elements for values and links, children in key order.
// Transient elements and everything below them are left out.
class KRVXMLWriter {
public:
    // Appends the elements of one tree, its top node included.
    static void Write(xercesc_3_2::DOMElement* parent, InformationTreeNode* tree);
    static bool WriteDocument(XMLStatus& status, xercesc_3_2::XMLFormatTarget* target, InformationTreeNode* tree,
                              InformationTreeNode* header);
    static bool WriteToString(XMLStatus& status, std::string& text, InformationTreeNode* tree,
                              InformationTreeNode* header);
};

}  // namespace kernel
