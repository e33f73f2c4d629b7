#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/ofstring.h>

#include <QtGlobal>

namespace krv {

// One C-STORE's data set as it came over the wire, in a file.
struct ReceivedDataSet {
    // Length of the meta header the file starts with.
    qint64 metaBytes = 0;
    // Bytes of the data set received, also those not kept.
    qint64 dataSetBytes = 0;
    // More than the limit came: the file holds only the first part.
    bool overLimit = false;
    // The file could not be written in full (a full or vanished folder).
    bool writeFailed = false;
};

// Receives the data set of `request` into a new file at `path`: a meta
// header made from the request, then the data set's bytes as they arrive,
// never parsed and never held in memory. Past `limit` bytes (0: none) the
// rest is read and dropped, so that the sender still gets its answer; the
// file then never grows beyond the limit. The condition is DCMTK's for the
// reception; `result` says what the file holds. The caller removes the file.
OFCondition receiveDataSetIntoFile(T_ASC_Association* assoc, T_ASC_PresentationContextID presId,
                                   const T_DIMSE_C_StoreRQ& request, const OFString& path, qint64 limit,
                                   T_DIMSE_BlockingMode blocking, int timeout, ReceivedDataSet& result);

enum class DataSetBytes {
    Fit,
    // Deflated, it inflates to more than the limit.
    TooLarge,
    // A value length runs past the end, or sequences nest too deep, for
    // DCMTK to be given it.
    Malformed,
    Unreadable
};

// Checks the bytes of a received file before DCMTK parses it: a deflated
// data set is inflated (and dropped) up to `limit` bytes (0: none), and the
// element headers are walked for lengths that do not fit.
DataSetBytes checkReceivedDataSet(const OFString& path, const ReceivedDataSet& received, bool deflated, qint64 limit);

}  // namespace krv
