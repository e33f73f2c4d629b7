/*
 * Flushing the stream calls sync, which passes the collected text to the sink and empties the
 * buffer.
 */
#include "app/CWinOutDebugStringWrapperStreamBuffer.h"

#include "app/PlatformServices.h"

namespace krvutil {

CWinOutDebugStringWrapperStreamBuffer::CWinOutDebugStringWrapperStreamBuffer(Sink sink)
    : m_sink(sink ? std::move(sink) : fileDescriptorSink(2))
{
}

CWinOutDebugStringWrapperStreamBuffer::~CWinOutDebugStringWrapperStreamBuffer()
{
    // Text written after the last flush would otherwise be lost; the base buffer still exists
    // here.
    handOver();
}

CWinOutDebugStringWrapperStreamBuffer::Sink CWinOutDebugStringWrapperStreamBuffer::fileDescriptorSink(int fileDescriptor)
{
    return [fileDescriptor](const std::string& text) { krv::PlatformServices::writeDebugOutput(text, fileDescriptor); };
}

int CWinOutDebugStringWrapperStreamBuffer::sync()
{
    handOver();
    return 0;
}

void CWinOutDebugStringWrapperStreamBuffer::handOver()
{
    const std::string text = str();
    // Also called with an empty string when nothing was written since the last flush.
    m_sink(text);
    // Frees the buffer and resets every position: the next write starts afresh.
    str(std::string());
}

}  // namespace krvutil
