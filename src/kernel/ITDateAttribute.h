#pragma once

#include "kernel/ITGenericAttribute.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <string>

namespace kernel {

template <>
struct ITAttributeTraits<boost::gregorian::date> {
    using ValueType = boost::gregorian::date;
    static const char* typeName();
    static ValueType initial() { return ValueType(boost::date_time::neg_infin); }
    // ISO 8601 basic form (yyyymmdd); empty for the special dates.
    static std::string toText(const ValueType& value);
    // Any failure leaves the value as it was.
    static void fromText(const std::string& text, ValueType& value);
};

extern template class ITGenericAttribute<boost::gregorian::date>;

// A calendar date, minus infinity until set.
class ITDateAttribute : public ITGenericAttribute<boost::gregorian::date> {
public:
    explicit ITDateAttribute(const std::string& name = std::string());
    ~ITDateAttribute() override;

    std::string getTypeName() const override;
    // Day, month and year joined by "." without leading zeros ("5.3.2019").
    virtual std::string toDottedDate() const;
    // Reads "d.m.y"; years below 1900 get 1900 added. Invalid texts are
    // ignored.
    virtual void fromDottedDate(const std::string& text);

    static std::string dottedDate(const boost::gregorian::date& date);
};

}  // namespace kernel
