/*
 * Turns item identities into bytes and back through QDataStream, with both directions pinned to
 * the same stream version.
 */
#include "structuretrees/KRVStandardTreePayload.h"

#include <QDataStream>
#include <QSet>

namespace KRVStandardTreePayload {

QByteArray encode(const QList<qint64>& identities)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_11);
    for (qint64 id : identities)
        out << id;
    return bytes;
}

QList<qint64> decode(const QByteArray& bytes)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_11);
    // Integer division drops a partial tail: 20 bytes hold two whole identities, and the last 4
    // bytes stay unread.
    for (int whole = bytes.size() / 8; whole > 0; --whole) {
        qint64 id = 0;
        in >> id;
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

}  // namespace KRVStandardTreePayload
