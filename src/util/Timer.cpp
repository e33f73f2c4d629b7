#include "util/Timer.h"

#include <CGAL/Timer.h>

namespace vorl {

Timer::Timer()
    : m_clock(std::make_unique<CGAL::Timer>())
{
}

Timer::~Timer() = default;

Timer::Timer(const Timer& other)
    : m_clock(std::make_unique<CGAL::Timer>(*other.m_clock))
    , m_nesting(other.m_nesting)
{
}

Timer& Timer::operator=(const Timer& other)
{
    if (this != &other) {
        *m_clock = *other.m_clock;
        m_nesting = other.m_nesting;
    }
    return *this;
}

void Timer::start()
{
    if (!m_clock->is_running())
        m_clock->start();
    ++m_nesting;
}

void Timer::stop(bool nested)
{
    // A stop without a matching start must not drive the count below 0,
    // or later nested stops would never stop the clock.
    if (m_nesting > 0)
        --m_nesting;
    if (nested && m_nesting != 0)
        return;
    if (m_clock->is_running())
        m_clock->stop();
    m_nesting = 0;
}

void Timer::reset()
{
    m_clock->reset();
    m_nesting = 0;
}

double Timer::getTime() const
{
    return m_clock->time();
}

bool Timer::isRunning() const
{
    return m_clock->is_running();
}

}  // namespace vorl
