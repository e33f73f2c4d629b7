#include "kernel/ITUTCTimeAttribute.h"

#include "kernel/ITDateAttribute.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <atomic>
#include <cstring>

namespace kernel {

namespace {

// A time that Boost can format and take the date of: not special, and its
// date inside the years 1400 to 9999.
bool isRepresentable(const boost::posix_time::ptime& time)
{
    if (time.is_special())
        return false;
    try {
        const boost::gregorian::date date = time.date();
        return !date.is_special();
    } catch (...) {
        return false;
    }
}

// Whether the text has a shape Boost reads a time in: a date of digits
// with a month of digits or letters, "-" or "/" between them, a space, then
// hours, minutes and seconds of digits and an optional fraction. Boost's own
// digit conversion overflows inside itself (undefined behaviour) on some
// texts of none of these shapes, such as a fraction holding a "/".
bool hasTimeShape(const std::string& text)
{
    std::size_t at = 0;
    const auto run = [&](auto accepts, std::size_t least, std::size_t most) {
        std::size_t n = 0;
        while (at < text.size() && n < most && accepts(static_cast<unsigned char>(text[at]))) {
            ++at;
            ++n;
        }
        return n >= least && !(at < text.size() && n == most && accepts(static_cast<unsigned char>(text[at])));
    };
    const auto digits = [&](std::size_t least, std::size_t most) {
        return run([](unsigned char c) { return c >= '0' && c <= '9'; }, least, most);
    };
    const auto letters = [&] {
        return run([](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }, 1, 9);
    };
    const auto one = [&](const char* choices) {
        if (at >= text.size() || !std::strchr(choices, text[at]) || text[at] == '\0')
            return false;
        ++at;
        return true;
    };
    const std::size_t monthAt = (digits(1, 4) && one("-/")) ? at : std::string::npos;
    if (monthAt == std::string::npos || !(digits(1, 2) || (at == monthAt && letters())))
        return false;
    if (!(one("-/") && digits(1, 2) && one(" ") && digits(1, 6) && one(":") && digits(1, 2) && one(":") &&
          digits(1, 2)))
        return false;
    if (at < text.size() && !(one(".") && digits(1, 18)))
        return false;
    return at == text.size();
}

}  // namespace

const char* ITAttributeTraits<boost::posix_time::ptime>::typeName() { return ""; }

std::string ITAttributeTraits<boost::posix_time::ptime>::toText(const ValueType& value)
{
    if (value.is_not_a_date_time())
        return std::string();
    try {
        return boost::posix_time::to_simple_string(value);
    } catch (...) {
        return std::string();
    }
}

void ITAttributeTraits<boost::posix_time::ptime>::fromText(const std::string& text, ValueType& value)
{
    if (!hasTimeShape(text))
        return;
    try {
        // Hours are not limited, so a text can name a time whose year is out
        // of range; such a time would make every later toString() fail.
        const ValueType parsed = boost::posix_time::time_from_string(text);
        if (isRepresentable(parsed))
            value = parsed;
    } catch (...) {
        // Boost and the standard library both throw here; the value stays.
    }
}

template class ITGenericAttribute<boost::posix_time::ptime>;

ITUTCTimeAttribute::ITUTCTimeAttribute(const std::string& name)
    : ITGenericAttribute<boost::posix_time::ptime>(name, false)
{
}

ITUTCTimeAttribute::~ITUTCTimeAttribute() = default;

std::string ITUTCTimeAttribute::getTypeName() const
{
    return "ITUTCTimeAttribute";
}

void ITUTCTimeAttribute::clear()
{
}

std::string ITUTCTimeAttribute::toDottedDate() const
{
    if (!isRepresentable(m_value))
        return std::string();
    try {
        using Adjustor = boost::date_time::c_local_adjustor<boost::posix_time::ptime>;
        return ITDateAttribute::dottedDate(Adjustor::utc_to_local(m_value).date());
    } catch (...) {
        return std::string();
    }
}

namespace {

// second_clock throws "could not convert calendar time to UTC time" when the
// system clock cannot be converted.
boost::posix_time::ptime systemClock()
{
    return boost::posix_time::second_clock::universal_time();
}

std::atomic<ITUTCTimeAttribute::Clock> currentClock{&systemClock};

}  // namespace

void ITUTCTimeAttribute::setToCurrentTime()
{
    setValue(currentClock.load()());
}

void ITUTCTimeAttribute::setClock(Clock clock)
{
    currentClock.store(clock != nullptr ? clock : &systemClock);
}

}  // namespace kernel
