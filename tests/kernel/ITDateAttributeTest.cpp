/*
 * Pins down how the date and the UTC time attribute turn text into Boost values and back. Where
 * text may be refused, a test first stores a known value: finding that value unchanged after the
 * read means the text was rejected. at() builds times on the shared day march5, and ScopedTimeZone
 * switches the process's time zone for the checks of the local date.
 */
#include "kernel/ITDateAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace kernel;
using boost::gregorian::date;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

namespace {

const date march5(2019, 3, 5);

TEST(ITDateAttributeTest, NewDateIsMinusInfinityAndWritesEmpty)
{
    ITDateAttribute attribute("d");
    EXPECT_EQ(attribute.getTypeName(), "ITDateAttribute");
    EXPECT_TRUE(attribute.getValue().is_neg_infinity());
    EXPECT_EQ(attribute.toString(), "");
    EXPECT_EQ(attribute.toDottedDate(), "");
    // The empty text an unset date writes reads back as an unset date.
    attribute.fromText("");
    EXPECT_TRUE(attribute.getValue().is_neg_infinity());
    attribute.setValue(march5);
    // Clearing a date goes back to minus infinity, whereas clearing a time keeps its value.
    attribute.clear();
    EXPECT_TRUE(attribute.getValue().is_neg_infinity());
    // Plus infinity writes the same empty text as minus infinity, so the text does not tell them
    // apart.
    attribute.setValue(date(boost::date_time::pos_infin));
    EXPECT_EQ(attribute.toString(), "");
}

TEST(ITDateAttributeTest, ReadsUndelimitedIsoDates)
{
    // The day may have one digit: "2019035" reads as 2019, 03, 5. Digits after the eighth are
    // ignored. A date off the calendar is refused, as is 1399, since Boost's years start at 1400.
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {"20190305", true}, {"2019035", true},  {"201903051234", true}, {"20190230", false},
        {"13991231", false}, {"2019-03-05", false}, {"2", false},       {"201", false},
        {"abcdefgh", false}, {"99999999", false},
    };
    for (const auto& c : cases) {
        ITDateAttribute attribute;
        attribute.setValue(date(2000, 1, 1));
        attribute.fromText(c.text);
        EXPECT_EQ(attribute.getValue(), c.reads ? march5 : date(2000, 1, 1)) << c.text;
    }
    ITDateAttribute attribute;
    attribute.setValue(march5);
    EXPECT_EQ(attribute.toString(), "20190305");
    EXPECT_EQ(attribute.toDottedDate(), "5.3.2019");
}

TEST(ITDateAttributeTest, DottedDates)
{
    // Short years count from 1900: 19 gives 1919 and 119 gives 2019. Spaces before a number and
    // text after the year are accepted. Year 10000 is past Boost's last, 9999; 70000 cut to 16
    // bits would be 4464, a valid year, so it must be refused before any such narrowing.
    const struct {
        const char* text;
        date expected;
    } cases[] = {
        {"05.03.2019", march5},
        {"5.3.2019", march5},
        {"5.3.19", date(1919, 3, 5)},
        {"5.3.119", march5},
        {" 5. 3.2019x", march5},
        {"31.2.2019", date(2000, 1, 1)},
        {"5/3/2019", date(2000, 1, 1)},
        {"5.3", date(2000, 1, 1)},
        {"x.3.2019", date(2000, 1, 1)},
        {"5.3.70000", date(2000, 1, 1)},
        {"1.1.10000", date(2000, 1, 1)},
    };
    for (const auto& c : cases) {
        ITDateAttribute attribute;
        attribute.setValue(date(2000, 1, 1));
        attribute.fromDottedDate(c.text);
        EXPECT_EQ(attribute.getValue(), c.expected) << c.text;
    }
}

ptime at(int hours, int minutes, int seconds, int micro = 0)
{
    // Microseconds are added on their own because the fourth argument of time_duration counts
    // ticks, whose length depends on how Boost is configured.
    return ptime(march5, time_duration(hours, minutes, seconds) + boost::posix_time::microseconds(micro));
}

TEST(ITUTCTimeAttributeTest, NewTimeIsNotADateTimeAndClearKeepsValue)
{
    ITUTCTimeAttribute attribute("t");
    EXPECT_EQ(attribute.getTypeName(), "ITUTCTimeAttribute");
    EXPECT_TRUE(attribute.getValue().is_not_a_date_time());
    EXPECT_EQ(attribute.toString(), "");
    EXPECT_EQ(attribute.toDottedDate(), "");
    attribute.setValue(at(14, 3, 27));
    attribute.clear();
    EXPECT_EQ(attribute.getValue(), at(14, 3, 27));
}

