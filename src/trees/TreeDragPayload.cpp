/*
 * Writes a tree drag as a flat run of strings and reads it back, checking each length before
 * memory is set aside for it. Reading goes in steps: readStrings splits the bytes, headerMatches
 * compares the first three strings with what the reader expects, readPieces cuts the rest into one
 * text per record, and parseRecord turns such a text into numbers. Nothing is kept between calls.
 */
#include "trees/TreeDragPayload.h"

#include <QDataStream>

namespace TreeDragPayload {

namespace {
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_5_11;
}

QByteArray encode(qint64 processId, const QString& categoryName, const QList<Record>& records)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << QString::fromLatin1(tag()) << QString::number(processId) << categoryName;
    for (const Record& r : records)
        out << QString::number(r.row) << QString::number(r.column) << QString::number(r.id) << QStringLiteral(";");
    return bytes;
}

// Strings read before a bad one stay appended when this returns false, so the list means nothing
// then. With a null list the stream is just checked.
bool readStrings(const QByteArray& bytes, QStringList* strings)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in.setByteOrder(QDataStream::BigEndian);
    while (!in.atEnd()) {
        quint32 length = 0;
        in >> length;
        if (in.status() != QDataStream::Ok)
            return false;
        // Checked before anything is allocated: a length prefix cannot be
        // trusted to fit the data.
        const qint64 left = bytes.size() - in.device()->pos();
        // The length counts bytes, two for each UTF-16 unit; 0xFFFFFFFF is how QDataStream marks a
        // null string.
        if (length == 0xFFFFFFFFu || (length & 1u) || static_cast<qint64>(length) > left)
            return false;
        QString text(static_cast<int>(length / 2), Qt::Uninitialized);
        const char* data = bytes.constData() + in.device()->pos();
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(static_cast<ushort>((static_cast<uchar>(data[2 * i]) << 8) | static_cast<uchar>(data[2 * i + 1])));
        in.skipRawData(static_cast<int>(length));
        if (strings)
            strings->append(text);
    }
    return true;
}

namespace {
bool headerMatches(const QStringList& strings, qint64 processId, const QString& categoryName)
{
    return strings.size() >= 3 && strings.at(0) == QLatin1String(tag()) &&
           strings.at(1) == QString::number(processId) && strings.at(2) == categoryName;
}
}  // namespace

bool hasHeader(const QByteArray& bytes, qint64 processId, const QString& categoryName)
{
    QStringList strings;
    return readStrings(bytes, &strings) && headerMatches(strings, processId, categoryName);
}

bool readPieces(const QByteArray& bytes, qint64 processId, const QString& categoryName, QStringList* pieces)
{
    QStringList strings;
    if (!readStrings(bytes, &strings) || !headerMatches(strings, processId, categoryName))
        return false;
    // Records 2,0,94 and 3,0,95 join to "2:0:94:;:3:0:95:;" and split into "2:0:94:" and
    // ":3:0:95:"; parseRecord drops the empty fields that the outer colons leave.
    const QStringList rest = strings.mid(3);
    *pieces = rest.join(QLatin1Char(':')).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return true;
}

// Fields past the third are ignored, and the output is left untouched on failure.
bool parseRecord(const QString& piece, Record* record)
{
    const QStringList fields = piece.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return false;
    bool okRow = false;
    bool okColumn = false;
    bool okId = false;
    Record r;
    r.row = fields.at(0).toInt(&okRow, 10);
    r.column = fields.at(1).toInt(&okColumn, 10);
    r.id = fields.at(2).toULongLong(&okId, 10);
    if (!okRow || !okColumn || !okId)
        return false;
    if (record)
        *record = r;
    return true;
}

}  // namespace TreeDragPayload
