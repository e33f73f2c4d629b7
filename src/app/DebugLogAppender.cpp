#include "app/DebugLogAppender.h"

#include "app/services/DebugLogFile.h"

#include <dcmtk/oflog/layout.h>
#include <dcmtk/oflog/spi/logevent.h>

#include <cstring>

namespace dcmtk {
namespace log4cplus {

DebugLogAppender::DebugLogAppender() = default;

DebugLogAppender::~DebugLogAppender()
{
    destructorImpl();
}

void DebugLogAppender::close()
{
}

void DebugLogAppender::append(const spi::InternalLoggingEvent& event)
{
    m_buffer.str(std::string());
    m_buffer.clear();
    layout->formatAndAppend(m_buffer, event);
    const std::string text = m_buffer.str();
    // A zero byte ends the text, as the library's C strings would.
    const QByteArray line(text.data(), int(strnlen(text.data(), text.size())));
    debugLogWriteMarkedLine(1, line);
    m_buffer.str(std::string());
}

}  // namespace log4cplus
}  // namespace dcmtk
