/*
 * Supplies scalar arithmetic and the process-wide random sequence. The random methods all reach
 * the shared state through one atomic step, so a draw by one caller moves the sequence on for the
 * others. Storing a seed restarts that sequence, so reproducible results need the seed set before
 * the first draw and the same order of draws afterwards.
 */
#include "core/Mathematics.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "core/NumericCast.h"

namespace vorl {

namespace {

// Linear congruential generator of the classic C library kind (multiplier
// 214013, increment 2531011, bits 16..30 of the state), so that draws are
// 15-bit on every platform. Atomic so that concurrent callers share one
// sequence without a data race; no lock is taken.
std::atomic<std::uint32_t> randomState{1u};

int nextDraw()
{
    std::uint32_t current = randomState.load(std::memory_order_relaxed);
    std::uint32_t next;
    // A failed exchange reloads current, so next is recomputed from the newest state and no step
    // is lost or handed out twice. The weak form may also fail spuriously, which the loop absorbs.
    do {
        next = current * 214013u + 2531011u;
    } while (!randomState.compare_exchange_weak(current, next, std::memory_order_relaxed));
    // From state 1 the step gives 2745024, and 2745024 >> 16 is 41, the first draw of the default
    // sequence.
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

}  // namespace

int Mathematics::round(double x)
{
    return truncateToInteger<std::int32_t>(std::floor(x + 0.5));
}

bool Mathematics::pointFiveValue(double x)
{
    return std::floor(x) == x - 0.5;
}

bool Mathematics::pointZeroValue(double x)
{
    return std::floor(x) == x;
}

bool Mathematics::areSimilarWithTolerance(double a, double b, double tolerance)
{
    return tolerance >= std::fabs(b - a);
}

double Mathematics::factorial(int n)
{
    if (n < 0)
        return -1.0;
    double result = 1.0;
    for (int i = n; i > 1; --i)
        result *= i;
    return result;
}

double Mathematics::binomialCoefficient(int n, int k)
{
    if (n < 0 || k < 0 || k > n)
        return -1.0;
    // For n = 5 and k = 2 this is 120 / (6 * 2) = 10.
    return factorial(n) / (factorial(n - k) * factorial(k));
}

std::pair<int, int> Mathematics::makeSortedIDPair(int a, int b)
{
    return b < a ? std::make_pair(b, a) : std::make_pair(a, b);
}

void Mathematics::initializeRandomGenerator()
{
    // Two calls within the same second store the same seed and so restart the same sequence.
    initializeRandomGenerator(static_cast<unsigned int>(std::time(nullptr)));
}

void Mathematics::initializeRandomGenerator(unsigned int seed)
{
    randomState.store(static_cast<std::uint32_t>(seed), std::memory_order_relaxed);
}

int Mathematics::randomDraw()
{
    return nextDraw();
}

double Mathematics::randomValue()
{
    return static_cast<double>(nextDraw()) / static_cast<double>(randomMaximum);
}

bool Mathematics::randomDecision(double probability)
{
    // The largest quotient is 32767 / 32767 = 1, so a probability of 1.0 or more succeeds on every
    // draw, and a negative one never does.
    return probability >= static_cast<double>(nextDraw()) / static_cast<double>(randomMaximum);
}

Vector Mathematics::randomVector(const Vector& a, const Vector& b)
{
    const int n = min2(a.getComponentCount(), b.getComponentCount());
    Vector result(n);
    for (int i = 0; i < n; ++i)
        result[i] = a[i] + randomValue() * (b[i] - a[i]);
    return result;
}

}  // namespace vorl
