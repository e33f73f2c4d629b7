#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace krvutil {

// Collects what is written to a standard stream and hands it, at every flush,
// to the platform's debug channel as one string.
class CWinOutDebugStringWrapperStreamBuffer : public std::stringbuf {
public:
    using Sink = std::function<void(const std::string&)>;

    // Without a sink the text goes to the debug channel (standard error here).
    explicit CWinOutDebugStringWrapperStreamBuffer(Sink sink = Sink());
    ~CWinOutDebugStringWrapperStreamBuffer() override;

    // A sink writing to the given file descriptor, e.g. 1 for a buffer behind std::cout.
    static Sink fileDescriptorSink(int fileDescriptor);

protected:
    int sync() override;

private:
    void handOver();

    Sink m_sink;
};

}  // namespace krvutil
