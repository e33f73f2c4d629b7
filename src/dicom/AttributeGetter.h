#pragma once

#include <memory>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "dicom/Dcm2Qt.h"
#include "dicom/PersonName.h"

class DcmElement;
class DcmItem;
class DcmTagKey;

namespace dcm {

// Status of one attribute read: the flags, the DICOM attribute type asked
// for (1 required with value, 2 required, 3 optional) and the failure texts.
struct AttributeStatus {
    bool failed = false;
    bool found = false;
    bool hasValue = false;
    int attributeType = 0;
    QStringList messages;

    // Whether the read satisfies its attribute type.
    bool isOk() const;
};

// A read with its value; the presence check uses AttributeResult<void>.
template <typename T = void>
struct AttributeResult : AttributeStatus {
    T value{};
};
template <>
struct AttributeResult<void> : AttributeStatus {};

// Typed reads of the attributes of one item (data set or sequence item) with
// DICOM Type 1/2/3 semantics. Never throws and logs nothing: each failure
// becomes text in the result, which the caller may copy into its report.
// A small value, valid while the item lives.
class AttributeGetter {
public:
    explicit AttributeGetter(DcmItem* item);
    // The same reads through a table of the item's top-level elements made
    // once: a search of the item's list costs a walk per read, which over
    // the fifty reads of a prescan cost more than parsing the file. The
    // item must not gain or lose elements while this getter and its copies
    // are used.
    static AttributeGetter indexed(DcmItem* item);

    // Instances for unsigned short, int, float, double, PersonName, QDate,
    // QString and QTime.
    template <typename T>
    AttributeResult<T> getValue(int attributeType, const DcmTagKey& tag, const T& defaultValue,
                                unsigned long index = 0) const;
    // Every value as text.
    AttributeResult<QStringList> getValues(int attributeType, const DcmTagKey& tag,
                                           const QString& defaultText = QString()) const;
    // The whole stored value (values joined by backslashes) as one text.
    AttributeResult<QString> getStringArray(int attributeType, const DcmTagKey& tag) const;
    // hasValue tells whether the attribute has a non-empty value at the index.
    AttributeResult<void> exists(int attributeType, const DcmTagKey& tag, unsigned long index = 0) const;

    DcmItem* item() const { return m_item; }
    // The item's top-level element of that tag, or null (no messages).
    DcmElement* element(const DcmTagKey& tag) const;
    const Dcm2Qt::CodecList& codecs() const { return m_codecs; }

private:
    struct ElementIndex;

    DcmElement* findElement(AttributeStatus& result, const DcmTagKey& tag, unsigned long index) const;
    template <typename T>
    void convert(AttributeResult<T>& result, DcmElement* element, const DcmTagKey& tag, unsigned long index,
                 const T& defaultValue) const;

    DcmItem* m_item;
    Dcm2Qt::CodecList m_codecs;
    std::shared_ptr<const ElementIndex> m_index;
};

}  // namespace dcm
