#pragma once

#include <QList>
#include <QString>

#include "annotations/AnnotationsData.h"
#include "caselayer/XmlSafeText.h"

class KRV_ResourceManager;
class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

// Annotation files (".ann"): an XML document in UTF-8, root "Annotations",
// one "Annotation" element per record, all values in element text, pictures
// as Base64 of a big-endian int32 1 followed by a PNG file.
//
// Writing replaces the file only once the whole document is written: a
// failure leaves the old file as it was and answers false with a text.
// Characters that XML 1.0 does not allow in text become U+FFFD, so every
// file written reads back. Description language tags that are no plain XML
// names are not written.
//
// Reading accepts a single "Annotation" as the root and stops at the first
// element that is not "Annotation"; a document that does not parse, or that
// holds no annotation, gives an empty list and says why in `error`.
// Pictures are decoded as PNG only and their size is checked before
// decoding or scaling; all pictures of one file share one pixel budget, so
// that the sizes a file states cannot exhaust memory: a picture the budget
// cannot scale stays at its decoded size, one it cannot hold is left out,
// and `error` then says so beside the records read. Numbers that are no
// finite value read as 0, opacity is kept within 0 to 1 and text sizes
// within 0 to 500. Picture resources are added to the manager only when
// the whole file parsed; a null manager drops the pictures. No external
// entity is ever fetched.
bool writeAnnotationFile(const QList<AnnotationsData>& records, const QString& path, KRV_ResourceManager* manager,
                         QString* error = nullptr);
QList<AnnotationsData> readAnnotationFile(const QString& path, KRV_ResourceManager* manager,
                                          QString* error = nullptr);

// The same on an open device; the writer answers false when the device
// refused a write.
bool writeAnnotations(QIODevice& device, const QList<AnnotationsData>& records, KRV_ResourceManager* manager);
QList<AnnotationsData> readAnnotations(QIODevice& device, KRV_ResourceManager* manager, QString* error = nullptr);

// One "Annotation" element.
void writeAnnotation(QXmlStreamWriter& xml, const AnnotationsData& data, KRV_ResourceManager* manager);

// The point text of `count` doubles: fixed, six decimals, ";" between.
QString joinDoubles(const double* values, int count);
// Splits at ";" and reads up to `count` integers (0 for a part that is no
// number); returns how many parts there were, at most `count`.
int readIntegers(const QString& text, int* values, int count);
