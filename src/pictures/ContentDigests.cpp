/*
 * Turns byte ranges in memory into hexadecimal digest text. Both stream overloads copy the
 * stream's contents and reduce to the one-array case of the SHA-1 list, which uses the persistence
 * layer's digest, while MD5 runs through an OpenSSL context owned by a smart pointer. A failed
 * digest shows up as a missing or empty text.
 */
#include "pictures/ContentDigests.h"

#include "project/HashStreams.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// One EVP digest over a byte range; false when OpenSSL refuses.
bool evpDigest(const EVP_MD* kind, const void* data, std::size_t size, unsigned char* out, unsigned int* outSize)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1)
        return false;
    // An empty range skips the update, so size 0 with a null pointer still gives the digest of the
    // empty message.
    if (size > 0 && EVP_DigestUpdate(context.get(), data, size) != 1)
        return false;
    return EVP_DigestFinal_ex(context.get(), out, outSize) == 1;
}

QByteArray digestOf(const EVP_MD* kind, const void* data, std::size_t size)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outSize = 0;
    if (!evpDigest(kind, data, size, out, &outSize))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(outSize));
}

QString streamDigest(const std::string& contents)
{
    // The empty second array is skipped, so the list holds at most one text.
    const QStringList digests =
        sha1HexDigests(QByteArray(contents.data(), static_cast<int>(contents.size())), QByteArray());
    return digests.isEmpty() ? QString() : digests.first();
}

}  // namespace

QStringList sha1HexDigests(const QByteArray& first, const QByteArray& second)
{
    QStringList digests;
    for (const QByteArray* bytes : {&first, &second}) {
        if (bytes->isEmpty())
            continue;
        // The persistence layer's SHA-1, so project digests agree everywhere.
        const krv::encryption::Bytes digest = krv::encryption::sha1Digest(bytes->constData(), bytes->size());
        if (!digest.empty())
            digests << QString::fromStdString(krv::encryption::bytesToHex(digest));
    }
    return digests;
}

QString streamSha1Hex(std::stringstream& stream)
{
    return streamDigest(stream.str());
}

QString streamSha1Hex(std::ostringstream& stream)
{
    return streamDigest(stream.str());
}

std::string md5Hex(const void* data, std::size_t size)
{
    // A failed digest is an empty array here, and toHex() makes an empty string of it.
    const QByteArray digest = digestOf(EVP_md5(), data, size);
    return digest.toHex().toStdString();
}
