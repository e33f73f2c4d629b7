/*
 * Loads an RSA key from PEM text into a holder and uses it for hybrid enciphering through OpenSSL.
 * The holder owns its EVP_PKEY: loadKey() replaces it, destroy() frees it, and both go through
 * release(). encrypt() works with a public or a private key, while decrypt() refuses unless
 * isPrivate is set. The two share one layout, RSA block first and AES ciphertext after it, so a
 * change on one side has to be made on the other.
 */
#include "app/services/AsymmetricKey.h"

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Parses the PEM text itself rather than loadKey()'s BIO, which the private-key attempt has
// already read from. The caller owns the returned key; null means the text held no such key.
EVP_PKEY* readPublicPkcs1(const QByteArray& pem)
{
    EVP_PKEY* key = nullptr;
    OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", "type-specific", "RSA",
                                                              EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    if (!decoder)
        return nullptr;
    // The decoder advances both the pointer and the length, so it gets local copies.
    const auto* data = reinterpret_cast<const unsigned char*>(pem.constData());
    std::size_t length = std::size_t(pem.size());
    if (!OSSL_DECODER_from_data(decoder, &data, &length)) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    OSSL_DECODER_CTX_free(decoder);
    return key;
}

// Also resets the fields, so a failed loadKey() leaves an empty holder that encrypt() and
// decrypt() refuse, and a second release frees nothing twice.
void release(AsymmetricKey* holder)
{
    EVP_PKEY_free(holder->key);
    holder->key = nullptr;
    holder->isPrivate = false;
    holder->loaded = false;
}

}  // namespace

AsymmetricKey* AsymmetricKey::create()
{
    return new AsymmetricKey;
}

void AsymmetricKey::destroy(AsymmetricKey* holder)
{
    if (!holder)
        return;
    release(holder);
    delete holder;
}

bool AsymmetricKey::loadKey(AsymmetricKey* holder, const QByteArray& pem)
{
    if (!holder)
        return false;
    release(holder);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return false;
    if (EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)) {
        // A PEM private key may be of another kind, such as EC; it is freed here because the
        // holder has not taken it over yet.
        if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
            EVP_PKEY_free(key);
            return false;
        }
        holder->key = key;
        holder->isPrivate = true;
    } else if (EVP_PKEY* key = readPublicPkcs1(pem)) {
        holder->key = key;
        holder->isPrivate = false;
    } else {
        return false;
    }
    holder->loaded = true;
    return true;
}

bool AsymmetricKey::encrypt(AsymmetricKey* holder, const QByteArray& input, std::vector<unsigned char>& output)
{
    if (!holder || !holder->loaded || !holder->key || input.isEmpty())
        return false;
    const int modulusSize = EVP_PKEY_get_size(holder->key);
    // PKCS#1 v1.5 padding takes at least 11 bytes of the block. With a 2048-bit key the modulus is
    // 256 bytes, which leaves 245 for the material; the first 48 serve as key and IV, the rest is
    // only random filling.
    const int materialSize = modulusSize - 11;
    if (materialSize < symmetricKeySize + initialisationVectorSize)
        return false;

    std::vector<unsigned char> material(static_cast<std::size_t>(materialSize));
    if (RAND_bytes(material.data(), materialSize) != 1)
        return false;

    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> rsa(EVP_PKEY_CTX_new_from_pkey(nullptr, holder->key, nullptr));
    if (!rsa || EVP_PKEY_encrypt_init(rsa.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(rsa.get(), RSA_PKCS1_PADDING) <= 0)
        return false;
    // Room for the RSA block, the input and the AES padding. For 100 input bytes and a 256-byte
    // modulus that is 388 bytes, of which 256 + 112 = 368 remain after the final resize.
    std::vector<unsigned char> result(std::size_t(modulusSize) + std::size_t(input.size()) + 32);
    std::size_t blockSize = std::size_t(modulusSize);
    if (EVP_PKEY_encrypt(rsa.get(), result.data(), &blockSize, material.data(), material.size()) <= 0
        || blockSize != std::size_t(modulusSize))
        return false;

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> aes(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    unsigned char* cipherText = result.data() + blockSize;
    if (!aes
        || EVP_EncryptInit_ex(aes.get(), EVP_aes_256_cbc(), nullptr, material.data(),
                              material.data() + symmetricKeySize) != 1
        || EVP_EncryptUpdate(aes.get(), cipherText, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                             int(input.size())) != 1
        || EVP_EncryptFinal_ex(aes.get(), cipherText + written, &finalWritten) != 1)
        return false;
    // CBC padding adds 1 to 16 bytes, so the true length is known only after the final step.
    result.resize(blockSize + std::size_t(written) + std::size_t(finalWritten));
    OPENSSL_cleanse(material.data(), material.size());
    // Swapped in last, so that a failure above leaves the caller's output alone.
    output.swap(result);
    return true;
}

bool AsymmetricKey::decrypt(AsymmetricKey* holder, const QByteArray& input, QByteArray& output)
{
    if (!holder || !holder->loaded || !holder->isPrivate || !holder->key)
        return false;
    const int modulusSize = EVP_PKEY_get_size(holder->key);
    // What follows the RSA block must be whole AES blocks, at least one: 368 bytes less a modulus
    // of 256 gives 112, or seven blocks. Input no longer than the modulus gives zero or less and
    // is refused.
    const int cipherSize = int(input.size()) - modulusSize;
    if (cipherSize <= 0 || cipherSize % 16 != 0)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.constData());

    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> rsa(EVP_PKEY_CTX_new_from_pkey(nullptr, holder->key, nullptr));
    std::vector<unsigned char> material(static_cast<std::size_t>(modulusSize));
    // Passed in as the buffer's capacity and returned as the number of bytes recovered, which must
    // cover both key and IV.
    std::size_t materialSize = material.size();
    if (!rsa || EVP_PKEY_decrypt_init(rsa.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(rsa.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_decrypt(rsa.get(), material.data(), &materialSize, bytes, std::size_t(modulusSize)) <= 0
        || materialSize < std::size_t(symmetricKeySize + initialisationVectorSize))
        return false;

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> aes(EVP_CIPHER_CTX_new());
    // EVP_DecryptUpdate may need up to one block more than its input, hence the extra 16 bytes.
    QByteArray plain(cipherSize + 16, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int finalWritten = 0;
    const bool ok = aes
        && EVP_DecryptInit_ex(aes.get(), EVP_aes_256_cbc(), nullptr, material.data(),
                              material.data() + symmetricKeySize) == 1
        && EVP_DecryptUpdate(aes.get(), out, &written, bytes + modulusSize, cipherSize) == 1
        && EVP_DecryptFinal_ex(aes.get(), out + written, &finalWritten) == 1;
    // Wiped before the result is looked at, so this happens on success and on an AES failure
    // alike.
    OPENSSL_cleanse(material.data(), material.size());
    if (!ok)
        return false;
    plain.resize(written + finalWritten);
    output = plain;
    return true;
}
