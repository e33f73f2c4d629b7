#pragma once

#include <map>

#include <QString>

#include "dicom/ValidationResult.h"

namespace dcm {

// An ordered set of attribute rules, at most one per tag, applied in
// ascending tag order. Built once, then only read: validate may run on
// several threads at once over different items.
class Validator {
public:
    // False, and nothing changes, when the tag has a rule already: the
    // first rule registered for a tag wins.
    bool addRule(Uint16 group, Uint16 element, ValidationType type, const QString& value = QString());
    // The first result that is not Passed, else Passed on the default rule.
    ValidationResult validate(const AttributeGetter& getter) const;

    const std::map<DcmTagKey, ValidationRule>& rules() const { return m_rules; }

private:
    std::map<DcmTagKey, ValidationRule> m_rules;
};

}  // namespace dcm
