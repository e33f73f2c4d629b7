/*
 * Converts a date attribute to and from two text forms: undelimited year, month and day through
 * the traits, and dotted day.month.year through the attribute's own methods. In both directions
 * failure is quiet: a date that cannot be written gives an empty text, and a text that cannot be
 * read leaves the value alone.
 */
#include "kernel/ITDateAttribute.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <locale>
#include <sstream>

namespace kernel {

const char* ITAttributeTraits<boost::gregorian::date>::typeName() { return ""; }

std::string ITAttributeTraits<boost::gregorian::date>::toText(const ValueType& value)
{
    // Special values such as not-a-date-time would otherwise be written out as words.
    if (value.is_special())
        return std::string();
    try {
        return boost::gregorian::to_iso_string(value);
    } catch (const std::exception&) {
        return std::string();
    }
}

void ITAttributeTraits<boost::gregorian::date>::fromText(const std::string& text, ValueType& value)
{
    try {
        // Parsed into a local first, so a failure cannot leave a half-changed value; "20240307"
        // becomes 7 March 2024.
        const ValueType parsed = boost::gregorian::from_undelimited_string(text);
        if (!parsed.is_special())
            value = parsed;
    } catch (...) {
        // Boost reports bad dates with several exception kinds; the value stays.
    }
}

template class ITGenericAttribute<boost::gregorian::date>;

ITDateAttribute::ITDateAttribute(const std::string& name)
    : ITGenericAttribute<boost::gregorian::date>(name, false)
{
}

ITDateAttribute::~ITDateAttribute() = default;

std::string ITDateAttribute::getTypeName() const
{
    return "ITDateAttribute";
}

std::string ITDateAttribute::dottedDate(const boost::gregorian::date& date)
{
    if (date.is_special())
        return std::string();
    try {
        const auto ymd = date.year_month_day();
        // Day and month are not zero-padded: 7 March 2024 gives "7.3.2024".
        return std::to_string(ymd.day.as_number()) + "." + std::to_string(ymd.month.as_number()) + "."
            + std::to_string(static_cast<int>(ymd.year));
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string ITDateAttribute::toDottedDate() const
{
    return dottedDate(m_value);
}

namespace {

// Leading blanks skipped, digits up to the first other character.
bool readDatePart(const std::string& text, unsigned short& number)
{
    std::istringstream stream(text);
    // The classic locale keeps the digit grouping of the global locale out of the parsing.
    stream.imbue(std::locale::classic());
    return static_cast<bool>(stream >> number);
}

}  // namespace

void ITDateAttribute::fromDottedDate(const std::string& text)
{
    const std::string::size_type last = text.rfind('.');
    // A dot at position 0 must stop here, since last - 1 would wrap around and make the next
    // search cover the whole text.
    if (last == std::string::npos || last == 0)
        return;
    const std::string::size_type first = text.rfind('.', last - 1);
    if (first == std::string::npos)
        return;
    unsigned short day = 0;
    unsigned short month = 0;
    unsigned short year = 0;
    if (!readDatePart(text.substr(0, first), day) || !readDatePart(text.substr(first + 1, last - first - 1), month)
        || !readDatePart(text.substr(last + 1), year))
        return;
    // Short years count from 1900: 85 becomes 1985.
    unsigned int fullYear = year;
    if (fullYear < 1900)
        fullYear += 1900;
    try {
        // The date constructor throws for a day such as 31.2. before setValue is entered.
        setValue(boost::gregorian::date(static_cast<unsigned short>(fullYear), month, day));
    } catch (const std::exception&) {
        // Out of range or past the end of the month: ignored.
    }
}

}  // namespace kernel
