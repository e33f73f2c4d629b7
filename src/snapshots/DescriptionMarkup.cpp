/*
 * Builds a description's HTML in two passes. sanitizeHtml() rebuilds the text tag by tag from
 * allow-lists and leaves plain quotes alone, so link markup survives it. convertMarkup() then
 * lists the markup found in that result and puts the output of linkHtml() in its place.
 * renderDocument() runs both in this order, adding the page frame and the escaped name between
 * them. Nothing is kept from one call to the next; picture data comes through the callbacks of the
 * caller's ImageSource.
 */
#include "snapshots/DescriptionMarkup.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace krv {
namespace description {

namespace {

const QSet<QString>& allowedTags()
{
    static const QSet<QString> tags{"a",  "b",     "i",     "u",     "em",    "strong", "p",  "br",  "div",
                                    "span", "ul",  "ol",    "li",    "h1",    "h2",     "h3", "h4",  "h5",
                                    "h6", "table", "tr",    "td",    "th",    "thead",  "tbody", "img", "font",
                                    "sub", "sup",  "hr",    "pre",   "code",  "blockquote", "center", "small",
                                    "big", "s",    "caption", "tt",  "dl",    "dt",     "dd"};
    return tags;
}

// Both names must arrive in lower case, as parseTag() delivers them. Whatever is not named here is
// refused: style and onclick are dropped on any tag, and h4 to h6 lose even align.
bool attributeAllowed(const QString& tag, const QString& attribute)
{
    if (tag == "a")
        return attribute == "href";
    if (tag == "img")
        return attribute == "src" || attribute == "alt" || attribute == "width" || attribute == "height";
    if (tag == "font")
        return attribute == "color";
    if (tag == "td" || tag == "th")
        return attribute == "colspan" || attribute == "rowspan" || attribute == "align";
    if (tag == "p" || tag == "div" || tag == "h1" || tag == "h2" || tag == "h3")
        return attribute == "align";
    return false;
}

// The scheme of an address: its letters before the first colon, when they
// form one; empty for a relative address.
QString schemeOf(const QString& address)
{
    const QString trimmed = address.trimmed();
    const int colon = trimmed.indexOf(':');
    if (colon <= 0)
        return QString();
    for (int i = 0; i < colon; ++i) {
        const QChar c = trimmed[i];
        if (!(c.isLetterOrNumber() || c == '+' || c == '-') || (i == 0 && !c.isLetter()))
            return QString();
    }
    return trimmed.left(colon).toLower();
}

bool hrefAllowed(const QString& value)
{
    // Has to keep step with the prefixes DescriptionWidget::activateLink() handles, or a link it
    // could follow loses its href here.
    static const QSet<QString> schemes{"http",  "https",      "mailto", "project", "segmentation",
                                       "model", "annotation", "photo",  "image"};
    const QString scheme = schemeOf(value);
    // A leading // names a network host without a scheme, so it does not pass as a relative
    // address.
    return scheme.isEmpty() ? !value.trimmed().startsWith(QLatin1String("//")) : schemes.contains(scheme);
}

// Stricter than for links: an address without a scheme, such as "logo.png", is refused too.
bool pictureSourceAllowed(const QString& value)
{
    const QString scheme = schemeOf(value);
    return scheme == "data" || scheme == "image";
}

// Leaves & alone, because values arrive still in HTML notation and escaping it again would encode
// an existing entity twice.
QString attributeEscaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == '"')
            out += QLatin1String("&quot;");
        else if (c == '<')
            out += QLatin1String("&lt;");
        else if (c == '>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// Length of an entity ("&amp;", "&#38;", "&#x26;") at the position, or 0.
int entityLength(const QString& text, int at)
{
    int i = at + 1;
    // An entity may take twelve characters at most, which bounds the look-ahead. For "&#x26;" at
    // 0, first is 3, i stops at 5 and the result is 5 - 0 + 1 = 6; "&;" has no name and gives 0.
    const int end = std::min(text.size(), at + 12);
    if (i < end && text[i] == '#') {
        ++i;
        if (i < end && (text[i] == 'x' || text[i] == 'X'))
            ++i;
    }
    const int first = i;
    while (i < end && text[i].isLetterOrNumber() && text[i].unicode() < 128)
        ++i;
    return i > first && i < end && text[i] == ';' ? i - at + 1 : 0;
}

struct Tag {
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QList<QPair<QString, QString>> attributes;
    int end = -1;  // index after '>'
};

// Parses a tag starting at '<'; end stays -1 when it is none.
Tag parseTag(const QString& s, int at)
{
    Tag tag;
    int i = at + 1;
    const int n = s.size();
    if (i < n && s[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < n && s[i].unicode() < 128 && s[i].isLetterOrNumber())
        ++i;
    // "< b" and "<=" leave here with end still -1, so sanitizeHtml() escapes the sign as text.
    if (i == nameStart)
        return tag;
    tag.name = s.mid(nameStart, i - nameStart).toLower();
    while (i < n) {
        while (i < n && s[i].isSpace())
            ++i;
        // The text ran out before '>'. The name and some attributes may be filled in already, so a
        // caller has to test end before using them.
        if (i >= n)
            return tag;
        if (s[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (s[i] == '/') {
            tag.selfClosing = true;
            ++i;
            continue;
        }
        const int attrStart = i;
        while (i < n && !s[i].isSpace() && s[i] != '=' && s[i] != '>' && s[i] != '/')
            ++i;
        QString attribute = s.mid(attrStart, i - attrStart).toLower();
        // Happens at a "=" with no name before it; stepping over it keeps the loop moving.
        if (attribute.isEmpty()) {
            ++i;
            continue;
        }
        while (i < n && s[i].isSpace())
            ++i;
        QString value;
        if (i < n && s[i] == '=') {
            ++i;
            while (i < n && s[i].isSpace())
                ++i;
            if (i < n && (s[i] == '"' || s[i] == '\'')) {
                const QChar quote = s[i];
                // Between quotes, '>' and spaces belong to the value. A quote that is never closed
                // makes the whole tag invalid.
                const int close = s.indexOf(quote, i + 1);
                if (close < 0)
                    return tag;
                value = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const int valueStart = i;
                // A slash does not end an unquoted value: href=page/two stays whole, and in
                // src=a/> the value is "a/" and the tag is not self-closing.
                while (i < n && !s[i].isSpace() && s[i] != '>')
                    ++i;
                value = s.mid(valueStart, i - valueStart);
            }
        }
        tag.attributes.append({attribute, value});
    }
    return tag;
}

// start and length measure the source text; html is what takes the place of that stretch.
struct Find {
    int start;
    int length;
    QString html;
};

}  // namespace

// Spaces, quotes and "<" are not in the set, so an unquoted name or target ends at the next word
// or tag.
bool isUrlChar(QChar c)
{
    static const QString extra = QStringLiteral("?=&#-_.~:/");
    return c.isLetterOrNumber() || extra.contains(c);
}

QString sanitizeHtml(const QString& s)
{
    QString out;
    out.reserve(s.size() + s.size() / 8);
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == '&') {
            // An ampersand that already begins an entity is copied unchanged, or the entity would
            // show up as text.
            const int length = entityLength(s, i);
            if (length > 0) {
                out += s.midRef(i, length);
                i += length;
            } else {
                out += QLatin1String("&amp;");
                ++i;
            }
            continue;
        }
        if (c == '>') {
            out += QLatin1String("&gt;");
            ++i;
            continue;
        }
        if (c != '<') {
            out += c;
            ++i;
            continue;
        }
        if (s.midRef(i, 4) == QLatin1String("<!--")) {
            // A comment that is never closed takes the rest of the text with it, as does unclosed
            // skipped content below.
            const int close = s.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        Tag tag = parseTag(s, i);
        if (tag.end < 0) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        // Moves past the tag before judging it, so each continue below drops the tag without
        // meeting it again.
        i = tag.end;
        // These tags lose their content as well, up to the next matching closing tag in any letter
        // case. A tag merely missing from the allow-list, such as html or body, is dropped but its
        // text stays.
        static const QSet<QString> skippedContent{"script", "style", "head", "title", "object", "iframe"};
        if (!tag.closing && skippedContent.contains(tag.name)) {
            const int close = s.indexOf(QStringLiteral("</") + tag.name, i, Qt::CaseInsensitive);
            if (close < 0) {
                i = n;
            } else {
                const int gt = s.indexOf('>', close);
                i = gt < 0 ? n : gt + 1;
            }
            continue;
        }
        if (!allowedTags().contains(tag.name))
            continue;
        if (tag.closing) {
            out += QStringLiteral("</") + tag.name + '>';
            continue;
        }
        QString attributes;
        for (const auto& [name, value] : tag.attributes) {
            if (!attributeAllowed(tag.name, name))
                continue;
            if (name == "href" && !hrefAllowed(value))
                continue;
            if (name == "src" && !pictureSourceAllowed(value))
                continue;
            // The picture test below relies on this escaping: alt text containing src=" has its
            // quote turned into an entity, so it cannot pass for a real source.
            attributes += ' ' + name + QStringLiteral("=\"") + attributeEscaped(value) + '"';
        }
        // A picture without an allowed source is left out altogether.
        if (tag.name == "img" && !attributes.contains(QLatin1String(" src=\"")))
            continue;
        out += '<' + tag.name + attributes + (tag.selfClosing ? QStringLiteral(" />") : QStringLiteral(">"));
    }
    return out;
}

QString linkHtml(const QString& label, const QString& target, const ImageSource& images)
{
    // Cuts off the length of "image:", so "image::/x" leaves ":/x" and yields no HTML.
    const QString rest = target.mid(6);
    if (rest.startsWith(QLatin1String(":/")) || rest.startsWith(QLatin1String("qrc:/")))
        return QString();
    const QString href = attributeEscaped(target);
    if (!target.startsWith(QLatin1String("image:")))
        return QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + label + QStringLiteral("</a>");
    const QString name = target.mid(6);
    const QByteArray bytes = images.bytes ? images.bytes(name) : QByteArray();
    // The string stops inside the alt value; both branches below have to close that quote and the
    // link. Without a bytes callback the picture data is empty.
    QString html = QStringLiteral("<a href=\"") + href + QStringLiteral("\"><img src=\"data:image;base64,")
                   + QString::fromLatin1(bytes.toBase64()) + QStringLiteral("\" alt=\"") + attributeEscaped(label);
    if (images.known && images.known(name)) {
        const QSize size = images.size ? images.size(name) : QSize();
        double width = size.width(), height = size.height();
        if (images.availableWidth > 0 && width > images.availableWidth) {
            // Height comes first, while width still holds the old value: 800 x 600 with 400
            // available becomes 600 * 400 / 800 = 300 high, then 400 wide.
            height = height * images.availableWidth / width;
            width = images.availableWidth;
        }
        html += QStringLiteral("\" width=") + QString::number(int(width)) + QStringLiteral(" height=")
                + QString::number(int(height)) + QStringLiteral("></a>");
    } else {
        html += QStringLiteral("\"></a>");
    }
    return html;
}

// Pictures and links are searched for separately over the unchanged text, so their finds may
// overlap; the sort and the last loop settle which one counts.
QString convertMarkup(const QString& text, const ImageSource& images)
{
    std::vector<Find> finds;
    const int n = text.size();
    const QLatin1String imageWord("image:");

    // Picture markup; after a colon or a quote it is a link's target.
    for (int at = text.indexOf(imageWord, 0, Qt::CaseInsensitive); at >= 0;
         at = at + 1 < n ? text.indexOf(imageWord, at + 1, Qt::CaseInsensitive) : -1) {
        // Leaves "plan":image:x to the link pass, and src="image:x" in a picture tag that
        // sanitizeHtml() kept stays untouched.
        if (at > 0 && (text[at - 1] == ':' || text[at - 1] == '"'))
            continue;
        const int start = at + 6;
        int end = start;
        QString name, source;
        if (start < n && text[start] == '"') {
            int close = text.indexOf('"', start + 1);
            // With no closing quote the name runs to the end. source still gets one, which makes
            // it longer than the text left, so the comparison below fails and nothing is replaced.
            if (close < 0)
                close = n;
            name = text.mid(start + 1, close - start - 1);
            source = QStringLiteral("image:\"") + name + '"';
            end = close;
        } else {
            // The colon is an accepted character, so "image:image:x" is one picture named
            // "image:x".
            while (end < n && isUrlChar(text[end]))
                ++end;
            name = text.mid(start, end - start);
            source = QStringLiteral("image:") + name;
        }
        // Only the lower-case word is markup; an empty name names nothing.
        if (!name.isEmpty() && text.midRef(at, source.size()) == source)
            finds.push_back({at, int(source.size()), linkHtml(QString(), QStringLiteral("image:") + name, images)});
        // Continues behind the name even when it was not accepted: in "IMAGE:image:x" the inner
        // word is not tried again. The loop step adds the missing one.
        at = std::max(at, end - 1);
    }

    // Link markup, a small state machine over the characters.
    enum { Idle, Text, Unquoted, Quoted } state = Idle;
    QString label, target;
    int linkStart = 0;
    auto finishUnquoted = [&] {
        // A closing full stop or question mark is taken as the sentence's, not the address's. One
        // character is removed at most.
        if (!target.isEmpty() && (target.endsWith('?') || target.endsWith('.')))
            target.chop(1);
        // Two quotes and the colon make 3. For "a":b. the length is 3 + 1 + 1 = 5, so the full
        // stop stays in the text.
        const int sourceLength = 3 + label.size() + target.size();
        finds.push_back({linkStart, sourceLength, linkHtml(label, target, images)});
        state = Idle;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (state) {
        case Idle:
            if (c == '"') {
                label.clear();
                linkStart = i;
                state = Text;
            }
            break;
        case Text:
            if (c != '"') {
                label += c;
                break;
            }
            // A closing quote without a colon uses up both quotes. Quoted attributes of tags pass
            // through this way: href="x" enters Text and returns to Idle without a find.
            if (i + 1 < n && text[i + 1] == ':') {
                target.clear();
                if (i + 2 < n && text[i + 2] == '"') {
                    state = Quoted;
                    // Lands on the opening quote; the loop's own step then reaches the first
                    // character of the target.
                    i += 2;
                } else {
                    state = Unquoted;
                    i += 1;
                }
            } else {
                state = Idle;
            }
            break;
        case Unquoted:
            if (isUrlChar(c)) {
                target += c;
                // No character follows that could end the target, so the last one has to.
                if (i == n - 1)
                    finishUnquoted();
            } else {
                finishUnquoted();
            }
            break;
        case Quoted:
            if (c == '"') {
                // Four quotes and the colon make 5, so "a":"b" covers 7 characters. Unlike an
                // unquoted target, this one may hold spaces and keeps a final full stop.
                finds.push_back({linkStart, int(5 + label.size() + target.size()), linkHtml(label, target, images)});
                state = Idle;
            } else {
                target += c;
            }
            break;
        }
    }
    // Still Unquoted when the text ends right after the colon. An unfinished label or quoted
    // target adds no find and remains plain text.
    if (state == Unquoted)
        finishUnquoted();

    // Each find where it stands, earliest first, the longer of two that
    // start together; finds inside a replaced one are dropped.
    std::sort(finds.begin(), finds.end(), [](const Find& a, const Find& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QString out;
    out.reserve(n);
    int position = 0;
    for (const Find& find : finds) {
        // In "a image:b":c the link covers 0 to 12 and the picture starts at 3. After the link,
        // position is 13, so the picture is dropped and its markup stays in the label.
        if (find.start < position)
            continue;
        out += text.midRef(position, find.start - position);
        out += find.html;
        position = find.start + find.length;
    }
    out += text.midRef(position);
    return out;
}

QString renderDocument(const QString& description, const QString& name, const QString& linkColor,
                       const ImageSource& images)
{
    // The colour is filled in before the name and description are added, so a %1 in either is left
    // as written.
    QString html = QStringLiteral("<html><head><style type=\"text/css\">a {color: %1;}</style></head><body><p>")
                       .arg(linkColor);
    // toHtmlEscaped() turns quotes into entities too, so a name cannot open link markup.
    if (!name.isEmpty())
        html += QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b></p><p>");
    html += sanitizeHtml(description);
    html += QStringLiteral("</p></body></html>");
    // Done before the markup pass, so a label running over two lines carries its break as a tag
    // into the link.
    html.replace('\n', QStringLiteral("<br>"));
    return convertMarkup(html, images);
}

}  // namespace description
}  // namespace krv
