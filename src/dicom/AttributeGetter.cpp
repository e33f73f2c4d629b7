/*
 * Reads typed values out of a DICOM item and reports how each read went. findElement locates the
 * element and fills the status flags and messages, then convert turns one value into the requested
 * type through a QVariant. The caller passes the DICOM attribute type (1, 2 or 3), which decides
 * how strictly isOk judges a missing element or value. Lookups search the item directly, or a
 * sorted index if the getter was made by indexed. Elements remain the property of the item, so the
 * item must outlive the getter.
 */
#include "dicom/AttributeGetter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dctag.h>
#include <dcmtk/dcmdata/dcerror.h>

namespace dcm {

namespace {

// These are free functions without a tr of their own, so the translation context is given as text.
// Changing it would detach the messages from their translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("dcm::AttributeGetter", text);
}

QString tagName(const DcmTagKey& key)
{
    return QString::fromLatin1(DcmTag(key).getTagName());
}

// Gives convert the meta-type id to aim for and a type name for its messages. The general template
// has no body, so requesting a type without a specialization fails to compile.
template <typename T>
struct Target;
template <>
struct Target<unsigned short> {
    static constexpr const char* name = "unsigned short";
    static int type() { return QMetaType::UShort; }
};
template <>
struct Target<int> {
    static constexpr const char* name = "int";
    static int type() { return QMetaType::Int; }
};
template <>
struct Target<float> {
    static constexpr const char* name = "float";
    static int type() { return QMetaType::Float; }
};
template <>
struct Target<double> {
    static constexpr const char* name = "double";
    static int type() { return QMetaType::Double; }
};
template <>
struct Target<PersonName> {
    static constexpr const char* name = "PersonName";
    static int type() { return PersonName::metaTypeId(); }
};
template <>
struct Target<QDate> {
    static constexpr const char* name = "QDate";
    static int type() { return QMetaType::QDate; }
};
template <>
struct Target<QString> {
    static constexpr const char* name = "QString";
    static int type() { return QMetaType::QString; }
};
template <>
struct Target<QTime> {
    static constexpr const char* name = "QTime";
    static int type() { return QMetaType::QTime; }
};

}  // namespace

// An absent element is acceptable for type 3 but not for types 1 and 2, and type 1 also needs a
// value. A type outside 1 to 3 is never ok.
bool AttributeStatus::isOk() const
{
    switch (attributeType) {
    case 1: return !failed && found && hasValue;
    case 2: return !failed && found;
    case 3: return !failed;
    default: return false;
    }
}

// Sorted by tag; a tag present twice (a damaged item) keeps its first
// element, as the item's own search finds.
struct AttributeGetter::ElementIndex {
    // Plain pointers into the item, taken when the index is built. Removing an element from the
    // item afterwards leaves its entry dangling, and an added one is not found.
    std::vector<std::pair<DcmTagKey, DcmElement*>> entries;
};

AttributeGetter::AttributeGetter(DcmItem* item) : m_item(item), m_codecs(Dcm2Qt::codecsForItem(item)) {}

