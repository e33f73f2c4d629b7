#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Lists and names the DICOM reading, scanning and storage code share.
namespace dcm {

// Transfer syntaxes whose pixel data the program can load, in the order the
// prescan compares them.
const QList<QByteArray>& loadableTransferSyntaxes();
bool isLoadableTransferSyntax(const QByteArray& uid);
// The name the prescan gives an unsupported transfer syntax in
// "Cannot be loaded: unsupported image format %1".
QString unsupportedTransferSyntaxName(const QByteArray& uid);

// Recorded for a missing Modality or Photometric Interpretation.
extern const QString UnknownValue;
// Keys of the validator table besides the SOP class UIDs.
extern const QString MinimalValidationKey;
extern const QString DicomTiffValidationKey;

// What the file probe compares the first 128 bytes of a file with.
const QByteArray& emptyDicomPreamble();

// Leaves of the storage server's temporary folders (passive mode, and others).
extern const QString StoragePassiveTempFolder;
extern const QString StorageTempFolder;

}  // namespace dcm
