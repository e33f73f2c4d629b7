#pragma once

// A DICOM sender written out by hand, PDU by PDU, over a plain socket to
// 127.0.0.1: what a hostile peer can send that DCMTK's tools never would
// (a command naming another instance, UIDs with NUL bytes, sequences nested
// thousands deep, lengths that do not fit, bytes trickled or withheld).
// Every wait is bounded. No gtest here: the fuzz target uses it too.

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace vorl::test::net {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* CtImageStorage = "1.2.840.10008.5.1.4.1.1.2";
constexpr const char* ExplicitLittle = "1.2.840.10008.1.2.1";
constexpr const char* DeflatedExplicitLittle = "1.2.840.10008.1.2.1.99";

inline void put16be(Bytes& b, unsigned v)
{
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
inline void put32be(Bytes& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(std::uint8_t(v >> s));
}
inline void put16le(Bytes& b, unsigned v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32le(Bytes& b, std::uint32_t v)
{
    for (int s = 0; s <= 24; s += 8)
        b.push_back(std::uint8_t(v >> s));
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A UID value padded to even length with a NUL, as DICOM pads UIDs.
inline Bytes uidValue(const std::string& uid)
{
    Bytes v(uid.begin(), uid.end());
    if (v.size() % 2)
        v.push_back(0);
    return v;
}

// One element in implicit VR little endian (the command set's encoding).
inline Bytes implicitElement(unsigned group, unsigned element, const Bytes& value)
{
    Bytes b;
    put16le(b, group);
    put16le(b, element);
    put32le(b, std::uint32_t(value.size()));
    append(b, value);
    return b;
}
inline Bytes us(unsigned v)
{
    Bytes b;
    put16le(b, v);
    return b;
}

// One element in explicit VR little endian with a short length field.
inline Bytes explicitElement(unsigned group, unsigned element, const char vr[2], const Bytes& value)
{
    Bytes b;
    put16le(b, group);
    put16le(b, element);
    b.push_back(std::uint8_t(vr[0]));
    b.push_back(std::uint8_t(vr[1]));
    put16le(b, unsigned(value.size()));
    append(b, value);
    return b;
}

// The C-STORE request command set.
inline Bytes storeCommand(const std::string& sopClass, const std::string& sopInstance, unsigned messageId)
{
    Bytes body;
    append(body, implicitElement(0x0000, 0x0002, uidValue(sopClass)));
    append(body, implicitElement(0x0000, 0x0100, us(0x0001)));
    append(body, implicitElement(0x0000, 0x0110, us(messageId)));
    append(body, implicitElement(0x0000, 0x0700, us(0)));
    append(body, implicitElement(0x0000, 0x0800, us(0x0000)));
    append(body, implicitElement(0x0000, 0x1000, uidValue(sopInstance)));
    Bytes length;
    put32le(length, std::uint32_t(body.size()));
    Bytes command = implicitElement(0x0000, 0x0000, length);
    append(command, body);
    return command;
}

// An explicit little endian data set naming an instance, with `inner`
// (further elements, in tag order after (0020,000E)) at its end.
inline Bytes instanceDataSet(const std::string& sopClass, const std::string& sopInstance,
                             const std::string& series, const Bytes& inner = {})
{
    Bytes b;
    append(b, explicitElement(0x0008, 0x0016, "UI", uidValue(sopClass)));
    append(b, explicitElement(0x0008, 0x0018, "UI", uidValue(sopInstance)));
    append(b, explicitElement(0x0008, 0x0060, "CS", Bytes{'C', 'T'}));
    append(b, explicitElement(0x0020, 0x000E, "UI", uidValue(series)));
    append(b, inner);
    return b;
}

// Sequences of undefined length, each in an item of the one around it,
// `depth` deep: (0040,A730) Content Sequence.
inline Bytes nestedSequences(int depth)
{
    Bytes open, close;
    for (int i = 0; i < depth; ++i) {
        put16le(open, 0x0040);
        put16le(open, 0xA730);
        open.push_back('S');
        open.push_back('Q');
        put16le(open, 0);
        put32le(open, 0xFFFFFFFF);
        put16le(open, 0xFFFE);
        put16le(open, 0xE000);
        put32le(open, 0xFFFFFFFF);
    }
    for (int i = 0; i < depth; ++i) {
        put16le(close, 0xFFFE);
        put16le(close, 0xE00D);
        put32le(close, 0);
        put16le(close, 0xFFFE);
        put16le(close, 0xE0DD);
        put32le(close, 0);
    }
    append(open, close);
    return open;
}

// Pixel Data (7FE0,0010) OW that declares `declared` bytes and holds `held`.
inline Bytes pixelData(std::uint32_t declared, std::size_t held)
{
    Bytes b;
    put16le(b, 0x7FE0);
    put16le(b, 0x0010);
    b.push_back('O');
    b.push_back('W');
    put16le(b, 0);
    put32le(b, declared);
    b.resize(b.size() + held, 0);
    return b;
}

// A raw deflate stream, as the deflated transfer syntax carries a data set,
// padded to even length.
inline Bytes deflatedRaw(const Bytes& plain)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return Bytes();
    Bytes out(deflateBound(&z, uLong(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(done ? z.total_out : 0);
    deflateEnd(&z);
    // PDVs are of even length; inflation ignores the pad byte.
    if (out.size() % 2)
        out.push_back(0);
    return out;
}

class RawStoreSender {
public:
    ~RawStoreSender() { close(); }

    bool connectTo(int port)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return true;
        if (errno != EINTR)
            return false;
        // A signal broke the wait, not the connection: it goes on, and its
        // outcome comes as the socket turns writable.
        pollfd p{m_fd, POLLOUT, 0};
        int ready = 0;
        do
            ready = ::poll(&p, 1, 10000);
        while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        if (ready != 1 || ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return false;
        errno = error;
        return error == 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int fd() const { return m_fd; }

    bool sendAll(const Bytes& b) { return sendAll(b.data(), b.size()); }
    bool sendAll(const std::uint8_t* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= std::size_t(n);
        }
        return true;
    }
    // Exactly `size` bytes within `ms`; false on close, error or time-out.
    bool receive(std::uint8_t* data, std::size_t size, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (size > 0) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;  // a signal (a fuzzer's timer) is no answer
            if (ready <= 0)
                return false;
            const ssize_t n = ::recv(m_fd, data, size, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= std::size_t(n);
        }
        return true;
    }
    // Milliseconds until the peer closes the connection (or resets it), -1
    // when it stays open for `ms`. What arrives meanwhile is dropped.
    int msUntilClosed(int ms)
    {
        const auto start = std::chrono::steady_clock::now();
        std::uint8_t buf[4096];
        for (;;) {
            const int spent = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
            if (spent >= ms)
                return -1;
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, ms - spent);
            if (ready < 0 && errno == EINTR)
                continue;  // a signal (a fuzzer's timer) is no close
            if (ready <= 0)
                return -1;
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        }
    }
    // One PDU: its type, its body in `body`; 0 on failure.
    int readPdu(Bytes& body, int ms)
    {
        std::uint8_t h[6];
        if (!receive(h, 6, ms))
            return 0;
        const std::uint32_t len = (std::uint32_t(h[2]) << 24) | (std::uint32_t(h[3]) << 16) | (std::uint32_t(h[4]) << 8) | h[5];
        if (len > (1u << 24))
            return 0;
        body.assign(len, 0);
        if (len > 0 && !receive(body.data(), len, ms))
            return 0;
        return h[0];
    }

    static Bytes associateRequest(const std::string& called, const std::string& calling, const char* sopClass,
                                  const char* transferSyntax)
    {
        auto ae = [](const std::string& t) {
            std::string s = t.substr(0, 16);
            s.resize(16, ' ');
            return Bytes(s.begin(), s.end());
        };
        auto item = [](std::uint8_t type, const Bytes& value) {
            Bytes b{type, 0};
            put16be(b, unsigned(value.size()));
            append(b, value);
            return b;
        };
        auto text = [](const char* s) { return Bytes(s, s + std::strlen(s)); };
        Bytes body;
        put16be(body, 1);
        put16be(body, 0);
        append(body, ae(called));
        append(body, ae(calling));
        body.resize(body.size() + 32, 0);
        append(body, item(0x10, text("1.2.840.10008.3.1.1.1")));
        Bytes pc{1, 0, 0, 0};
        append(pc, item(0x30, text(sopClass)));
        append(pc, item(0x40, text(transferSyntax)));
        append(body, item(0x20, pc));
        Bytes maxLength;
        put32be(maxLength, 16384);
        append(body, item(0x50, item(0x51, maxLength)));
        Bytes pdu{0x01, 0};
        put32be(pdu, std::uint32_t(body.size()));
        append(pdu, body);
        return pdu;
    }

    // Association with one presentation context (id 1); true when it was
    // accepted with it.
    bool associate(int port, const char* transferSyntax = ExplicitLittle, const std::string& called = "QVNSCP",
                   const std::string& calling = "HOSTILE")
    {
        if (!connectTo(port) || !sendAll(associateRequest(called, calling, CtImageStorage, transferSyntax)))
            return false;
        Bytes body;
        if (readPdu(body, 10000) != 0x02)
            return false;
        // Presentation context results sit after the fixed 68 bytes.
        for (std::size_t i = 68; i + 4 <= body.size();) {
            const std::size_t len = (std::size_t(body[i + 2]) << 8) | body[i + 3];
            if (body[i] == 0x21 && i + 8 <= body.size())
                return body[i + 4] == 1 && body[i + 6] == 0;
            i += 4 + len;
        }
        return false;
    }

    // PDVs of one kind (command or data set) in P-DATA-TF PDUs of at most
    // 16 kB, the last one flagged.
    static Bytes pdvs(const Bytes& payload, bool command)
    {
        Bytes out;
        const std::size_t chunk = 16000;
        std::size_t at = 0;
        do {
            const std::size_t n = std::min(chunk, payload.size() - at);
            const bool last = at + n == payload.size();
            Bytes pdu{0x04, 0};
            put32be(pdu, std::uint32_t(n + 6));
            put32be(pdu, std::uint32_t(n + 2));
            pdu.push_back(1);
            pdu.push_back(std::uint8_t((command ? 1 : 0) | (last ? 2 : 0)));
            pdu.insert(pdu.end(), payload.begin() + long(at), payload.begin() + long(at + n));
            append(out, pdu);
            at += n;
        } while (at < payload.size());
        return out;
    }

    // The status of the C-STORE response that follows, -1 when none came
    // within `ms`.
    int readStoreStatus(int ms)
    {
        Bytes command;
        for (;;) {
            Bytes body;
            if (readPdu(body, ms) != 0x04)
                return -1;
            for (std::size_t i = 0; i + 6 <= body.size();) {
                const std::size_t len = (std::size_t(body[i]) << 24) | (std::size_t(body[i + 1]) << 16) |
                                        (std::size_t(body[i + 2]) << 8) | body[i + 3];
                if (len < 2 || i + 4 + len > body.size())
                    return -1;
                command.insert(command.end(), body.begin() + long(i + 6), body.begin() + long(i + 4 + len));
                if (body[i + 5] & 2)
                    return statusIn(command);
                i += 4 + len;
            }
        }
    }
    static int statusIn(const Bytes& c)
    {
        for (std::size_t i = 0; i + 8 <= c.size();) {
            const unsigned group = c[i] | (c[i + 1] << 8), element = c[i + 2] | (c[i + 3] << 8);
            const std::size_t len = c[i + 4] | (c[i + 5] << 8) | (std::size_t(c[i + 6]) << 16) | (std::size_t(c[i + 7]) << 24);
            if (group == 0 && element == 0x0900 && len == 2 && i + 10 <= c.size())
                return c[i + 8] | (c[i + 9] << 8);
            i += 8 + len;
        }
        return -1;
    }

    // One C-STORE on the open association; the response's status or -1.
    int store(const std::string& commandClass, const std::string& commandInstance, const Bytes& dataSet,
              int ms = 20000)
    {
        if (!sendAll(pdvs(storeCommand(commandClass, commandInstance, ++m_messageId), true)) ||
            !sendAll(pdvs(dataSet, false)))
            return -1;
        return readStoreStatus(ms);
    }
    bool release()
    {
        Bytes pdu{0x05, 0, 0, 0, 0, 4, 0, 0, 0, 0};
        Bytes body;
        return sendAll(pdu) && readPdu(body, 5000) == 0x06;
    }

private:
    int m_fd = -1;
    unsigned m_messageId = 0;
};

// Associates, stores one data set and releases: the status, or -1.
inline int storeOnce(int port, const std::string& commandClass, const std::string& commandInstance,
                     const Bytes& dataSet, const char* transferSyntax = ExplicitLittle)
{
    RawStoreSender s;
    if (!s.associate(port, transferSyntax))
        return -1;
    const int status = s.store(commandClass, commandInstance, dataSet);
    s.release();
    return status;
}

}  // namespace vorl::test::net
