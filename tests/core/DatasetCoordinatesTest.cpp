/*
 * Checks the five-component integer coordinates built on Coordinates<int>, and the iterator that
 * carries such a position with a linear index and a valid flag. The count stays five whatever is
 * assigned, so shorter sources are filled up with zeros. Arithmetic runs component by component
 * and wraps on overflow.
 */
#include "core/DatasetCoordinates.h"
#include "core/DatasetCoordinatesIterator.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace vorl {
namespace {

TEST(DatasetCoordinatesTest, AlwaysFiveComponentsAndFixedCountAssignment)
{
    const int three[] = {1, 2, 3};
    const Coordinates<int> c3(3, three);

    DatasetCoordinates d(9, 9, 9, 9, 9);
    // Assigning through a base reference must not shrink the object to three components; the two
    // left over become 0.
    Coordinates<int>& base = d;
    base = c3;  // through the base: fixed-count, not count-adopting
    EXPECT_EQ(d.getComponentCount(), 5);
    EXPECT_EQ(d, DatasetCoordinates(1, 2, 3, 0, 0));

    d = DatasetCoordinates(9, 9, 9, 9, 9);
    d = c3;
    EXPECT_EQ(d, DatasetCoordinates(1, 2, 3, 0, 0));
    EXPECT_EQ(DatasetCoordinates(c3), DatasetCoordinates(1, 2, 3, 0, 0));

    // An array of five ints fills the components in order.
    const int six[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(DatasetCoordinates(six), DatasetCoordinates(1, 2, 3, 4, 5));
}

TEST(DatasetCoordinatesTest, ArithmeticOnAllFiveComponents)
{
    const DatasetCoordinates a(1, 2, 3, 4, 5), b(10, 20, 30, 40, 50);
    EXPECT_EQ(a + b, DatasetCoordinates(11, 22, 33, 44, 55));
    EXPECT_EQ(b - a, DatasetCoordinates(9, 18, 27, 36, 45));
    EXPECT_EQ(-a, DatasetCoordinates(-1, -2, -3, -4, -5));
    EXPECT_EQ(+a, a);
    DatasetCoordinates c(a);
    // Adding b and then subtracting a from a copy of a leaves exactly b.
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    // Overflow wraps as on the 32-bit platform instead of being undefined.
    EXPECT_EQ(DatasetCoordinates(INT_MAX, 0, 0, 0, 0) + DatasetCoordinates(1, 0, 0, 0, 0),
              DatasetCoordinates(INT_MIN, 0, 0, 0, 0));
    // The smallest int has no positive counterpart in 32 bits, so its negation wraps back to
    // itself.
    EXPECT_EQ(-DatasetCoordinates(INT_MIN, 0, 0, 0, 0), DatasetCoordinates(INT_MIN, 0, 0, 0, 0));
}

TEST(DatasetCoordinatesTest, OrderAndOutputComeFromTheBase)
{
    // The first differing component decides: 1 beats 0 however large the later ones are.
    EXPECT_TRUE(DatasetCoordinates(1, 0, 0, 0, 0) > DatasetCoordinates(0, 9, 9, 9, 9));
    EXPECT_TRUE(DatasetCoordinates(0, 0, 0, 0, 1) < DatasetCoordinates(0, 0, 0, 1, 0));
    std::ostringstream os;
    os << DatasetCoordinates(1, -2, 3, 0, 5);
    EXPECT_EQ(os.str(), "1 -2 3 0 5");
}

TEST(DatasetCoordinatesTest, IteratorStartsInvalidAtItsStart)
{
    DatasetCoordinatesIterator it(DatasetCoordinates(1, 2, 3, 0, 0));
    // A start position alone does not make the iterator valid; the flag has to be set separately.
    EXPECT_FALSE(it.valid);
    EXPECT_EQ(it.coordinates, DatasetCoordinates(1, 2, 3, 0, 0));
    it.valid = true;
    it.linearIndex = 42;
    DatasetCoordinatesIterator copy;
    // Assignment carries over the flag and the index along with the position.
    copy = it;
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.linearIndex, 42);
    EXPECT_EQ(copy.coordinates, it.coordinates);
}

}  // namespace
}  // namespace vorl
