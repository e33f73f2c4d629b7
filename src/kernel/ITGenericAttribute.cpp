/*
 * Converts numbers, flags, strings and string lists to and from their text form and supplies the
 * serialised type names. ITGenericAttribute calls toText from toString; its fromText passes a copy
 * of the current value to the conversion here and hands the result to setValue. The integer kinds
 * share one digit parser, and the long kinds use the same 32-bit readers as the int kinds. Bad
 * text is not reported: numbers become 0 and flags false.
 */
#include "kernel/ITGenericAttribute.h"

#include <boost/lexical_cast.hpp>

#include <charconv>
#include <cstdint>
#include <limits>

namespace kernel {

namespace {

// Optional sign and decimal digits (leading zeros allowed), nothing else.
// Fails when the magnitude exceeds the limit for its sign.
bool parseDecimal(const std::string& text, bool& negative, std::uint64_t& magnitude,
                  std::uint64_t positiveLimit, std::uint64_t negativeLimit)
{
    std::size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // True for an empty text as well as for a lone sign, since neither has a digit.
    if (i == text.size())
        return false;
    // The signed range reaches one further below zero than above it, so "-2147483648" is accepted
    // while "2147483648" fails.
    const std::uint64_t limit = negative ? negativeLimit : positiveLimit;
    magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        // The limit is tested after every digit, so magnitude is below 2^32 when it is multiplied
        // and the product cannot wrap in 64 bits. A single test after the loop could miss a long
        // text that had wrapped.
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit)
            return false;
    }
    return true;
}

void readSigned32(const std::string& text, std::int32_t& value)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    // Malformed and out-of-range texts both give 0, the same result as the text "0".
    if (!parseDecimal(text, negative, magnitude, 2147483647u, 2147483648u)) {
        value = 0;
        return;
    }
    // Negated in 64 bits, because 2147483648 does not fit a 32-bit signed value until it has its
    // minus sign.
    const auto wide = static_cast<std::int64_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? -wide : wide);
}

// A leading "-" negates modulo 2^32, so "-1" reads as 4294967295.
void readUnsigned32(const std::string& text, std::uint32_t& value)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    // Both signs share one limit because the sign is applied afterwards: "-4294967295" reads as 1,
    // while "4294967296" is out of range and gives 0.
    if (!parseDecimal(text, negative, magnitude, 4294967295u, 4294967295u)) {
        value = 0;
        return;
    }
    const auto narrow = static_cast<std::uint32_t>(magnitude);
    value = negative ? static_cast<std::uint32_t>(0u - narrow) : narrow;
}

}  // namespace

const char* ITAttributeTraits<int>::typeName() { return "ITSIntAttribute"; }
std::string ITAttributeTraits<int>::toText(const ValueType& value) { return std::to_string(value); }
void ITAttributeTraits<int>::fromText(const std::string& text, ValueType& value) { readSigned32(text, value); }

const char* ITAttributeTraits<unsigned int>::typeName() { return "ITUIntAttribute"; }
std::string ITAttributeTraits<unsigned int>::toText(const ValueType& value) { return std::to_string(value); }
void ITAttributeTraits<unsigned int>::fromText(const std::string& text, ValueType& value)
{
    readUnsigned32(text, value);
}

const char* ITAttributeTraits<long>::typeName() { return "ITSLongAttribute"; }
std::string ITAttributeTraits<long>::toText(const ValueType& value) { return std::to_string(value); }
void ITAttributeTraits<long>::fromText(const std::string& text, ValueType& value) { readSigned32(text, value); }

const char* ITAttributeTraits<unsigned long>::typeName() { return "ITULongAttribute"; }
std::string ITAttributeTraits<unsigned long>::toText(const ValueType& value) { return std::to_string(value); }
void ITAttributeTraits<unsigned long>::fromText(const std::string& text, ValueType& value)
{
    readUnsigned32(text, value);
}

const char* ITAttributeTraits<double>::typeName() { return "ITDoubleAttribute"; }

// printf's %.17g in the "C" locale, whatever locale the process runs in.
std::string ITAttributeTraits<double>::toText(const ValueType& value)
{
    char buffer[64];
    // 17 significant digits bring every finite double back exactly; 0.1 is written as
    // 0.10000000000000001. The longest result has 24 characters, so the buffer cannot run out. No
    // terminating null is written, so the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

void ITAttributeTraits<double>::fromText(const std::string& text, ValueType& value)
{
    // The whole text must be a number: an empty text or trailing characters, as in "1.5x", make
    // lexical_cast throw, and the value becomes 0.0.
    try {
        value = boost::lexical_cast<double>(text);
    } catch (const std::exception&) {
        value = 0.0;
    }
}

const char* ITAttributeTraits<bool>::typeName() { return "ITBoolAttribute"; }
std::string ITAttributeTraits<bool>::toText(const ValueType& value) { return value ? "1" : "0"; }

// The last character decides; everything before it must be "0", after an
// optional "+" (or "-" when the last character is "0").
void ITAttributeTraits<bool>::fromText(const std::string& text, ValueType& value)
{
    // Set first, so that each early return below means false.
    value = false;
    if (text.empty())
        return;
    const char last = text.back();
    if (last != '0' && last != '1')
        return;
    std::size_t i = 0;
    // "+1" skips its sign and reads as true. In "-1" the minus is not skipped, so the loop below
    // meets it and the result is false.
    if (text.size() > 1 && (text[0] == '+' || (text[0] == '-' && last == '0')))
        i = 1;
    for (; i + 1 < text.size(); ++i) {
        if (text[i] != '0')
            return;
    }
    value = last == '1';
}

const char* ITAttributeTraits<std::string>::typeName() { return "ITStringAttribute"; }
std::string ITAttributeTraits<std::string>::toText(const ValueType& value) { return value; }
void ITAttributeTraits<std::string>::fromText(const std::string& text, ValueType& value) { value = text; }

const char* ITAttributeTraits<std::vector<std::string>>::typeName() { return "ITStringVectorAttribute"; }

std::string ITAttributeTraits<std::vector<std::string>>::toText(const ValueType& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i)
            text += ';';
        text += value[i];
    }
    return text;
}

// Empty pieces are dropped: "a;;b;" reads as "a" and "b".
void ITAttributeTraits<std::vector<std::string>>::fromText(const std::string& text, ValueType& value)
{
    // The value arrives holding the current list, so without this the new pieces would be added to
    // the old ones.
    value.clear();
    std::string::size_type start = 0;
    // Equality admits a last pass at the end of the text. For "a;;b;" the passes start at 0, 2, 3
    // and 5; those at 2 and 5 find empty pieces, and the next start, 6, ends the loop.
    while (start <= text.size()) {
        std::string::size_type end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            value.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The header declares these instantiations extern, so the member code that other source files link
// against is generated here. A kind added to that extern list needs its definition too.
template class ITGenericAttribute<int>;
template class ITGenericAttribute<unsigned int>;
template class ITGenericAttribute<long>;
template class ITGenericAttribute<unsigned long>;
template class ITGenericAttribute<double>;
template class ITGenericAttribute<bool>;
template class ITGenericAttribute<std::string>;
template class ITGenericAttribute<std::vector<std::string>>;

}  // namespace kernel
