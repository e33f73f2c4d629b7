#pragma once

#include <QString>
#include <QStringList>

#include "dicom/DcmReadImage.h"
#include "dicom/PrescanVerdict.h"
#include "dicom/SeriesRecord.h"
#include "dicom/ValidationResult.h"

namespace dcm {

// The transfer syntaxes a series may have to be loadable, in a fixed order.
const QStringList& supportedTransferSyntaxes();

// The verdict the browser shows for a series of the scanner store: title,
// level, one-line text and an HTML table of the files' validation outcomes.
// Pure functions of their arguments; texts in the translation context
// "dcm::PrescanMessages".
class PrescanMessages {
public:
    static PrescanVerdict seriesVerdict(const SeriesRecord& series, const krv::DcmReadImage::Options& options);
    // The HTML table; `cleanPass` tells whether some outcome passed with no
    // rule broken.
    static QString validationTable(const SeriesRecord& series, bool& cleanPass);
    // (gggg,eeee) "Name" and what is wrong with the attribute.
    static QString failureText(const ValidationResult& result);
    static QString passText(const QString& sopClassUid, const QString& ruleSetName, bool retired, int n);
};

}  // namespace dcm
