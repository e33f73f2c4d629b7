#include "HashStreams.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

#include <QByteArray>

namespace krv::encryption {

// ---------------------------------------------------------------- cipher

void CipherParameters::Destroy::operator()(CipherParameters* parameters) const
{
    if (!parameters)
        return;
    OPENSSL_cleanse(parameters, sizeof(*parameters));
    delete parameters;
}

CipherParameters::Owner CipherParameters::create() { return Owner(new CipherParameters()); }

void CipherParameters::destroy(Owner& parameters) { parameters.reset(); }

void CipherParameters::setKey(const Bytes& keyBytes)
{
    key.fill(0);
    std::copy_n(keyBytes.begin(), std::min(keyBytes.size(), key.size()), key.begin());
}

void CipherParameters::setIv(const Bytes& ivBytes)
{
    iv.fill(0);
    std::copy_n(ivBytes.begin(), std::min(ivBytes.size(), iv.size()), iv.begin());
}

namespace {

bool runCipher(const CipherParameters& p, const Bytes& in, Bytes& out, bool encrypting)
{
    if (in.size() >= (std::size_t(1) << 31))
        return false;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context)
        return false;
    bool ok = EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, p.key.data(), p.iv.data(),
                                encrypting ? 1 : 0) == 1;
    std::vector<unsigned char> work(ok ? in.size() + 16 : 0);
    int produced = 0;
    int last = 0;
    if (ok)
        ok = EVP_CipherUpdate(context, work.data(), &produced,
                              reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) == 1 &&
             EVP_CipherFinal_ex(context, work.data() + produced, &last) == 1;
    if (ok)
        out.assign(reinterpret_cast<const char*>(work.data()), std::size_t(produced + last));
    if (!work.empty())
        OPENSSL_cleanse(work.data(), work.size());
    EVP_CIPHER_CTX_free(context);
    return ok;
}

}  // namespace

bool CipherParameters::encrypt(const Bytes& plain, Bytes& out) const { return runCipher(*this, plain, out, true); }
bool CipherParameters::decrypt(const Bytes& cipher, Bytes& out) const { return runCipher(*this, cipher, out, false); }

// ---------------------------------------------------------------- hash state

namespace {
const EVP_MD* digestOf(std::int32_t kind)
{
    switch (kind) {
    case HashKind::Md5: return EVP_md5();
    case HashKind::Sha1: return EVP_sha1();
    case HashKind::Sha256: return EVP_sha256();
    default: return nullptr;
    }
}
}  // namespace

HashState::HashState(std::int32_t kind) : m_kind(kind)
{
    if (const EVP_MD* md = digestOf(kind)) {
        auto* context = EVP_MD_CTX_new();
        if (context && EVP_DigestInit_ex(context, md, nullptr) != 1) {
            EVP_MD_CTX_free(context);
            context = nullptr;
        }
        m_context = context;
    }
}

HashState::~HashState() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_context)); }

bool HashState::update(const void* data, std::size_t length)
{
    if (m_finalized || (!data && length))
        return false;
    if (m_kind == HashKind::None)
        return true;
    if (!m_context)
        return false;
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_context), data, length) == 1;
}

bool HashState::finalize()
{
    if (m_finalized)
        return true;
    m_finalized = true;
    if (m_kind == HashKind::None)
        return true;
    if (!m_context)
        return false;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_context), out, &length) != 1)
        return false;
    m_digest.assign(reinterpret_cast<const char*>(out), length);
    return true;
}

// ---------------------------------------------------------------- hash streams

HashStreamBuf::HashStreamBuf(std::streambuf* target, std::int32_t kind)
    : m_underlying(target), m_hash(kind), m_input(false)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

HashStreamBuf::HashStreamBuf(std::streambuf* source, std::int32_t kind, Bytes expected)
    : m_underlying(source), m_hash(kind), m_input(true), m_expected(std::move(expected))
{
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

HashStreamBuf::~HashStreamBuf()
{
    if (m_closed)
        return;
    if (!m_input)
        sync();
    if (!m_failed)
        m_hash.finalize();
    m_closed = true;
}

HashStreamBuf::int_type HashStreamBuf::overflow(int_type c)
{
    if (m_closed || m_input)
        return traits_type::eof();
    const std::streamsize n = pptr() - pbase();
    if (n > 0) {
        if (!m_failed && !m_hash.update(pbase(), std::size_t(n)))
            m_failed = true;
        if (!m_underlying || m_underlying->sputn(pbase(), n) != n) {
            m_failed = true;
            restartPutArea(m_buffer.data(), m_buffer.size(), traits_type::eof());
            return traits_type::eof();
        }
    }
    return restartPutArea(m_buffer.data(), m_buffer.size(), c);
}

HashStreamBuf::int_type HashStreamBuf::underflow()
{
    if (m_closed || !m_input || !m_underlying)
        return traits_type::eof();
    const std::streamsize n = m_underlying->sgetn(m_buffer.data(), std::streamsize(m_buffer.size()));
    if (n > 0 && !m_failed && !m_hash.update(m_buffer.data(), std::size_t(n)))
        m_failed = true;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + std::max<std::streamsize>(n, 0));
    return n > 0 ? traits_type::to_int_type(m_buffer[0]) : traits_type::eof();
}

