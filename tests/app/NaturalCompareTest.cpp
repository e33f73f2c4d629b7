/*
 * Checks the order that naturalCompareLess gives to two strings, first pair by pair against a
 * fixed table and then as a rule over many words. The second test takes no expected results: it
 * tries every pair and triple from one word list against the laws a sort relies on.
 */
#include "app/services/NaturalCompare.h"

#include <QString>

#include <gtest/gtest.h>

#include <random>

TEST(NaturalCompare, OrdersNumbersByValueAndIgnoresCase)
{
    struct Case {
        const char* left;
        const char* right;
        bool less;
    };
    // Digit runs with the same value are ordered by leading zeros, so "a1" comes before "a01".
    // Case alone gives false both ways: "File2" and "file2" are equivalent.
    const Case cases[] = {
        {"file2", "file10", true},   {"file10", "file2", false}, {"File2", "file2", false}, {"file2", "File2", false},
        {"a1", "a01", true},         {"a01", "a1", false},       {"abc", "abc", false},     {"a", "ab", true},
        {"x9", "x10", true},         {"img_0099", "img_100", true},
        // Digit runs of any length compare by value, with no wrap-around.
        {"f1", "f4294967297", true}, {"f4294967297", "f1", false},
        {"f99999999999999999999", "f100000000000000000000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(naturalCompareLess(QString::fromUtf8(c.left), QString::fromUtf8(c.right)), c.less)
            << c.left << " < " << c.right;
}

// The comparison feeds a sort: it must be a strict weak ordering, also over
// mixed case, leading zeros and digits outside ASCII.
TEST(NaturalCompare, IsAStrictWeakOrdering)
{
    // U+0663 is the Arabic-Indic digit three: Unicode calls it a digit, but it lies outside '0' to
    // '9'.
    const QString alphabet = QStringLiteral("aA019x_") + QChar(0x0663);
    // The fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<QString> words;
    for (int n = 0; n < 120; ++n) {
        QString w;
        const int length = int(random() % 5);
        for (int i = 0; i < length; ++i)
            w += alphabet.at(int(random() % unsigned(alphabet.size())));
        words.push_back(w);
    }
    // Random words may miss this mix: the value 1 with and without a leading zero, followed by
    // different text or by nothing.
    words.push_back(QStringLiteral("x1a"));
    words.push_back(QStringLiteral("x01"));
    words.push_back(QStringLiteral("x1b"));
    auto less = [](const QString& a, const QString& b) { return naturalCompareLess(a, b); };
    auto equivalent = [&](const QString& a, const QString& b) { return !less(a, b) && !less(b, a); };
    for (const QString& a : words) {
        ASSERT_FALSE(less(a, a)) << qPrintable(a);
        for (const QString& b : words) {
            if (less(a, b)) {
                ASSERT_FALSE(less(b, a)) << qPrintable(a) << " " << qPrintable(b);
            }
            for (const QString& c : words) {
                if (less(a, b) && less(b, c)) {
                    ASSERT_TRUE(less(a, c)) << qPrintable(a) << " " << qPrintable(b) << " " << qPrintable(c);
                }
                // Equivalence must carry over as well, otherwise the result of a sort would depend
                // on the input order.
                if (equivalent(a, b) && equivalent(b, c)) {
                    ASSERT_TRUE(equivalent(a, c)) << qPrintable(a) << " " << qPrintable(b) << " " << qPrintable(c);
                }
            }
        }
    }
}
