#pragma once

#include <optional>

#include <QString>

#include "dicom/DicomProbe.h"
#include "dicom/PrescanDigest.h"
#include "dicom/ValidatorTable.h"

class DcmItem;

namespace dcm {

class AttributeGetter;

// Reduces a DICOM file (or a PACS query result) to a digest: keys that
// decide which files form one series, the fields the browser lists, the
// series' classification and its validation. One prescanner per scan; its
// rule sets never change after construction, so any number of threads may
// call prescan at once (each call makes its own file object and getter).
class Prescanner {
public:
    Prescanner();

    // Never fails: an empty, missing, non-DICOM or unreadable file gives a
    // digest with at most `fileName` set. Large values (pixel data) stay on
    // disk.
    PrescanDigest prescan(const QString& fileName) const;
    // The same; `opened` gets the file's size and time as it was opened
    // (none when it could not be).
    PrescanDigest prescan(const QString& fileName, std::optional<FileTimes>& opened) const;
    // One C-FIND response item; `studyKey` is empty for a study-level result
    // and the parent study's key for a series-level one.
    PrescanDigest digestFromQuery(DcmItem& item, const QString& studyKey) const;

    const ValidatorTable& ruleSets() const { return m_ruleSets; }

private:
    bool readImageInfo(PrescanDigest& digest, const AttributeGetter& getter, DcmItem* item,
                       bool& multiFrame) const;
    void readPatientAndStudy(PrescanDigest& digest, const AttributeGetter& getter) const;
    void readSeries(PrescanDigest& digest, const AttributeGetter& getter) const;
    bool evaluateWith(PrescanDigest& digest, const AttributeGetter& getter, const QString& ruleSetName) const;

    const ValidatorTable m_ruleSets;
};

}  // namespace dcm
