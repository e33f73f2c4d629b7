#include "dicom/ValidationResult.h"

#include <QRegularExpression>
#include <QStringList>

namespace dcm {

QString ValidationResult::toString(const QString& key) const
{
    return QStringList{key, tagToString(rule.tag), validationTypeName(rule.type), validationStatusName(status),
                       rule.value}
        .join(QLatin1Char(':'));
}

ValidationResult ValidationResult::fromString(const QString& text, QString& key)
{
    const QStringList fields = text.split(QLatin1Char(':'));
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    ValidationResult result;
    key = field(0);
    const QString tag = field(1);
    // "(????,????)" is the unset tag, the default.
    if (tag != tagToString(DcmTagKey(0xFFFF, 0xFFFF))) {
        static const QRegularExpression pattern(QStringLiteral("\\(([0-9A-Fa-f]{4}),([0-9A-Fa-f]{4})\\)"));
        const QRegularExpressionMatch match = pattern.match(tag);
        if (match.hasMatch())
            result.rule.tag = DcmTagKey(static_cast<Uint16>(match.captured(1).toUInt(nullptr, 16)),
                                        static_cast<Uint16>(match.captured(2).toUInt(nullptr, 16)));
    }
    const QString type = field(2);
    for (int t = 0; t <= 5; ++t) {
        if (type == validationTypeName(static_cast<ValidationType>(t))) {
            result.rule.type = static_cast<ValidationType>(t);
            break;
        }
    }
    const QString status = field(3);
    for (int s = 0; s <= 4; ++s) {
        if (status == validationStatusName(static_cast<ValidationStatus>(s))) {
            result.status = static_cast<ValidationStatus>(s);
            break;
        }
    }
    result.rule.value = field(4);
    return result;
}

bool ValidationResult::isCleanPass() const
{
    return status == ValidationStatus::Passed && rule.tag == DcmTagKey(0xFFFF, 0xFFFF) &&
           rule.type == ValidationType::Ignore;
}

}  // namespace dcm
