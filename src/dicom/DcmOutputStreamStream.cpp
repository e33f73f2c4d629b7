/*
 * Carries DCMTK's output calls to a std::ostream: a buffer goes to the target piece by piece, and
 * the target's state after a piece decides whether the next one is tried.
 */
#include "dicom/DcmOutputStreamStream.h"

#include <algorithm>

namespace krv {

DcmStreamConsumer::~DcmStreamConsumer() = default;

offile_off_t DcmStreamConsumer::write(const void* buffer, offile_off_t length)
{
    if (!buffer || length <= 0 || !m_status.good() || !m_stream || !m_stream->good())
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    offile_off_t written = 0;
    while (written < length) {
        // 70 MiB go out as 32, 32 and 6 MiB; the count rises before the state is tested.
        const offile_off_t chunk = std::min(chunkBytes, length - written);
        m_stream->write(bytes + written, static_cast<std::streamsize>(chunk));
        written += chunk;
        if (!m_stream->good())
            break;
    }
    return written;
}

void DcmStreamConsumer::flush()
{
    if (m_stream)
        m_stream->flush();
}

// The base keeps the consumer's address only; it is used once this
// constructor has built it.
DcmOutputStreamStream::DcmOutputStreamStream(std::ostream& stream) : DcmOutputStream(&m_consumer), m_consumer(&stream)
{
}

DcmOutputStreamStream::~DcmOutputStreamStream()
{
    m_consumer.flush();
}

}  // namespace krv
