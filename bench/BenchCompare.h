#pragma once

// One machine-readable line per compared row, printed beside the row's own
// text; scripts/compare_report.py reads only these (bench/benchlib.py's
// compare() prints the same):
//
//   COMPARE name=NAME ratio=R bound=B outputs=equal|differ
//
// NAME holds no spaces (others become '_'), R is ours / peer ('-' where the
// outputs differ and no ratio is taken), B the largest ratio the row is held
// to ("none" for a row reported beside).

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace vorlbench {

// The bound of a row reported beside, held to nothing.
constexpr double kNoBound = std::numeric_limits<double>::quiet_NaN();

inline std::string compareName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || std::string("_.:/+^#-").find(c) != std::string::npos;
        if (kept)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out.empty() ? "row" : out;
}

// Prints the row's line and returns whether its outputs were equal (a ratio
// that is not a finite number counts as differing outputs).
inline bool printCompare(const std::string& name, double ratio, double bound, bool equal = true)
{
    equal = equal && std::isfinite(ratio);
    char r[32] = "-", b[32] = "none";
    if (equal)
        std::snprintf(r, sizeof r, "%.6g", ratio);
    if (!std::isnan(bound))
        std::snprintf(b, sizeof b, "%g", bound);
    std::printf("COMPARE name=%s ratio=%s bound=%s outputs=%s\n", compareName(name).c_str(), r, b,
                equal ? "equal" : "differ");
    std::fflush(stdout);
    return equal;
}

// A row whose outputs differ, or that has no measurement: no ratio.
inline void printCompareDiffer(const std::string& name, double bound)
{
    printCompare(name, std::numeric_limits<double>::quiet_NaN(), bound, false);
}

} // namespace vorlbench
