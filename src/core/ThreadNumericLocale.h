#pragma once

#include <clocale>
#include <locale.h>

// The C numeric locale for the calling thread while the object lives; the
// process-wide locale and other threads are not touched.
class ThreadNumericLocale {
public:
    ThreadNumericLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~ThreadNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    ThreadNumericLocale(const ThreadNumericLocale&) = delete;
    ThreadNumericLocale& operator=(const ThreadNumericLocale&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = static_cast<locale_t>(0);
};
