#pragma once

#include <ostream>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcostrma.h>

namespace krv {

// The end of a DCMTK output chain that hands every byte straight to a
// std::ostream, in chunks of at most 32 MiB. It keeps no buffer, so it is
// always flushed and never limits a write. A failing target stream shows up
// only as short or zero write counts; the consumer's own status stays good.
class DcmStreamConsumer : public DcmConsumer {
public:
    explicit DcmStreamConsumer(std::ostream* stream) : m_stream(stream) {}
    ~DcmStreamConsumer() override;

    OFBool good() const override { return m_status.good(); }
    OFCondition status() const override { return m_status; }
    OFBool isFlushed() const override { return OFTrue; }
    offile_off_t avail() const override { return 2147483647; }
    // 0 for a null buffer, no bytes, or a target that is not good; else the
    // bytes handed on, counting the chunk during which the target failed.
    offile_off_t write(const void* buffer, offile_off_t length) override;
    void flush() override;

    static constexpr offile_off_t chunkBytes = 0x2000000;

private:
    std::ostream* m_stream;
    OFCondition m_status = EC_Normal;
};

// A DCMTK output stream that writes into a std::ostream (not owned; it must
// outlive this object). Written through between transferInit and
// transferEnd like any DCMTK stream; destruction flushes the target.
class DcmOutputStreamStream : public DcmOutputStream {
public:
    explicit DcmOutputStreamStream(std::ostream& stream);
    ~DcmOutputStreamStream() override;

private:
    DcmStreamConsumer m_consumer;
};

}  // namespace krv