TEST(ITUTCTimeAttributeTest, TextFormsReadAndWrite)
{
    // The month may be a number, a short name or a full name, but writing uses one form.
    for (const char* text : {"2019-Mar-05 14:03:27", "2019-03-05 14:03:27", "2019/march/5 14:3:27"}) {
        ITUTCTimeAttribute attribute;
        attribute.fromText(text);
        EXPECT_EQ(attribute.getValue(), at(14, 3, 27)) << text;
        EXPECT_EQ(attribute.toString(), "2019-Mar-05 14:03:27") << text;
    }
    ITUTCTimeAttribute fraction;
    fraction.fromText("2019-03-05 14:03:27.25");
    EXPECT_EQ(fraction.toString(), "2019-Mar-05 14:03:27.250000");
    // The seventh digit is cut off, not rounded: .1234567 gives 123456 microseconds, not 123457.
    fraction.fromText("2019-03-05 14:03:27.1234567");
    EXPECT_EQ(fraction.getValue(), at(14, 3, 27, 123456));
    // Hours past 23 carry into the next day: 25:00 on 5 March is 01:00 on 6 March.
    fraction.fromText("2019-03-05 25:00:00");
    EXPECT_EQ(fraction.getValue(), ptime(date(2019, 3, 6), time_duration(1, 0, 0)));

    ITUTCTimeAttribute infinite;
    // This text is written but not read back; the next test lists it among the refused ones.
    infinite.setValue(ptime(boost::date_time::pos_infin));
    EXPECT_EQ(infinite.toString(), "+infinity");
}

TEST(ITUTCTimeAttributeTest, MalformedOrOverflowingTextsLeaveTheValue)
{
    // Also texts whose fraction or fields hold other characters, on some of
    // which Boost's digit conversion overflowed inside itself.
    for (const char* text : {"2019-Mar-05", "2019-03-05T14:03:27", "", "+infinity", "not a time",
                             "2019-02-30 10:00:00", "2019-03-05 2147483647:00:00", "9999-12-31 24:00:00",
                             "1400-01-01 -00:00:01", "2021-Mar-05 0704:09.0/00012", "2021-Mar-05 07:04:09.0/0",
                             "2021-Mar-05 07:0/4:09", "2021-Mar-05 07:04:09.", "2021-Mar-05 07:04:09.1 ",
                             "2021-Mar-05 07:04:09 ", " 2021-Mar-05 07:04:09", "2021-M4r-05 07:04:09"}) {
        // Some rows have a valid date and fail only once the time is added: 24:00:00 on 9999-12-31
        // falls in year 10000, and one second before 1400-01-01 precedes Boost's first day.
        ITUTCTimeAttribute attribute;
        attribute.setValue(at(1, 2, 3));
        attribute.fromText(text);
        EXPECT_EQ(attribute.getValue(), at(1, 2, 3)) << text;
        // A later save must not fail because of what was read.
        EXPECT_EQ(attribute.toString(), "2019-Mar-05 01:02:03") << text;
    }
}

// Sets TZ for its lifetime and then puts back the earlier state. The environment belongs to the
// whole process, so objects must nest, and no other thread may use local time meanwhile.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            // Copied, because setenv may invalidate the pointer getenv returned.
            m_old = old;
        }
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells a TZ that was unset from one set to empty text, so the destructor knows whether to
    // unset it.
    bool m_had = false;
    std::string m_old;
};

TEST(ITUTCTimeAttributeTest, DottedDateIsTheLocalDate)
{
    ITUTCTimeAttribute noon;
    noon.setValue(at(12, 0, 0));
    // The number in a POSIX zone counts hours west of UTC: noon is 07:00 in EST5 and 21:00 in
    // JST-9, still 5 March in both.
    for (const char* zone : {"UTC0", "EST5", "JST-9"}) {
        ScopedTimeZone tz(zone);
        EXPECT_EQ(noon.toDottedDate(), "5.3.2019") << zone;
    }
    ITUTCTimeAttribute late;
    late.setValue(at(23, 30, 0));
    {
        // 23:30 UTC plus nine hours is 08:30 on 6 March.
        ScopedTimeZone tz("JST-9");
        EXPECT_EQ(late.toDottedDate(), "6.3.2019");
    }
    ITUTCTimeAttribute before1970;
    // One second before 1970 begins, the time has no dotted date and gives empty text.
    before1970.setValue(ptime(date(1969, 12, 31), time_duration(23, 59, 59)));
    EXPECT_EQ(before1970.toDottedDate(), "");
    ITUTCTimeAttribute infinite;
    infinite.setValue(ptime(boost::date_time::neg_infin));
    EXPECT_EQ(infinite.toDottedDate(), "");
}

TEST(ITUTCTimeAttributeTest, SetToCurrentTimeUsesWholeUtcSeconds)
{
    ITUTCTimeAttribute attribute;
    // Reading the clock on both sides keeps the check valid when a second passes in between.
    const ptime before = boost::posix_time::second_clock::universal_time();
    attribute.setToCurrentTime();
    const ptime after = boost::posix_time::second_clock::universal_time();
    EXPECT_LE(before, attribute.getValue());
    EXPECT_LE(attribute.getValue(), after);
    EXPECT_EQ(attribute.getValue().time_of_day().fractional_seconds(), 0);
}

}  // namespace