// Walks the item once and sorts the elements by tag, so that later lookups are binary searches.
// This pays off when many attributes are read from one item. A null item gives a getter without an
// index, whose reads report the missing data set.
AttributeGetter AttributeGetter::indexed(DcmItem* item)
{
    AttributeGetter getter(item);
    if (!item)
        return getter;
    auto index = std::make_shared<ElementIndex>();
    index->entries.reserve(item->card());
    // An item holds elements only (DcmItem::insert takes nothing else).
    for (DcmObject* o = item->nextInContainer(nullptr); o; o = item->nextInContainer(o))
        index->entries.emplace_back(o->getTag(), static_cast<DcmElement*>(o));
    // The sort must be stable: lower_bound returns the first of several equal tags, and only a
    // stable sort keeps that the one that came first in the item.
    std::stable_sort(index->entries.begin(), index->entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    getter.m_index = std::move(index);
    return getter;
}

// Gives null for an absent tag, with no message; findElement adds the reporting.
DcmElement* AttributeGetter::element(const DcmTagKey& tag) const
{
    if (!m_item)
        return nullptr;
    if (m_index) {
        const auto& e = m_index->entries;
        const auto it = std::lower_bound(e.begin(), e.end(), tag,
                                         [](const auto& entry, const DcmTagKey& key) { return entry.first < key; });
        // lower_bound stops at the first tag not less than the one sought, which may be a larger
        // tag or the end, so equality has to be tested.
        return it != e.end() && it->first == tag ? it->second : nullptr;
    }
    DcmElement* found = nullptr;
    // The two false arguments keep the search out of nested sequences and return the item's own
    // element instead of a copy, so the caller must not delete it.
    return m_item->findAndGetElement(tag, found, OFFalse, OFFalse).good() ? found : nullptr;
}

// Returns an element only if there is a value to read at the index. An absent element does not set
// failed; isOk works that out from found and the attribute type. A missing item does set failed,
// so even an optional attribute is then not ok.
DcmElement* AttributeGetter::findElement(AttributeStatus& result, const DcmTagKey& tag, unsigned long index) const
{
    if (!m_item) {
        result.messages << tr("No DICOM data set to read the attribute from.");
        result.failed = true;
        return nullptr;
    }
    DcmElement* element = nullptr;
    OFCondition status = EC_Normal;
    if (m_index) {
        // The index gives no condition of its own, so the not-found code is set by hand to give
        // the message below its DCMTK text.
        element = this->element(tag);
        if (!element)
            status = EC_TagNotFound;
    } else {
        status = m_item->findAndGetElement(tag, element, OFFalse, OFFalse);
    }
    if (status.bad() || !element) {
        // Optional (type 3) attributes may be absent, so only types 1 and 2 leave a message.
        if (result.attributeType < 3) {
            result.messages << tr("  FAILED to access attribute '%1'").arg(tagName(tag));
            result.messages << tr("  -- DCMTK message: ") + QString::fromLatin1(status.text());
        }
        return nullptr;
    }
    // Indices count from 0: with two values, 1 is the last valid index and 2 ends here.
    if (index >= element->getVM()) {
        result.messages << tr("  FAILED to get value for attribute '%1' at [ %2 ]: index out of bounds")
                               .arg(tagName(tag))
                               .arg(index);
        return nullptr;
    }
    result.found = true;
    if (element->getLength() == 0) {
        if (result.attributeType <= 1)
            result.messages << tr("  FAILED: mandatory (type 1) DICOM attribute '%1' has no value").arg(tagName(tag));
        return nullptr;
    }
    return element;
}

// If the element yields no variant, or one whose type cannot become T, the result gets the default
// value, a message and failed, which makes isOk false for every attribute type.
template <typename T>
void AttributeGetter::convert(AttributeResult<T>& result, DcmElement* element, const DcmTagKey& tag,
                              unsigned long index, const T& defaultValue) const
{
    QVariant v = Dcm2Qt::toVariant(element, index, m_codecs);
    if (!v.isValid()) {
        result.messages << tr("  FAILED to get value from attribute '%1' at index %2").arg(tagName(tag)).arg(index);
        result.failed = true;
        result.value = defaultValue;
        return;
    }
    const int target = Target<T>::type();
    if (v.canConvert(target)) {
        result.hasValue = true;
        if (v.userType() == target)
            result.value = v.value<T>();
        else
            result.value = v.convert(target) ? v.value<T>() : T();
        return;
    }
    const char* typeName = v.typeName();
    result.messages << tr("  FAILED to convert the value of attribute '%1' from type '%2' to requested target type '%3'")
                           .arg(tagName(tag), QString::fromLatin1(typeName ? typeName : "<null>"),
                                QString::fromLatin1(Target<T>::name));
    result.failed = true;
    result.value = defaultValue;
}

// The default is set before the search, so an absent element returns it too. Check hasValue to
// tell it from a value that was read.
template <typename T>
AttributeResult<T> AttributeGetter::getValue(int attributeType, const DcmTagKey& tag, const T& defaultValue,
                                             unsigned long index) const
{
    AttributeResult<T> result;
    result.attributeType = attributeType;
    result.value = defaultValue;
    if (DcmElement* element = findElement(result, tag, index))
        convert(result, element, tag, index, defaultValue);
    return result;
}

// The template body lives in this source file, so other files can link only against the types
// instantiated here. A new type needs a Target specialization and a line in this list.
template AttributeResult<unsigned short> AttributeGetter::getValue(int, const DcmTagKey&, const unsigned short&,
                                                                   unsigned long) const;
template AttributeResult<int> AttributeGetter::getValue(int, const DcmTagKey&, const int&, unsigned long) const;
template AttributeResult<float> AttributeGetter::getValue(int, const DcmTagKey&, const float&, unsigned long) const;
template AttributeResult<double> AttributeGetter::getValue(int, const DcmTagKey&, const double&, unsigned long) const;
template AttributeResult<PersonName> AttributeGetter::getValue(int, const DcmTagKey&, const PersonName&,
                                                               unsigned long) const;
template AttributeResult<QDate> AttributeGetter::getValue(int, const DcmTagKey&, const QDate&, unsigned long) const;
template AttributeResult<QString> AttributeGetter::getValue(int, const DcmTagKey&, const QString&,
                                                            unsigned long) const;
template AttributeResult<QTime> AttributeGetter::getValue(int, const DcmTagKey&, const QTime&, unsigned long) const;

// Reads all values of the element, and a failing one does not end the loop. With three values of
// which the second cannot be read, the list holds the first, defaultText and the third, so
// positions still match, and failed is set. An absent element gives an empty list, not the
// default.
AttributeResult<QStringList> AttributeGetter::getValues(int attributeType, const DcmTagKey& tag,
                                                        const QString& defaultText) const
{
    AttributeResult<QStringList> result;
    result.attributeType = attributeType;
    DcmElement* element = findElement(result, tag, 0);
    if (!element)
        return result;
    result.hasValue = true;
    for (unsigned long i = 0; i < element->getVM(); ++i) {
        AttributeResult<QString> one;
        one.attributeType = attributeType;
        convert(one, element, tag, i, defaultText);
        result.messages << one.messages;
        result.failed = result.failed || one.failed;
        result.value << one.value;
    }
    return result;
}

// Returns the whole value as one string, with several values still joined by the DICOM backslash,
// where getValues would split them.
AttributeResult<QString> AttributeGetter::getStringArray(int attributeType, const DcmTagKey& tag) const
{
    AttributeResult<QString> result;
    result.attributeType = attributeType;
    DcmElement* element = findElement(result, tag, 0);
    if (!element)
        return result;
    OFString all;
    if (element->getOFStringArray(all, OFTrue).bad()) {
        result.messages << tr("Failed to get string array for attribute '%1'").arg(tagName(tag));
        result.failed = true;
        return result;
    }
    result.hasValue = true;
    const QByteArray bytes(all.c_str(), static_cast<int>(all.size()));
    // These text types can contain characters from the item's character set and need its codecs.
    // Types such as DA or UI hold plain ASCII, which Latin-1 reads unchanged.
    switch (element->ident()) {
    case EVR_LO:
    case EVR_LT:
    case EVR_PN:
    case EVR_SH:
    case EVR_ST:
    case EVR_UT: result.value = Dcm2Qt::decode(bytes, m_codecs, 0); break;
    default: result.value = QString::fromLatin1(bytes); break;
    }
    return result;
}

// Uses the same lookup and messages as getValue but converts nothing, so a value that could not be
// converted still counts as present.
AttributeResult<void> AttributeGetter::exists(int attributeType, const DcmTagKey& tag, unsigned long index) const
{
    AttributeResult<void> result;
    result.attributeType = attributeType;
    result.hasValue = findElement(result, tag, index) != nullptr;
    return result;
}

}  // namespace dcm
