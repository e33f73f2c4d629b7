#pragma once

#include <initializer_list>
#include <memory>

#include <QMap>
#include <QString>

#include "dicom/Validator.h"

namespace dcm {

// Rule sets by key: a SOP Class UID (full standard conformance of what the
// program reads), the UID followed by "-" (only what loading needs), "min"
// for classes without rules of their own and "dcm+tif" for DICOM+TIFF pairs.
using ValidatorTable = QMap<QString, std::shared_ptr<const Validator>>;
using RuleSetFunction = void (*)(Validator&);

// A new table of the eleven supported classes, full and minimal, then "min"
// and "dcm+tif".
ValidatorTable buildValidatorTable();
// Makes a validator under `key` (followed by "-" when `minimal`), replacing
// one of that key, and applies the rule sets in order.
void registerValidator(ValidatorTable& table, const QString& key, bool minimal,
                       std::initializer_list<RuleSetFunction> ruleSets);
// Empty when the key has no validator.
std::shared_ptr<const Validator> validatorFor(const ValidatorTable& table, const QString& key);

}  // namespace dcm
