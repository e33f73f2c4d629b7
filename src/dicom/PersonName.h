#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include "dicom/Dcm2Qt.h"

namespace dcm {

// One component group of a DICOM person name.
struct PersonNameGroup {
    QString familyNameComplex;
    QString givenNameComplex;
    QString middleName;
    QString prefix;
    QString suffix;

    // Parts split at "^", decoded with the codec (Latin-1 without one) and
    // trimmed; parts past the fifth are ignored.
    void fromDicom(const QByteArray& bytes, QTextCodec* codec);
    // "^", "=" and backslashes removed from each part, trailing "^" dropped.
    QByteArray toDicom(QTextCodec* codec) const;
    // A lone family text "Doe, John" is split at its commas into the parts.
    void splitCommaForm();
    // False (and the group left empty) when the value is not an object.
    bool fromJson(const QJsonValue& value);
    QJsonValue toJson() const;
    bool isEmpty() const;

    bool operator==(const PersonNameGroup& o) const;
    bool operator!=(const PersonNameGroup& o) const { return !(*this == o); }
};

// A DICOM person name: alphabetic, ideographic and phonetic groups.
class PersonName {
public:
    PersonName() = default;
    PersonName(const QString& givenName, const QString& familyName);

    // The alphabetic group uses the first codec, the other two the second
    // when the list has one.
    static PersonName fromDicom(const QByteArray& bytes, const Dcm2Qt::CodecList& codecs);
    QByteArray toDicom(const Dcm2Qt::CodecList& codecs) const;
    // Compact JSON with all fifteen members; a text that is not a JSON
    // object gives an empty name and a warning on the Qt log.
    static PersonName fromJson(const QString& text);
    QString toJson() const;
    bool isEmpty() const;

    bool operator==(const PersonName& o) const
    {
        return alphabetic == o.alphabetic && ideographic == o.ideographic && phonetic == o.phonetic;
    }
    bool operator!=(const PersonName& o) const { return !(*this == o); }

    // Registers the variant type "dcm::PersonName" once, safe on any thread.
    static int metaTypeId();

    PersonNameGroup alphabetic;
    PersonNameGroup ideographic;
    PersonNameGroup phonetic;
};

// "Given Family" when both are set, else the family name alone.
QString joinNameComponents(const PersonNameGroup& group);

}  // namespace dcm

Q_DECLARE_METATYPE(dcm::PersonName)
