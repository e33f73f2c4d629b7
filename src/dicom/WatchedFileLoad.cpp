#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include <QByteArray>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmf.h>

#include "dicom/DeclaredLengths.h"

namespace dcm {
namespace {

// A plain file producer that counts the bytes it hands on: under a
// deflated data set they are the compressed bytes.
class CountingProducer : public DcmFileProducer {
public:
    explicit CountingProducer(const OFFilename& name) : DcmFileProducer(name) {}
    std::uint64_t position() const { return m_position; }

    offile_off_t read(void* buf, offile_off_t buflen) override
    {
        const offile_off_t n = DcmFileProducer::read(buf, buflen);
        m_position += std::uint64_t(n);
        return n;
    }
    offile_off_t skip(offile_off_t skiplen) override
    {
        const offile_off_t n = DcmFileProducer::skip(skiplen);
        m_position += std::uint64_t(n);
        return n;
    }
    void putback(offile_off_t num) override
    {
        DcmFileProducer::putback(num);
        m_position -= std::min(m_position, std::uint64_t(num));
    }

private:
    std::uint64_t m_position = 0;
};

// DcmInputFileStream with a watch: long values left in a plain file are read
// from it later, as DCMTK's own file stream leaves them. DCMTK reads a value
// in one call (gigabytes of pixel data from a deflated data set), so reads
// and skips go in pieces, the watch asked between them.
class WatchedFileStream : public DcmInputStream {
public:
    WatchedFileStream(const OFFilename& name, const CheckWatch& watch, std::uint64_t size)
        : DcmInputStream(&m_producer)  // the base keeps the pointer only
        , m_producer(name)
        , m_name(name)
        , m_watch(watch)
        , m_size(size)
    {
    }
    bool stopped() const { return m_stopped; }

    OFBool good() const override { return !m_stopped && DcmInputStream::good(); }
    OFCondition status() const override { return m_stopped ? OFCondition(CheckStopped) : DcmInputStream::status(); }
    OFBool eos() override { return m_stopped || DcmInputStream::eos(); }
    offile_off_t avail() override { return m_stopped ? 0 : DcmInputStream::avail(); }
    offile_off_t read(void* buf, offile_off_t buflen) override
    {
        return inPieces(buflen, [this, buf](offile_off_t done, offile_off_t piece) {
            return DcmInputStream::read(static_cast<char*>(buf) + done, piece);
        });
    }
    offile_off_t skip(offile_off_t skiplen) override
    {
        return inPieces(skiplen, [this](offile_off_t, offile_off_t piece) { return DcmInputStream::skip(piece); });
    }
    DcmInputStreamFactory* newFactory() const override
    {
        return currentProducer() == &m_producer ? new DcmInputFileStreamFactory(m_name, tell()) : nullptr;
    }

private:
    static constexpr offile_off_t piece = offile_off_t(1) << 20;
    static constexpr std::uint64_t watchEvery = std::uint64_t(16) << 20;

    // As one call of `step` over all of `length` would go: ends short where
    // a piece comes short.
    template <typename Step>
    offile_off_t inPieces(offile_off_t length, Step step)
    {
        offile_off_t done = 0;
        while (done < length && goOn()) {
            const offile_off_t asked = std::min(length - done, piece);
            const offile_off_t n = step(done, asked);
            if (n > 0)
                done += n;
            if (n < asked)
                break;
        }
        return done;
    }

    bool goOn()
    {
        if (m_stopped || !m_watch)
            return !m_stopped;
        const std::uint64_t read = std::uint64_t(tell());
        if (read < m_nextWatch)
            return true;
        m_nextWatch = read + watchEvery;
        const double share = m_size ? std::min(1.0, double(m_producer.position()) / double(m_size)) : 0.0;
        m_stopped = !m_watch(share);
        return !m_stopped;
    }

    CountingProducer m_producer;
    OFFilename m_name;
    const CheckWatch& m_watch;
    std::uint64_t m_size;
    std::uint64_t m_nextWatch = watchEvery;
    bool m_stopped = false;
};

}  // namespace

OFCondition loadWatchedFile(DcmFileFormat& file, const QString& path, std::uint32_t maxReadLength,
                            const CheckWatch& watch)
{
    const QByteArray utf8 = path.toUtf8();
    struct stat st;
    const std::uint64_t size = ::stat(utf8.constData(), &st) == 0 ? std::uint64_t(st.st_size) : 0;
    const OFFilename name(utf8.constData(), OFTrue);
    WatchedFileStream stream(name, watch, size);
    OFCondition result = stream.status();
    if (result.bad())
        return result;
    result = file.clear();
    if (result.bad())
        return result;
    file.setReadMode(ERM_autoDetect);
    file.transferInit();
    result = file.read(stream, EXS_Unknown, EGL_noChange, maxReadLength);
    file.transferEnd();
    if (stream.stopped()) {
        // What was read up to the stop is no file.
        file.clear();
        return CheckStopped;
    }
    return result;
}

}  // namespace dcm
