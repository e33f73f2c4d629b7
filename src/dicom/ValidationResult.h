#pragma once

#include <QString>

#include "dicom/ValidationRule.h"

namespace dcm {

// The outcome of a validation: the first rule broken (or the default rule)
// with its status. Travels in digests and caches as a colon-separated text
// of key, tag, type, status and rule value; the message stays out of it.
struct ValidationResult {
    ValidationRule rule;
    ValidationStatus status = ValidationStatus::Unknown;
    QString message;

    QString toString(const QString& key) const;
    // Unrecognised fields read as the defaults: tag (FFFF,FFFF), type
    // Ignore, status Unknown. The first field is handed back in `key`.
    static ValidationResult fromString(const QString& text, QString& key);

    // Passed on the default rule: nothing was broken.
    bool isCleanPass() const;
};

}  // namespace dcm
