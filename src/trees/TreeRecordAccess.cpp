/*
 * Reads and writes the texts, colours and list entries of case-record nodes for the trees,
 * converting between Qt strings and the UTF-8 std::string of the record. Reads look up the child
 * attribute by its key and use a plain string attribute in place, falling back to toString() for
 * other types. A null node is accepted by the lookups and gives an empty result. The key helpers
 * work on the entries containers that groupEntries and structureEntries return, and freeKey relies
 * on holdsKey to find an unused name.
 */
#include "trees/TreeRecordAccess.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"

#include <charconv>
#include <typeinfo>

namespace treerecord {

// ASCII characters are narrowed one by one into a string of the final size. The first character at
// or above 0x80 drops that work and converts the whole text through Qt, since from there on one
// character may need several bytes.
std::string toUtf8String(const QString& text)
{
    const int size = text.size();
    const QChar* characters = text.constData();
    std::string out(static_cast<std::size_t>(size), '\0');
    for (int i = 0; i < size; ++i) {
        const ushort c = characters[i].unicode();
        if (c >= 0x80)
            return text.toStdString();
        out[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return out;
}

QString colourText(kernel::InformationTreeNode* structure, bool fourComponents)
{
    kernel::ITVec4iAttribute* c = structure ? kernel::getColor(structure) : nullptr;
    if (!c)
        return QString();
    // Written for every row on every refresh: digits straight into one block.
    const auto& v = c->getValue();
    const int components = fourComponents ? 4 : 3;
    // Room for four components of a 32-bit int: "-2147483648" takes 11 characters and a comma
    // makes 12. The text is not null-terminated, so its length has to come from end.
    char text[4 * 12];
    char* end = text;
    for (int i = 0; i < components; ++i) {
        if (i > 0)
            *end++ = ',';
        end = std::to_chars(end, text + sizeof text, v[static_cast<std::size_t>(i)]).ptr;
    }
    return QString::fromLatin1(text, static_cast<int>(end - text));
}

bool isAscii(const QString& text)
{
    const QChar* characters = text.constData();
    for (int i = 0, size = text.size(); i < size; ++i) {
        if (characters[i].unicode() >= 0x80)
            return false;
    }
    return true;
}

bool holdsText(kernel::InformationTreeNode* node, const char* key, const std::string& text)
{
    kernel::InformationTreeAttribute* child = node ? node->findByPath(key) : nullptr;
    if (!child)
        return false;
    // The exact type is compared, not the base class, so a type derived from ITStringAttribute
    // still goes through its own toString().
    if (typeid(*child) == typeid(kernel::ITStringAttribute))
        return static_cast<const kernel::ITStringAttribute*>(child)->getValue() == text;
    return child->toString() == text;
}

namespace {

// Visibility, transparency and clipping are one-digit texts on every
// structure: shared static strings instead of a small block for each.
QString recordText(const std::string& text)
{
    // Unset texts (a new structure's "Clipping") read as the same empty,
    // non-null text, without a block of their own.
    if (text.empty()) {
        // QString shares its data on copying, so handing out this one object costs no allocation.
        static const QString empty = QStringLiteral("");
        return empty;
    }
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
        static const QString digits[10] = {
            QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
        return digits[text[0] - '0'];
    }
    return QString::fromStdString(text);
}

}  // namespace

// A missing node or child gives a null QString, while a child with no text gives an empty one that
// is not null; callers can tell the two apart with isNull(). Names containing "::" are paths and
// need findByPath.
QString textOf(kernel::InformationTreeNode* node, const char* key)
{
    // A plain name is read without making a default that is not made yet.
    const std::string_view name(key);
    const kernel::InformationTreeAttribute* child = !node ? nullptr
                                                    : name.find("::") == std::string_view::npos ? node->readChild(name)
                                                                                                 : node->findByPath(name);
    if (!child)
        return QString();
    // Most texts are plain string attributes: read in place, not through a
    // copy.
    if (typeid(*child) == typeid(kernel::ITStringAttribute))
        return recordText(static_cast<const kernel::ITStringAttribute*>(child)->getValue());
    return recordText(child->toString());
}

std::string storedText(kernel::InformationTreeNode* node, const char* key)
{
    kernel::InformationTreeAttribute* child = node ? node->findByPath(key) : nullptr;
    return child ? child->toString() : std::string();
}

void setText(kernel::InformationTreeNode* node, const char* key, std::string value)
{
    kernel::setTextAttribute(node, key, value);
}

// toUtf8String returns a std::string, so the inner call picks the other overload and does not
// recurse. The null check comes first to spare the conversion.
void setText(kernel::InformationTreeNode* node, const char* key, const QString& value)
{
    if (node)
        setText(node, key, toUtf8String(value));
}

// Null when the node is null, has no such child, or holds a child of another type under that name,
// so callers need one check for all three.
kernel::ITListDataContainer* groupEntries(kernel::InformationTreeNode* group)
{
    auto* list = group ? dynamic_cast<kernel::ITList<kernel::CRSegmentedStructureGroup>*>(group->findByPath("StructureGroups"))
                       : nullptr;
    return list ? list->getEntries() : nullptr;
}

kernel::ITListDataContainer* structureEntries(kernel::InformationTreeNode* group)
{
    auto* list =
        group ? dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(group->findByPath("Structures")) : nullptr;
    return list ? list->getEntries() : nullptr;
}

bool holdsKey(kernel::ITListDataContainer* entries, const std::string& key)
{
    return entries && entries->findByPath(key) != nullptr;
}

// With "A" and "A_0" held, base "A" gives "A_1". Gaps are filled: if just "A" and "A_1" are held,
// the result is "A_0". A null container holds no key, so base comes back unchanged.
std::string freeKey(kernel::ITListDataContainer* entries, const std::string& base)
{
    if (!holdsKey(entries, base))
        return base;
    for (int i = 0;; ++i) {
        const std::string key = base + "_" + std::to_string(i);
        if (!holdsKey(entries, key))
            return key;
    }
}

}  // namespace treerecord
