/*
 * Converts person names between DICOM bytes, JSON text and three groups of five parts. PersonName
 * splits or joins the groups at "=" and chooses a codec for each, while PersonNameGroup handles
 * the parts between "^". parts and jsonKeys give the parts one fixed order, which the loops over
 * five rely on in both formats. JSON is scanned by repeatsContainerKey before Qt parses it, and
 * input that does not fit leaves groups empty instead of raising an error.
 */
#include "dicom/PersonName.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QtDebug>

namespace dcm {

namespace {

// The order is that of the components in a DICOM name: family, given, middle, prefix, suffix. i
// must be 0 to 4.
QString* parts(PersonNameGroup& g, int i)
{
    QString* const p[] = {&g.familyNameComplex, &g.givenNameComplex, &g.middleName, &g.prefix, &g.suffix};
    return p[i];
}

const QString* parts(const PersonNameGroup& g, int i)
{
    // The cast only lets the two overloads share one table; the result is const again, so nothing
    // is written through it.
    return parts(const_cast<PersonNameGroup&>(g), i);
}

// Indexed together with parts, so both must keep the same order.
const char* const jsonKeys[] = {"familyNameComplex", "givenNameComplex", "middleName", "prefix", "suffix"};

QString decodeWith(QTextCodec* codec, const QByteArray& bytes)
{
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

QByteArray encodeWith(QTextCodec* codec, const QString& text)
{
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

void chopTrailing(QByteArray& bytes, char c)
{
    while (!bytes.isEmpty() && bytes.back() == c)
        bytes.chop(1);
}

// Whether some object of the JSON text names one key twice with an object
// or array as value. Qt 5.15's parser leaks the container it replaces then,
// and the text comes from scan caches others may have prepared.
bool repeatsContainerKey(const QByteArray& json)
{
    std::vector<std::vector<QByteArray>> objects;  // keys with container values, per open object
    std::vector<char> open;                         // '{' or '[' per level
    QByteArray lastString;
    bool afterColonKey = false;
    QByteArray pendingKey;
    for (int i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            QByteArray text;
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                // The character after a backslash is taken along with it, so an escaped quote does
                // not end the string.
                if (json[i] == '\\' && i + 1 < json.size())
                    text += json[i++];
                text += json[i];
            }
            lastString = text;
            continue;
        }
        if (c == ':') {
            pendingKey = lastString;
            afterColonKey = true;
            continue;
        }
        if (c == '{' || c == '[') {
            // In {"a":{},"a":[]} the first "a" is recorded when its brace opens, and the second is
            // found in the same list at the bracket, so the scan returns true. A container
            // directly inside an array has no key and is not recorded.
            if (afterColonKey && !open.empty() && open.back() == '{') {
                std::vector<QByteArray>& keys = objects.back();
                if (std::find(keys.begin(), keys.end(), pendingKey) != keys.end())
                    return true;
                keys.push_back(pendingKey);
            }
            open.push_back(c);
            // An array gets an entry as well, though it has no keys, so that objects.back()
            // belongs to open.back().
            objects.emplace_back();
            afterColonKey = false;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!open.empty()) {
                open.pop_back();
                objects.pop_back();
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Whitespace may stand between the colon and the container, so it leaves afterColonKey
            // set.
            continue;
        }
        afterColonKey = false;
    }
    return false;
}

}  // namespace

void PersonNameGroup::fromDicom(const QByteArray& bytes, QTextCodec* codec)
{
    const QList<QByteArray> split = bytes.split('^');
    for (int i = 0; i < 5; ++i) {
        if (i < split.size() && !split.at(i).isEmpty())
            *parts(*this, i) = decodeWith(codec, split.at(i)).trimmed();
        else
            parts(*this, i)->clear();
    }
}

QByteArray PersonNameGroup::toDicom(QTextCodec* codec) const
{
    QByteArray out;
    for (int i = 0; i < 5; ++i) {
        QString part = *parts(*this, i);
        // These characters are delimiters in DICOM: left in a part, they would shift text into
        // another component, group or value when read back.
        part.remove(QLatin1Char('^')).remove(QLatin1Char('=')).remove(QLatin1Char('\\'));
        if (i > 0)
            out += '^';
        out += encodeWith(codec, part);
    }
    // "Doe^John^^^" becomes "Doe^John"; empty parts in the middle keep their "^", since position
    // tells what a part is.
    chopTrailing(out, '^');
    return out;
}

void PersonNameGroup::splitCommaForm()
{
    // Another filled part shows that the name is already split, so commas in the family name are
    // then left alone.
    if (familyNameComplex.isEmpty() || !givenNameComplex.isEmpty() || !middleName.isEmpty() || !prefix.isEmpty() ||
        !suffix.isEmpty())
        return;
    const QStringList split = familyNameComplex.split(QLatin1Char(','));
    for (int i = 0; i < 5; ++i)
        *parts(*this, i) = i < split.size() ? split.at(i).trimmed() : QString();
}

bool PersonNameGroup::fromJson(const QJsonValue& value)
{
    *this = PersonNameGroup();
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    for (int i = 0; i < 5; ++i) {
        const QJsonValue v = o.value(QLatin1String(jsonKeys[i]));
        *parts(*this, i) = v.isString() ? v.toString() : QString();
    }
    return true;
}

QJsonValue PersonNameGroup::toJson() const
{
    QJsonObject o;
    for (int i = 0; i < 5; ++i)
        o.insert(QLatin1String(jsonKeys[i]), *parts(*this, i));
    return o;
}

bool PersonNameGroup::isEmpty() const
{
    for (int i = 0; i < 5; ++i) {
        if (!parts(*this, i)->isEmpty())
            return false;
    }
    return true;
}

bool PersonNameGroup::operator==(const PersonNameGroup& o) const
{
    return familyNameComplex == o.familyNameComplex && givenNameComplex == o.givenNameComplex &&
           middleName == o.middleName && prefix == o.prefix && suffix == o.suffix;
}

PersonName::PersonName(const QString& givenName, const QString& familyName)
{
    alphabetic.givenNameComplex = givenName;
    alphabetic.familyNameComplex = familyName;
}

PersonName PersonName::fromDicom(const QByteArray& bytes, const Dcm2Qt::CodecList& codecs)
{
    // An empty list means Latin-1 for the whole name, and a list of one codec serves all three
    // groups.
    QTextCodec* const first = codecs.isEmpty() ? nullptr : codecs.first();
    QTextCodec* const second = codecs.size() > 1 ? codecs.at(1) : first;
    const QList<QByteArray> groups = bytes.split('=');
    PersonName name;
    PersonNameGroup* const g[] = {&name.alphabetic, &name.ideographic, &name.phonetic};
    for (int i = 0; i < 3; ++i) {
        if (i < groups.size())
            g[i]->fromDicom(groups.at(i), i == 0 ? first : second);
        g[i]->splitCommaForm();
    }
    return name;
}

QByteArray PersonName::toDicom(const Dcm2Qt::CodecList& codecs) const
{
    QTextCodec* const first = codecs.isEmpty() ? nullptr : codecs.first();
    QTextCodec* const second = codecs.size() > 1 ? codecs.at(1) : first;
    QByteArray out = alphabetic.toDicom(first);
    out += '=';
    out += ideographic.toDicom(second);
    out += '=';
    out += phonetic.toDicom(second);
    // A name with just an alphabetic group loses both "=", while one with just a phonetic group
    // keeps its two leading ones.
    chopTrailing(out, '=');
    return out;
}

PersonName PersonName::fromJson(const QString& text)
{
    const QByteArray json = text.toUtf8();
    // The null document takes the same path as a parse failure: a warning and an empty name.
    const QJsonDocument doc = repeatsContainerKey(json) ? QJsonDocument() : QJsonDocument::fromJson(json);
    PersonName name;
    if (!doc.isObject()) {
        qWarning("Failed to parse JSON patient name representation");
        return name;
    }
    const QJsonObject o = doc.object();
    const std::pair<const char*, PersonNameGroup*> groups[] = {
        {"alphabetic", &name.alphabetic}, {"ideographic", &name.ideographic}, {"phonetic", &name.phonetic}};
    for (const auto& g : groups) {
        // A missing group is warned about too, and stays empty while the others are still read.
        if (!g.second->fromJson(o.value(QLatin1String(g.first))))
            qWarning("Failed to parse JSON patient name: Group representation must be an object");
    }
    return name;
}

QString PersonName::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("alphabetic"), alphabetic.toJson());
    o.insert(QStringLiteral("ideographic"), ideographic.toJson());
    o.insert(QStringLiteral("phonetic"), phonetic.toJson());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool PersonName::isEmpty() const
{
    return alphabetic.isEmpty() && ideographic.isEmpty() && phonetic.isEmpty();
}

int PersonName::metaTypeId()
{
    // Threads that arrive during the first registration wait in call_once, so id is set before it
    // is returned.
    static std::once_flag once;
    static int id = 0;
    std::call_once(once, [] { id = qRegisterMetaType<dcm::PersonName>("dcm::PersonName"); });
    return id;
}

QString joinNameComponents(const PersonNameGroup& group)
{
    // A given name without a family name gives an empty text.
    if (!group.givenNameComplex.isEmpty() && !group.familyNameComplex.isEmpty())
        return group.givenNameComplex + QLatin1Char(' ') + group.familyNameComplex;
    return group.familyNameComplex;
}

}  // namespace dcm
