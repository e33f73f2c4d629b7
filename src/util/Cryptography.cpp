#include "util/Cryptography.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <istream>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>

namespace vorl {

namespace {

constexpr int blockSize = 16;
// EVP counts in int: larger texts go through the update step in pieces.
constexpr std::size_t updateChunk = std::size_t(1) << 30;

std::mutex& fallbackMutex()
{
    static std::mutex m;
    return m;
}

std::string& explicitFallback()
{
    static std::string value;
    return value;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool deriveKey(const std::string& passPhrase, std::array<unsigned char, blockSize>& key)
{
    const std::string phrase = passPhrase.empty() ? Cryptography::fallbackPassPhrase() : passPhrase;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(phrase.data(), phrase.size(), digest, &length, EVP_md5(), nullptr) != 1
        || length != key.size())
        return false;
    std::copy(digest, digest + key.size(), key.begin());
    return true;
}

// Runs the whole text through AES-128-CBC in one direction; false on any
// failed step, including a bad padding when deciphering.
bool runCipher(bool encrypt, const std::string& in, const std::string& passPhrase, std::string& out)
{
    try {
        std::array<unsigned char, blockSize> key{};
        const std::array<unsigned char, blockSize> iv{};
        if (!deriveKey(passPhrase, key))
            return false;

        CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        if (!ctx
            || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                                 encrypt ? 1 : 0) != 1
            || EVP_CIPHER_CTX_set_padding(ctx.get(), 1) != 1)
            return false;

        std::string result(in.size() + 2 * blockSize, '\0');
        auto* dst = reinterpret_cast<unsigned char*>(result.data());
        const auto* src = reinterpret_cast<const unsigned char*>(in.data());
        std::size_t written = 0;
        for (std::size_t done = 0; done < in.size();) {
            const std::size_t n = std::min(updateChunk, in.size() - done);
            int produced = 0;
            if (EVP_CipherUpdate(ctx.get(), dst + written, &produced, src + done, static_cast<int>(n)) != 1)
                return false;
            written += static_cast<std::size_t>(produced);
            done += n;
        }
        int produced = 0;
        if (EVP_CipherFinal_ex(ctx.get(), dst + written, &produced) != 1)
            return false;
        written += static_cast<std::size_t>(produced);
        result.resize(written);
        out = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The bytes from the read position to the end. A stream that cannot tell or
// seek (a pipe) is read until it ends. Returns false on a short read.
bool readRest(std::istream& input, std::string& bytes)
{
    bytes.clear();
    const std::streampos current = input.tellg();
    if (current != std::streampos(-1)) {
        input.seekg(0, std::ios::end);
        const std::streampos end = input.tellg();
        input.seekg(current);
        if (end != std::streampos(-1) && input.good()) {
            const std::streamoff count = end - current;
            if (count <= 0)
                return true;
            bytes.resize(static_cast<std::size_t>(count));
            input.read(bytes.data(), count);
            const std::streamsize got = input.gcount();
            bytes.resize(static_cast<std::size_t>(got));
            return got == count;
        }
        input.clear();
        input.seekg(current);
    }
    if (!input.good())
        return input.eof();
    char buffer[64 * 1024];
    while (input.read(buffer, sizeof buffer) || input.gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(input.gcount()));
    const bool ok = input.eof() && !input.bad();
    if (ok)
        input.clear(std::ios::eofbit);
    return ok;
}

bool writeAll(std::ostream& output, const std::string& bytes)
{
    if (!bytes.empty())
        output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !output.fail();
}

}  // namespace

std::string Cryptography::fallbackPassPhrase()
{
    {
        std::lock_guard<std::mutex> lock(fallbackMutex());
        if (!explicitFallback().empty())
            return explicitFallback();
    }
    const char* fromEnvironment = std::getenv(fallbackPassPhraseVariable);
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return defaultFallbackPassPhrase;
}

void Cryptography::setFallbackPassPhrase(const std::string& passPhrase)
{
    std::lock_guard<std::mutex> lock(fallbackMutex());
    explicitFallback() = passPhrase;
}

std::string Cryptography::encryptString(std::string plainText, std::string passPhrase)
{
    std::string cipherText;
    if (!runCipher(true, plainText, passPhrase, cipherText))
        return std::string();
    return cipherText;
}

std::string Cryptography::decryptString(std::string cipherText, std::string passPhrase)
{
    std::string plainText;
    if (!runCipher(false, cipherText, passPhrase, plainText))
        return cipherText;
    return plainText;
}

std::optional<std::string> Cryptography::tryDecryptString(std::string cipherText, std::string passPhrase)
{
    std::string plainText;
    if (!runCipher(false, cipherText, passPhrase, plainText))
        return std::nullopt;
    return plainText;
}

bool Cryptography::encryptStream(std::istream& input, std::ostream& output, std::string passPhrase)
{
    try {
        std::string bytes;
        const bool complete = readRest(input, bytes);
        std::string cipherText;
        if (!runCipher(true, bytes, passPhrase, cipherText))
            return false;
        return writeAll(output, cipherText) && complete;
    } catch (const std::exception&) {
        // Streams with exceptions enabled, or memory exhausted.
        return false;
    }
}

bool Cryptography::decryptStream(std::istream& input, std::ostream& output, std::string passPhrase)
{
    try {
        std::string bytes;
        const bool complete = readRest(input, bytes);
        std::string plainText;
        const bool deciphered = runCipher(false, bytes, passPhrase, plainText);
        return writeAll(output, deciphered ? plainText : bytes) && deciphered && complete;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vorl
