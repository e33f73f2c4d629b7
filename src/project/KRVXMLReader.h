#pragma once

#include "project/XMLStatus.h"

#include <memory>
#include <string>

namespace xercesc_3_2 {
class DOMDocument;
class DOMElement;
}  // namespace xercesc_3_2

namespace kernel {

class InformationTreeNode;
class MedicalCaseRecord;

// Reads one project document and rebuilds its information tree through the
// type registry. Documents with a document type, and elements nested deeper
// than maxDepth, are refused.
class KRVXMLReader {
public:
    // Deeper documents are refused: no project comes near, and the rebuild
    // and every later tree walk recurse once per level.
    static constexpr int maxDepth = 256;

    explicit KRVXMLReader(const std::string& fileName);
    ~KRVXMLReader();
    KRVXMLReader(const KRVXMLReader&) = delete;
    KRVXMLReader& operator=(const KRVXMLReader&) = delete;

    bool ReadFile();
    bool ParseFile(const std::string& bytes);
    bool HasDocument() const { return m_document != nullptr; }
    // "Undefined" without a document; empty when the attribute is missing.
    std::string GetFileFormatVersion() const;
    // A new unnamed open node holding the document's trees; null on failure.
    std::unique_ptr<InformationTreeNode> GetTree();
    // The "ProjectRecord" (or else "PatientRecord") project root, detached.
    std::unique_ptr<MedicalCaseRecord> GetCaseRecord();

    const XMLStatus& status() const { return m_status; }
    void SetStatus(std::int32_t category, std::int16_t code) { m_status = {category, code}; }

    // The project file code's names for the same parse step: the text of a
    // project file into the held document (none after a failure), the
    // outcome in status(); and an error the project code found itself.
    bool parseFile(std::string text) { return ParseFile(text); }
    void setError(std::int32_t kind, std::int16_t code) { SetStatus(kind, code); }

private:
    bool ReadChildren(xercesc_3_2::DOMElement* element, InformationTreeNode* node, int depth);
    void releaseDocument();

    std::string m_fileName;
    xercesc_3_2::DOMDocument* m_document = nullptr;
    XMLStatus m_status;
    bool m_tooDeep = false;
};

using CaseRecordXmlReader = KRVXMLReader;

}  // namespace kernel
