/*
 * Stores the data set of one C-STORE in a file without parsing it, then judges the stored bytes
 * before a parser sees them. receiveDataSetIntoFile has DCMTK write the meta header, closes that
 * stream, and appends the data set through a consumer that caps the file yet counts what arrives.
 * The ReceivedDataSet it fills carries metaBytes, where checkReceivedDataSet starts to inflate a
 * deflated set, so the two run in that order on the same path. A deflated set is judged by its
 * inflated size, another by its declared lengths.
 */
#include "dicom/net/ReceivedDataSet.h"

#include <QFile>

#include <dcmtk/dcmdata/dcostrma.h>
#include <dcmtk/dcmdata/dcostrmf.h>

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "dicom/DeclaredLengths.h"

namespace krv {

namespace {

// Appends to the file up to a limit and counts what comes past it. A write
// that fails is remembered, never passed back to DCMTK as a short write: the
// reception goes on to its end so that the sender hears a refusal.
class CappedFileConsumer : public DcmConsumer {
public:
    // Append mode keeps the meta header that is already in the file and puts the data set right
    // behind it.
    CappedFileConsumer(const OFString& path, qint64 limit) : m_limit(limit), m_file(std::fopen(path.c_str(), "ab")) {}
    ~CappedFileConsumer() override
    {
        if (m_file && std::fclose(m_file) != 0)
            m_failed = true;
    }
    bool close()
    {
        if (m_file && std::fclose(m_file) != 0)
            m_failed = true;
        // Cleared so that the destructor does not close the same file again.
        m_file = nullptr;
        return !m_failed;
    }

    OFBool good() const override { return OFTrue; }
    OFCondition status() const override { return EC_Normal; }
    OFBool isFlushed() const override { return OFTrue; }
    // Offers 1 GiB of room at each call, so the stream above does not take the consumer for full
    // and hold bytes back.
    offile_off_t avail() const override { return offile_off_t(1) << 30; }
    offile_off_t write(const void* buf, offile_off_t buflen) override
    {
        // Counted before the limit test, so a block that crosses the limit is dropped whole. With
        // a limit of 100 and blocks of 60, the first is written, the second raises the count to
        // 120 and is dropped, and the file keeps 60 data bytes.
        m_count += qint64(buflen);
        if (m_limit > 0 && m_count > m_limit)
            return buflen;
        if (!m_file || std::fwrite(buf, 1, size_t(buflen), m_file) != size_t(buflen))
            m_failed = true;
        return buflen;
    }
    void flush() override
    {
        if (m_file && std::fflush(m_file) != 0)
            m_failed = true;
    }

    qint64 count() const { return m_count; }
    bool failed() const { return m_failed || !m_file; }

private:
    qint64 m_limit;
    qint64 m_count = 0;
    std::FILE* m_file;
    bool m_failed = false;
};

// Opens up the base constructor that takes a consumer. The consumer is held by pointer and must
// outlive the stream, hence the order of the two locals in receiveDataSetIntoFile.
class ConsumerStream : public DcmOutputStream {
public:
    explicit ConsumerStream(DcmConsumer* consumer) : DcmOutputStream(consumer) {}
};

// Inflates the raw deflate stream from `offset` to the end, dropping the
// bytes, and stops as soon as it gives more than `limit`.
DataSetBytes inflatedSize(QFile& file, qint64 offset, qint64 limit)
{
    if (!file.seek(offset))
        return DataSetBytes::Unreadable;
    z_stream z{};
    // Negative window bits make zlib expect raw deflate data, without a zlib header or checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return DataSetBytes::Unreadable;
    std::vector<unsigned char> in(1 << 16), out(1 << 16);
    qint64 total = 0;
    int ret = Z_OK;
    DataSetBytes verdict = DataSetBytes::Fit;
    while (verdict == DataSetBytes::Fit && ret != Z_STREAM_END) {
        const qint64 got = file.read(reinterpret_cast<char*>(in.data()), qint64(in.size()));
        if (got <= 0)
            break;
        z.next_in = in.data();
        z.avail_in = uInt(got);
        while (z.avail_in > 0 && ret != Z_STREAM_END) {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            ret = inflate(&z, Z_NO_FLUSH);
            if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
                verdict = DataSetBytes::Malformed;
                break;
            }
            // Adds what this call produced: 65536 less the room left, so 65000 left means 536
            // bytes. As the test follows each call, the total passes the limit by at most one
            // buffer.
            total += qint64(out.size() - z.avail_out);
            if (limit > 0 && total > limit) {
                verdict = DataSetBytes::TooLarge;
                break;
            }
            // Z_BUF_ERROR only says that zlib could not go on. With output room left it wants more
            // input, so this ends the inner loop and the outer one reads the next block.
            if (ret == Z_BUF_ERROR && z.avail_out != 0)
                break;
        }
    }
    inflateEnd(&z);
    return verdict;
}

}  // namespace

OFCondition receiveDataSetIntoFile(T_ASC_Association* assoc, T_ASC_PresentationContextID presId,
                                   const T_DIMSE_C_StoreRQ& request, const OFString& path, qint64 limit,
                                   T_DIMSE_BlockingMode blocking, int timeout, ReceivedDataSet& result)
{
    result = ReceivedDataSet();
    DcmOutputFileStream* metaStream = nullptr;
    OFCondition cond = DIMSE_createFilestream(OFFilename(path.c_str()), &request, assoc, presId, 1, &metaStream);
    if (cond.good() && metaStream && !metaStream->good())
        cond = metaStream->status();
    // Closing the stream puts the header on disk. The size taken next is then the header's length,
    // and the consumer appends after it.
    delete metaStream;
    if (cond.bad())
        result.writeFailed = true;
    result.metaBytes = qint64(QFile(QString::fromUtf8(path.c_str())).size());
    // The data set is read in full even when the file failed: the sender is
    // answered, not cut off.
    CappedFileConsumer consumer(path, result.writeFailed ? 1 : limit);
    ConsumerStream stream(&consumer);
    T_ASC_PresentationContextID dataPresId = presId;
    cond = DIMSE_receiveDataSetInFile(assoc, blocking, timeout, &dataPresId, &stream, nullptr, nullptr);
    // Pushes on what the stream may still hold before the count is taken and the file closed.
    stream.flush();
    result.dataSetBytes = consumer.count();
    // Compared with the caller's limit, not with the cap of 1 that the consumer gets after a
    // failed header.
    result.overLimit = limit > 0 && consumer.count() > limit;
    if (!consumer.close())
        result.writeFailed = true;
    // Tells only how the network reception went. A failed write or an overlong set shows in the
    // result alone, so callers have to look at both.
    return cond;
}

DataSetBytes checkReceivedDataSet(const OFString& path, const ReceivedDataSet& received, bool deflated, qint64 limit)
{
    QFile file(QString::fromUtf8(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return DataSetBytes::Unreadable;
    // The meta header is never deflated, so inflating starts behind it. The limit matters on this
    // path only.
    if (deflated)
        return inflatedSize(file, received.metaBytes, limit);
    const qint64 size = file.size();
    if (size <= 0)
        return DataSetBytes::Unreadable;
    // Mapped, not read: the walk touches the element headers only.
    const uchar* bytes = file.map(0, size);
    if (!bytes)
        return DataSetBytes::Unreadable;
    const bool fits = dcm::declaredLengthsFit(reinterpret_cast<const char*>(bytes), std::size_t(size));
    file.unmap(const_cast<uchar*>(bytes));
    return fits ? DataSetBytes::Fit : DataSetBytes::Malformed;
}

}  // namespace krv
