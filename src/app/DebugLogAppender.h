#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/appender.h>

#include <sstream>

namespace dcmtk {
namespace log4cplus {

// Routes the DICOM library's log events into the program's debug log, each
// line marked as coming from outside the program's own code. Events are
// dropped while the debug log is off.
class DebugLogAppender : public Appender {
public:
    DebugLogAppender();
    ~DebugLogAppender() override;

    void close() override;

protected:
    void append(const spi::InternalLoggingEvent& event) override;

private:
    std::ostringstream m_buffer;
};

}  // namespace log4cplus
}  // namespace dcmtk
