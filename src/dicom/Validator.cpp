/*
 * Collects rules in a map keyed by tag and runs them until one does not pass, so an Error ends the
 * run just as a Failed does.
 */
#include "dicom/Validator.h"

namespace dcm {

bool Validator::addRule(Uint16 group, Uint16 element, ValidationType type, const QString& value)
{
    const DcmTagKey tag(group, element);
    return m_rules.emplace(tag, ValidationRule{tag, type, value}).second;
}

ValidationResult Validator::validate(const AttributeGetter& getter) const
{
    for (const auto& entry : m_rules) {
        ValidationResult result = entry.second.apply(getter);
        if (result.status != ValidationStatus::Passed)
            return result;
    }
    ValidationResult passed;
    passed.status = ValidationStatus::Passed;
    return passed;
}

}  // namespace dcm
