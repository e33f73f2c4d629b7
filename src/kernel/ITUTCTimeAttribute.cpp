#include "kernel/ITUTCTimeAttribute.h"

#include "kernel/ITDateAttribute.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <atomic>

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
