#include "app/services/NaturalCompare.h"

#include <QString>

namespace {

// End of the digit run starting at pos.
int digitRunEnd(const QString& s, int pos)
{
    while (pos < s.size() && s.at(pos).isDigit())
        ++pos;
    return pos;
}

int skipZeros(const QString& s, int pos, int end)
{
    while (pos < end && s.at(pos).digitValue() == 0)
        ++pos;
    return pos;
}

}  // namespace

// Compares token by token (a lower-cased character, or a whole digit run read as
// a number of any length); equal token sequences fall back to the total length.
// Digit runs are compared without a fixed-width number, so nothing wraps, and a
// number meets a letter as the code of '0', which keeps the order transitive also
// for digits outside ASCII.
bool naturalCompareLess(const QString& left, const QString& right)
{
    int i = 0;
    int j = 0;
    while (i < left.size() && j < right.size()) {
        const bool digit1 = left.at(i).isDigit();
        const bool digit2 = right.at(j).isDigit();
        if (digit1 && digit2) {
            const int end1 = digitRunEnd(left, i);
            const int end2 = digitRunEnd(right, j);
            const int start1 = skipZeros(left, i, end1);
            const int start2 = skipZeros(right, j, end2);
            const int length1 = end1 - start1;
            const int length2 = end2 - start2;
            if (length1 != length2)
                return length1 < length2;
            for (int k = 0; k < length1; ++k) {
                const int v1 = left.at(start1 + k).digitValue();
                const int v2 = right.at(start2 + k).digitValue();
                if (v1 != v2)
                    return v1 < v2;
            }
            i = end1;
            j = end2;
            continue;
        }
        const ushort c1 = digit1 ? ushort('0') : left.at(i).toLower().unicode();
        const ushort c2 = digit2 ? ushort('0') : right.at(j).toLower().unicode();
        if (c1 != c2)
            return c1 < c2;
        ++i;
        ++j;
    }
    const bool leftDone = i >= left.size();
    const bool rightDone = j >= right.size();
    if (leftDone != rightDone)
        return leftDone;
    return left.size() < right.size();
}
