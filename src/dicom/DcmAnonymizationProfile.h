#pragma once

#include <map>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/ofstd/ofstring.h>

namespace krv {

// What the anonymisation does with one attribute; the letters are those of
// the rule tables.
enum class DcmAnonymizationOperation : int {
    Keep = 0,              // -: stays; a sequence is passed with its own tag as context
    ReplaceWithDummy = 1,  // D: a dummy value by VR; a sequence is passed
    ReplaceWithEmpty = 2,  // Z: an empty value; a sequence becomes empty
    Remove = 3,            // X: deleted
    ReplaceUid = 4,        // U: a new UID from the UID map; a sequence is passed
};

// The rules for data sets of one SOP class: exact tags, wildcard tag
// patterns (tried first), rules inside given sequences, and the removal of
// private attributes. Built once per (SOP class, type, options) and cached
// for the program's run (dcm::DeidentificationRuleCache).
class DcmAnonymizationProfile {
public:
    using Operation = DcmAnonymizationOperation;

    // The cached profile of the key, built on first use; valid until exit.
    static const DcmAnonymizationProfile& forSopClass(const OFString& sopClassUid, int type, unsigned options);

    Operation operation(const DcmTagKey& tag) const;
    Operation sequenceOperation(const DcmTagKey& sequence, const DcmTagKey& tag) const;
    // Set when the SOP class has no rule set of its own and the standard
    // image rules stand in: only a limited anonymisation is possible.
    bool isGenericSopClass() const { return m_genericSopClass; }
    bool removesPrivateTags() const { return m_removePrivate; }

    // Building.
    void setOperation(const DcmTagKey& tag, Operation operation);
    // "(60xx,3000)": each x stands for any one character of the tag text.
    void setPatternOperation(const OFString& pattern, Operation operation);
    void setSequenceOperation(const DcmTagKey& sequence, const DcmTagKey& tag, Operation operation);
    void addCodeSequenceRules(const DcmTagKey& sequence);
    void addBasicRules();
    void addStandardImageRules();
    void addEnhancedCtRules();
    void addEnhancedMrPetRules();
    void addEnhancedUsVolumeRules();
    void addPetRules();
    void addUltrasoundRules();
    void addXaRules();
    // The rows of the standard's Basic Profile table that the rules above
    // leave without a rule, each with its own action.
    void addConfidentialityProfileRows();

    // "(gggg,eeee)" in lower-case hexadecimal, as DCMTK writes a tag key.
    static std::string tagText(const DcmTagKey& tag);

private:
    void addSopClassRules(int column);

    std::map<std::string, Operation> m_rules;
    std::vector<std::string> m_patterns;
    std::map<std::string, Operation> m_patternOperations;
    std::map<std::string, std::vector<std::size_t>> m_patternPositions;
    std::map<std::string, std::map<std::string, Operation>> m_sequenceRules;
    bool m_genericSopClass = false;
    bool m_removePrivate = true;
};

}  // namespace krv
