/*
 * Evaluates a single attribute rule against the item behind a getter and supplies the texts that
 * results are stored and reported with. The outcome carries a copy of the rule, so a failure can
 * be traced to its tag without the validator. The type and status names are also what
 * ValidationResult::fromString compares against, so both directions depend on them staying the
 * same.
 */
#include "dicom/ValidationRule.h"

#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>

#include "dicom/AttributeGetter.h"
#include "dicom/ValidationResult.h"

namespace dcm {

namespace {

// As DcmItem::tagExistsWithValue decides it.
bool hasValue(DcmElement* element)
{
    // An element that is present but has length 0 counts as having no value, which is what
    // separates Type 1 from Type 2.
    return element && element->getLength() > 0;
}

}  // namespace

QString validationTypeName(ValidationType type)
{
    // A changed text makes older stored results read back as Ignore. A new type also needs the
    // loop bound in fromString raised, and no name may hold a colon, the separator of the stored
    // form.
    switch (type) {
    case ValidationType::Ignore: return QStringLiteral("Ignore");
    case ValidationType::DicomType1: return QStringLiteral("DicomType1");
    case ValidationType::DicomType2: return QStringLiteral("DicomType2");
    case ValidationType::FixedValue: return QStringLiteral("FixedValue");
    case ValidationType::RegexMatch: return QStringLiteral("RegexMatch");
    case ValidationType::Forbidden: return QStringLiteral("Forbidden");
    }
    return QString();
}

QString validationStatusName(ValidationStatus status)
{
    switch (status) {
    case ValidationStatus::Unknown: return QStringLiteral("Unknown");
    case ValidationStatus::NotRetrieved: return QStringLiteral("Not Retrieved");
    case ValidationStatus::Passed: return QStringLiteral("Passed");
    case ValidationStatus::Failed: return QStringLiteral("Failed");
    case ValidationStatus::Error: return QStringLiteral("Error");
    }
    return QString();
}

// The question marks are escaped because a plain pair followed by a closing bracket is a trigraph.
QString tagToString(const DcmTagKey& tag)
{
    // As DcmTagKey::toString writes it, without its formatted print: every
    // prescanned file's evaluation text has one.
    if (tag.getGroup() == 0xffff && tag.getElement() == 0xffff)
        return QStringLiteral("(\?\?\?\?,\?\?\?\?)");
    static const char digits[] = "0123456789abcdef";
    QChar out[11];
    out[0] = QLatin1Char('(');
    out[5] = QLatin1Char(',');
    out[10] = QLatin1Char(')');
    for (int i = 0; i < 4; ++i) {
        // Takes the highest hex digit first: for group 0x0028 the shifts 12, 8, 4 and 0 give 0, 0,
        // 2 and 8.
        out[1 + i] = QLatin1Char(digits[(tag.getGroup() >> (12 - 4 * i)) & 0xf]);
        out[6 + i] = QLatin1Char(digits[(tag.getElement() >> (12 - 4 * i)) & 0xf]);
    }
    return QString(out, 11);
}

ValidationResult ValidationRule::apply(const AttributeGetter& getter) const
{
    ValidationResult result;
    result.rule = *this;
    DcmItem* item = getter.item();
    const auto passedIf = [&result](bool ok) {
        result.status = ok ? ValidationStatus::Passed : ValidationStatus::Failed;
    };
    switch (type) {
    case ValidationType::Ignore: result.status = ValidationStatus::Passed; break;
    // An item-less getter is a caller's mistake; it reads as a failed rule.
    case ValidationType::DicomType1: passedIf(item && hasValue(getter.element(tag))); break;
    // An empty element passes here; only a missing one fails.
    case ValidationType::DicomType2: passedIf(item && getter.element(tag)); break;
    case ValidationType::FixedValue: {
        const AttributeResult<QString> read = getter.getStringArray(1, tag);
        // The comparison is exact, including case, and a failed read never passes, even when the
        // expected value is empty.
        passedIf(read.isOk() && read.value == value);
        if (result.status != ValidationStatus::Passed)
            result.message = read.messages.join(QLatin1Char('\n'));
        break;
    }
    case ValidationType::RegexMatch:
        result.status = ValidationStatus::Error;
        result.message = QStringLiteral("Validation type 'RegexMatch' is not implemented");
        break;
    // A present but empty element still breaks the rule. With no item nothing is present, so the
    // rule passes.
    case ValidationType::Forbidden: passedIf(!(item && getter.element(tag))); break;
    // Reached by numbers outside the enum, which a cast from int can produce.
    default:
        result.status = ValidationStatus::Error;
        result.message = QStringLiteral("FIXME: Unsupported validation type");
        break;
    }
    return result;
}

}  // namespace dcm
