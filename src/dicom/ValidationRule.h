#pragma once

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctagkey.h>

namespace dcm {

class AttributeGetter;
struct ValidationResult;

// What a rule asks of its attribute. RegexMatch is reserved: evaluating it
// is an error, never a silent pass.
enum class ValidationType : int { Ignore = 0, DicomType1 = 1, DicomType2 = 2, FixedValue = 3, RegexMatch = 4, Forbidden = 5 };
enum class ValidationStatus : int { Unknown = 0, NotRetrieved = 1, Passed = 2, Failed = 3, Error = 4 };

// The texts of the cache's and the messages' text form; empty for numbers
// outside the lists.
QString validationTypeName(ValidationType type);
QString validationStatusName(ValidationStatus status);
// "(gggg,eeee)" in lower-case hexadecimal, "(????,????)" for (FFFF,FFFF).
QString tagToString(const DcmTagKey& tag);

// One attribute rule; the default rule (unset tag, Ignore) stands for "no
// rule broken".
struct ValidationRule {
    DcmTagKey tag{0xFFFF, 0xFFFF};
    ValidationType type = ValidationType::Ignore;
    QString value;

    // Checks the getter's item at its top level only; reads nothing but
    // presence, except for FixedValue.
    ValidationResult apply(const AttributeGetter& getter) const;
};

}  // namespace dcm
