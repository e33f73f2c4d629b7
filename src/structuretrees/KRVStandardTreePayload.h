#pragma once

#include <QByteArray>
#include <QList>

// The standard trees' drag payload "application/krv.text.csv": big-endian
// signed 64-bit item identities, one per dragged item, no header and no
// count. An identity means something only to the widget that wrote it, so a
// reader resolves each one among its own live items.
namespace KRVStandardTreePayload {

inline const char* mimeType() { return "application/krv.text.csv"; }

QByteArray encode(const QList<qint64>& identities);
// The whole identities of the bytes in order; a trailing part shorter than
// eight bytes is ignored, duplicates are dropped after their first place.
QList<qint64> decode(const QByteArray& bytes);

}  // namespace KRVStandardTreePayload
