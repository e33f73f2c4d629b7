#pragma once

// Items and values found by their sequences, for the tests of the
// anonymisation (whose items are new objects after a run).

#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace vorl::test::dicom {

// The first item of each sequence in turn; null when one is missing.
inline DcmItem* firstItemAt(DcmItem& top, const std::vector<DcmTagKey>& path)
{
    DcmItem* item = &top;
    for (const DcmTagKey& tag : path) {
        DcmItem* next = nullptr;
        if (item->findAndGetSequenceItem(tag, next, 0).bad())
            return nullptr;
        item = next;
    }
    return item;
}

// Every value of the attribute as DCMTK writes it; empty when absent.
inline std::string valueText(DcmItem& item, const DcmTagKey& tag)
{
    OFString value;
    item.findAndGetOFStringArray(tag, value, OFFalse);
    return value.c_str();
}

}  // namespace vorl::test::dicom
