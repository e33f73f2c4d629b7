// What an archive sends the client, as raw bytes off the socket: PDUs
// through the guard that holds each data set until it is whole and walks
// it, then every data set it passed through DCMTK's reader, as the DIMSE
// layer reads an answer. The first byte picks how the bytes are split into
// reads. Whatever comes, nothing crashes, the guard hands on exactly the
// bytes it took and in order, and it passes no data set that nests deeper
// than the bound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/net/AnswerGuard.h"
#include "dicom/net/PduBytes.h"

namespace {

// Contexts as an association might have accepted them.
std::string syntaxOf(unsigned char id)
{
    switch (id % 4) {
    case 1: return UID_LittleEndianExplicitTransferSyntax;
    case 3: return UID_LittleEndianImplicitTransferSyntax;
    case 2: return UID_BigEndianExplicitTransferSyntax;
    default: return std::string();  // none accepted: the walk guesses
    }
}

void readAsDimseDoes(const std::string& bytes, const std::string& syntax)
{
    if (!dcm::datasetNestingDepthFits(bytes.data(), bytes.size(), syntax)) {
        std::fprintf(stderr, "the guard passed a data set nested too deep\n");
        std::abort();
    }
    DcmDataset dataset;
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.data(), offile_off_t(bytes.size()));
    stream.setEos();
    const E_TransferSyntax xfer = syntax.empty() ? EXS_Unknown : DcmXfer(syntax.c_str()).getXfer();
    dataset.transferInit();
    dataset.read(stream, xfer, EGL_withoutGL);
    dataset.transferEnd();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    namespace wire = vorl::test::wire;
    const std::string split(1, '\x40');
    vorl::fuzz::addSeed(add, split + wire::findAnswer(wire::nested(3)));
    vorl::fuzz::addSeed(add, split + wire::findAnswer(wire::nested(3), 3));
    vorl::fuzz::addSeed(add, std::string(1, '\x07') + wire::findAnswer(wire::nested(40)));
    // The answers that once ended the process, and one near the bound.
    vorl::fuzz::addSeed(add, split + wire::findAnswer(wire::nested(10000)));
    vorl::fuzz::addSeed(add, split + wire::findAnswer(wire::nested(129)));
    vorl::fuzz::addSeed(add, split + wire::findAnswer(wire::oversized()));
    // A data set split into many small fragments.
    vorl::fuzz::addSeed(add, split + wire::pdata(1, false, wire::nested(30), 17) +
                                 wire::pdata(1, true, wire::findResponse(1, 0, false)));
    // A release answer and an abort.
    vorl::fuzz::addSeed(add, split + wire::pdu(0x06, std::string(4, '\0')) + wire::pdu(0x07, std::string(4, '\0')));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const std::size_t readSize = 1 + data[0];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    // A small bound, so that the size refusal is reached too.
    krv::IncomingPduGuard guard(syntaxOf, 64 * 1024);
    guard.onDataSet(readAsDimseDoes);
    std::string handedOn;
    char out[16384];
    for (std::size_t at = 0; at < input.size(); at += readSize) {
        if (!guard.take(input.data() + at, std::min(readSize, input.size() - at)))
            break;
        while (guard.cleared() > 0)
            handedOn.append(out, guard.release(out, sizeof out));
    }
    if (input.compare(0, handedOn.size(), handedOn) != 0) {
        std::fprintf(stderr, "the guard handed on bytes it did not take\n");
        std::abort();
    }
    return 0;
}
