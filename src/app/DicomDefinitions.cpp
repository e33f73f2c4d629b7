/*
 * Supplies shared DICOM constants and answers whether a transfer syntax can be loaded, or what to
 * call it when it cannot. The lists are built on first use inside their functions.
 */
#include "app/DicomDefinitions.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace dcm {

const QString UnknownValue = QStringLiteral("UNKNOWN");
const QString MinimalValidationKey = QStringLiteral("min");
const QString DicomTiffValidationKey = QStringLiteral("dcm+tif");
// Both names begin with a slash, so they can be appended directly to a folder path.
const QString StoragePassiveTempFolder = QStringLiteral("/krvScpPassiveTmp");
const QString StorageTempFolder = QStringLiteral("/krvScpTmp");

const QList<QByteArray>& loadableTransferSyntaxes()
{
    static const QList<QByteArray> uids{
        "1.2.840.10008.1.2",      "1.2.840.10008.1.2.1",    "1.2.840.10008.1.2.2",    "1.2.840.10008.1.2.1.99",
        "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51", "1.2.840.10008.1.2.4.52", "1.2.840.10008.1.2.4.53",
        "1.2.840.10008.1.2.4.54", "1.2.840.10008.1.2.4.55", "1.2.840.10008.1.2.4.56", "1.2.840.10008.1.2.4.57",
        "1.2.840.10008.1.2.4.58", "1.2.840.10008.1.2.4.59", "1.2.840.10008.1.2.4.60", "1.2.840.10008.1.2.4.61",
        "1.2.840.10008.1.2.4.62", "1.2.840.10008.1.2.4.63", "1.2.840.10008.1.2.4.64", "1.2.840.10008.1.2.4.65",
        "1.2.840.10008.1.2.4.66", "1.2.840.10008.1.2.4.70", "1.2.840.10008.1.2.4.80", "1.2.840.10008.1.2.4.81",
        "1.2.840.10008.1.2.5",    "1.2.840.10008.1.2.4.90", "1.2.840.10008.1.2.4.91", "1.2.840.10008.1.2.4.92",
        "1.2.840.10008.1.2.4.93",
    };
    return uids;
}

bool isLoadableTransferSyntax(const QByteArray& uid)
{
    // Compares whole byte strings, so a UID that still carries its trailing padding byte is not
    // found.
    return loadableTransferSyntaxes().contains(uid);
}

QString unsupportedTransferSyntaxName(const QByteArray& uid)
{
    // These two names are fixed here and do not depend on the library's UID dictionary.
    if (uid == "1.2.840.10008.1.2.4.102")
        return QStringLiteral("MPEG-4_AVC/H.264_High_Profile_/_Level_4.1");
    if (uid == "1.2.840.10008.1.2.4.103")
        return QStringLiteral("MPEG-4_AVC/H.264_BD-compatible_High_Profile_/_Level_4.1");
    if (uid.isEmpty())
        return QStringLiteral("unspecified");
    // The library returns the second argument for a UID it does not know, so the result is
    // "unknown" there and "unspecified" only for an empty UID.
    return QString::fromLatin1(dcmFindNameOfUID(uid.constData(), "unknown"));
}

const QByteArray& emptyDicomPreamble()
{
    // A DICOM file starts with a 128-byte preamble before its "DICM" mark.
    static const QByteArray preamble(128, '\0');
    return preamble;
}

}  // namespace dcm
