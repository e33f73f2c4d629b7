#pragma once

#include "kernel/ITGenericAttribute.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <string>

namespace kernel {

template <>
struct ITAttributeTraits<boost::posix_time::ptime> {
    using ValueType = boost::posix_time::ptime;
    static const char* typeName();
    static ValueType initial() { return ValueType(boost::date_time::not_a_date_time); }
    // "2019-Mar-05 14:03:27[.ffffff]"; empty for not-a-date-time.
    static std::string toText(const ValueType& value);
    // Any failure, and any time outside the years 1400 to 9999, leaves the
    // value as it was.
    static void fromText(const std::string& text, ValueType& value);
};

extern template class ITGenericAttribute<boost::posix_time::ptime>;

// A date and time of day with microseconds; not-a-date-time until set.
class ITUTCTimeAttribute : public ITGenericAttribute<boost::posix_time::ptime> {
public:
    explicit ITUTCTimeAttribute(const std::string& name = std::string());
    ~ITUTCTimeAttribute() override;

    std::string getTypeName() const override;
    // Keeps the stored time.
    void clear() override;
    // Local calendar date of the stored (UTC) time as "d.m.y"; empty when it
    // cannot be converted (before 1970, special times).
    virtual std::string toDottedDate() const;

    // Current UTC time in whole seconds; throws std::runtime_error when the
    // system clock cannot be converted.
    void setToCurrentTime();

    // The clock setToCurrentTime reads (UTC); null puts the system clock
    // back. Lets tests move time without waiting for it.
    using Clock = boost::posix_time::ptime (*)();
    static void setClock(Clock clock);
};

}  // namespace kernel
