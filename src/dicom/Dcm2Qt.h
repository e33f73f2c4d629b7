#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class DcmElement;
class DcmItem;
class QTextCodec;

// Conversion of DICOM values into Qt values and back: the text codecs of an
// item's Specific Character Set, the TM, DT, DA and AS forms, and the single
// element-to-variant conversion that every typed attribute read goes through.
namespace Dcm2Qt {

// One codec per term of Specific Character Set, in term order; index 0 also
// serves the default repertoire. Lists made by codecsForItem are never empty.
using CodecList = QList<QTextCodec*>;

CodecList codecsForItem(DcmItem* item);
// The Qt codec name of one defined term, empty for any other term.
QByteArray codecNameForCharset(const QByteArray& term);

// The codec at `index` when the list has one there, else the first; Latin-1
// for an empty list.
QString decode(const char* bytes, const CodecList& codecs, int index);
QString decode(const QByteArray& bytes, const CodecList& codecs, int index);
QByteArray encode(const QString& text, const CodecList& codecs, int index);

// DICOM TM ("hhmmss.ffffff", also the old form with colons); invalid when
// the form is not recognised.
QTime parseTime(const QString& text);
// DICOM DT; a UTC offset is dropped, not applied. Invalid when not recognised.
QDateTime parseDateTime(const QString& text);
// DA only in the form "yyyyMMdd".
QDate parseDate(const QString& text);
// The display text of an AS value ("45 years"), empty when malformed.
QString ageText(const QString& text);

// Value `index` of the element as a variant; invalid without element, past
// the value multiplicity, for VRs without a scalar value or when DCMTK
// cannot read it.
QVariant toVariant(DcmElement* element, unsigned long index, const CodecList& codecs);

}  // namespace Dcm2Qt
