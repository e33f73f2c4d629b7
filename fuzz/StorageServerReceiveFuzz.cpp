// The storage server's receive path from raw bytes: each input is what one
// peer sends on a connection to our server (association request, command
// and data set PDUs, release), then it closes its side and reads until the
// server is done with it. Whatever the bytes, the server answers or drops
// the connection in bounded time, stays up, and keeps only files named
// after well-formed UIDs below its output folder. The seeds are regression
// inputs: a sound C-STORE, a command naming another instance, UIDs with a
// NUL, sequences nested 8,000 deep, a value that declares 600 MB, a deflated
// data set that inflates past the limit, and a cut TLS ClientHello; the
// corpus adds a command whose element declares 2 GB.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dicom/net/KRV_SCP.h"
#include "dicom/net/ReceivedInstanceNaming.h"
#include "dicom/net/RawStoreSender.h"

using namespace vorl::test::net;

namespace {

const std::string Series = "1.2.826.0.1.3680043.99.90";

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

struct Server {
    krv::KRV_SCP scp;
    std::thread loop;
    std::string output;
    int port = 0;

    Server()
    {
        // DCMTK warns twice for every 8 bytes of some damaged data sets (a
        // deflated one of zeros: 900,000 lines for 33 KB sent), which, written
        // out, held a connection past the time-outs below; the program sends
        // DCMTK's log to its debug log, here none is wanted.
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        output = vorl::fuzz::scratchPath("received");
        std::filesystem::create_directories(output);
        port = freeLoopbackPort();
        DcmSCPConfig& cfg = scp.getConfig();
        cfg.setAETitle("QVNSCP");
        cfg.setPort(Uint16(port));
        cfg.setACSETimeout(2);
        cfg.setDIMSETimeout(2);
        cfg.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
        cfg.setConnectionTimeout(1);
        cfg.setHostLookupEnabled(OFFalse);
        if (scp.loadAssociationCfgFile("/etc/dcmtk/storescp.cfg").bad() ||
            scp.setAndCheckAssociationProfile("default").bad()) {
            std::fprintf(stderr, "no association profile\n");
            std::abort();
        }
        scp.setOutputDirectory(output.c_str());
        scp.setAcceptedCallers({}, true);
        scp.setMaximumInstanceBytes(16 << 20);
        if (scp.initForRestart().bad() || scp.openListenPort().bad()) {
            std::fprintf(stderr, "server does not start\n");
            std::abort();
        }
        loop = std::thread([this] { scp.acceptAssociations(); });
    }
    ~Server()
    {
        scp.requestStop();
        loop.join();
    }
};

Server* server = nullptr;

Server& theServer()
{
    if (!server) {
        server = new Server;
        std::atexit([] {
            delete server;
            server = nullptr;
        });
    }
    return *server;
}

// Every file kept lies in a series folder (or the output folder) and is
// named <modality>.<UID>.dcm after well-formed UIDs.
void checkKeptFiles(const std::string& output)
{
    for (const auto& e : std::filesystem::recursive_directory_iterator(output)) {
        if (!e.is_regular_file())
            continue;
        const std::string name = e.path().filename().string();
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
            continue;
        const std::string folder = e.path().parent_path().filename().string();
        const bool inSeries = e.path().parent_path() == output || krv::isWellFormedUid(folder.c_str());
        const std::size_t dot = name.find('.');
        const bool named = dot != std::string::npos && name.size() > dot + 5 &&
                           name.compare(name.size() - 4, 4, ".dcm") == 0 &&
                           krv::isWellFormedUid(name.substr(dot + 1, name.size() - dot - 5).c_str());
        if (!inSeries || !named) {
            std::fprintf(stderr, "kept a file under a name no UID gives: %s\n", e.path().c_str());
            std::abort();
        }
    }
}

Bytes session(const Bytes& dataSet, const std::string& commandInstance, const char* transferSyntax = ExplicitLittle)
{
    Bytes b = RawStoreSender::associateRequest("QVNSCP", "FUZZ", CtImageStorage, transferSyntax);
    append(b, RawStoreSender::pdvs(storeCommand(CtImageStorage, commandInstance, 1), true));
    append(b, RawStoreSender::pdvs(dataSet, false));
    append(b, Bytes{0x05, 0, 0, 0, 0, 4, 0, 0, 0, 0});
    return b;
}

}  // namespace

// DCMTK's parser of an association request drops the list it was filling
// when a presentation context item inside is broken (32 bytes a request);
// only here, where such requests are the point, is that leak let through.
extern "C" const char* __lsan_default_suppressions() { return "leak:LST_Create\n"; }

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t* data, std::size_t size))
{
    auto seed = [add](const Bytes& b) { add(b.data(), b.size()); };
    const std::string one = Series + ".1", two = Series + ".2";
    seed(session(instanceDataSet(CtImageStorage, one, Series, pixelData(64, 64)), one));
    seed(session(instanceDataSet(CtImageStorage, two, Series), one));
    seed(session(instanceDataSet(CtImageStorage, std::string("1.2.3\0/../x", 11), Series), "1.2.3"));
    seed(session(instanceDataSet(CtImageStorage, one, std::string("1.2\0/..", 7)), one));
    seed(session(instanceDataSet(CtImageStorage, one, Series, nestedSequences(8000)), one));
    seed(session(instanceDataSet(CtImageStorage, one, Series, pixelData(600u << 20, 16)), one));
    seed(session(deflatedRaw(instanceDataSet(CtImageStorage, one, Series, pixelData(32u << 20, 32u << 20))), one,
                 DeflatedExplicitLittle));
    seed(Bytes{0x16, 0x03, 0x01, 0x00, 0xa5, 0x01, 0x00, 0x00, 0xa1, 0x03});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Server& s = theServer();
    RawStoreSender peer;
    // Tens of thousands of connections a minute can use up this side's
    // ephemeral ports for a while; only a server refusing for seconds on
    // end has stopped taking connections.
    bool connected = peer.connectTo(s.port);
    for (int tries = 0; !connected && errno == EADDRNOTAVAIL && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        connected = peer.connectTo(s.port);
    }
    if (!connected) {
        std::fprintf(stderr, "the server does not take connections any more (%s)\n", std::strerror(errno));
        std::abort();
    }
    peer.sendAll(data, size);
    ::shutdown(peer.fd(), SHUT_WR);
    // Answered or dropped within the time-outs (2 s each).
    if (peer.msUntilClosed(15000) < 0) {
        std::fprintf(stderr, "the server held a connection whose peer had said everything\n");
        std::abort();
    }
    static unsigned runs = 0;
    if (++runs % 50 == 0)
        checkKeptFiles(s.output);
    return 0;
}
