#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The tree item drag payload "application/vnd.text.list": QStrings written
// by QDataStream (big-endian, stream version 5.11): the tag
// "[TreeWidgetItem]", the writer's process id, its category name, then per
// dragged index its row, column and internal id and ";". No count; records
// run to the end. Internal ids mean something only in the writing process
// while its items live, so readers resolve them among their live items.
namespace TreeDragPayload {

inline const char* mimeType() { return "application/vnd.text.list"; }
inline const char* tag() { return "[TreeWidgetItem]"; }

struct Record {
    int row = 0;
    int column = 0;
    quint64 id = 0;
};

QByteArray encode(qint64 processId, const QString& categoryName, const QList<Record>& records);

// The strings of a payload; false for a stream that is cut short, holds a
// null string, an odd byte count or a length beyond the data.
bool readStrings(const QByteArray& bytes, QStringList* strings);
// Whether the first three strings are the tag, the process id and the
// category name.
bool hasHeader(const QByteArray& bytes, qint64 processId, const QString& categoryName);
// The pieces after the header: the remaining strings joined with ":" and
// split at ";" (empty pieces dropped). False on a bad header or stream.
bool readPieces(const QByteArray& bytes, qint64 processId, const QString& categoryName, QStringList* pieces);
// Row, column and id of one piece; false for fewer than three fields or a
// field that is no decimal number of its kind.
bool parseRecord(const QString& piece, Record* record);

}  // namespace TreeDragPayload