int HashStreamBuf::sync()
{
    if (m_input)
        return 0;
    const bool ok = !traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof());
    if (m_underlying)
        m_underlying->pubsync();
    return ok ? 0 : -1;
}

void HashStreamBuf::close()
{
    if (!m_closed) {
        if (m_input)
            while (!m_failed && !traits_type::eq_int_type(underflow(), traits_type::eof())) {
            }
        if (!m_failed && !m_hash.finalize())
            m_failed = true;
        m_closed = true;
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
        setp(m_buffer.data(), m_buffer.data());
    }
    m_hash.finalize();
}

Bytes HashStreamBuf::digest()
{
    if (!m_closed)
        sync();
    close();
    return m_hash.digest();
}

bool HashStreamBuf::verify()
{
    close();
    return m_hash.digest() == m_expected;
}

HashOutputStream::HashOutputStream(std::ostream& target, std::int32_t kind)
    : std::ostream(nullptr), m_buffer(std::make_unique<HashStreamBuf>(target.rdbuf(), kind))
{
    rdbuf(m_buffer.get());
}

HashOutputStream::~HashOutputStream() { rdbuf(nullptr); }

HashInputStream::HashInputStream(std::istream& source, std::int32_t kind, Bytes expected)
    : std::istream(nullptr), m_buffer(std::make_unique<HashStreamBuf>(source.rdbuf(), kind, std::move(expected)))
{
    rdbuf(m_buffer.get());
}

HashInputStream::~HashInputStream() { rdbuf(nullptr); }

Bytes hashStreamDigest(std::ostream& stream)
{
    auto* buffer = dynamic_cast<HashStreamBuf*>(stream.rdbuf());
    return buffer ? buffer->digest() : Bytes();
}

bool verifyHashStream(std::istream& stream)
{
    auto* buffer = dynamic_cast<HashStreamBuf*>(stream.rdbuf());
    return buffer && buffer->verify();
}

// ---------------------------------------------------------------- digests

Bytes sha1Digest(const void* data, std::int32_t length)
{
    HashState state(HashKind::Sha1);
    if (length < 0 || !state.update(data, std::size_t(length)) || !state.finalize())
        return Bytes();
    return state.digest();
}

Bytes sha1Digest(const Bytes& bytes)
{
    HashState state(HashKind::Sha1);
    state.update(bytes.data(), bytes.size());
    state.finalize();
    return state.digest();
}

std::string bytesToHex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

Bytes hexToBytes(const std::string& hex)
{
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2)
        return Bytes();
    Bytes bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0)
            return Bytes();
        bytes.push_back(char(high * 16 + low));
    }
    return bytes;
}

// ---------------------------------------------------------------- settings values

namespace {
std::mutex g_pairMutex;
std::string g_key;
std::string g_iv;

std::string configured(const std::string& set, const char* variable, const char* fallback)
{
    if (!set.empty())
        return set;
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::string(fallback);
}

CipherParameters::Owner settingsParameters()
{
    auto parameters = CipherParameters::create();
    parameters->setKey(SettingsCipher::key());
    parameters->setIv(SettingsCipher::iv());
    return parameters;
}
}  // namespace

void SettingsCipher::setKeyAndIv(const std::string& key, const std::string& iv)
{
    std::lock_guard<std::mutex> lock(g_pairMutex);
    g_key = key;
    g_iv = iv;
}

std::string SettingsCipher::key()
{
    std::lock_guard<std::mutex> lock(g_pairMutex);
    return configured(g_key, keyVariable, defaultKey);
}

std::string SettingsCipher::iv()
{
    std::lock_guard<std::mutex> lock(g_pairMutex);
    return configured(g_iv, ivVariable, defaultIv);
}

QString SettingsCipher::encryptValue(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    const int zero = utf8.indexOf('\0');
    if (zero >= 0)
        utf8.truncate(zero);
    Bytes cipher;
    if (!settingsParameters()->encrypt(Bytes(utf8.constData(), std::size_t(utf8.size())), cipher))
        return QString();
    return QString::fromLatin1(QByteArray(cipher.data(), int(cipher.size())).toBase64());
}

QString SettingsCipher::decryptValue(const QString& stored)
{
    const QByteArray cipher = QByteArray::fromBase64(stored.toLatin1());
    Bytes plain;
    if (!settingsParameters()->decrypt(Bytes(cipher.constData(), std::size_t(cipher.size())), plain))
        return QString();
    const std::size_t zero = plain.find('\0');
    if (zero != Bytes::npos)
        plain.resize(zero);
    return QString::fromUtf8(plain.data(), int(plain.size()));
}

}  // namespace krv::encryption
