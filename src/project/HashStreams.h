#pragma once

// Digests, hash streams and the AES-256-CBC parameter block of the settings
// cipher. The hash streams pass bytes unchanged between a stream and the
// stream buffer below it and hash every byte on the way; project containers
// put one in front of every entry they write or read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include <QString>

namespace krv::encryption {

using Bytes = std::string;

// AES-256-CBC with PKCS#7 padding. Owned through a single pointer; the block
// is zero-filled when made and again before its memory is released.
struct CipherParameters {
    std::array<unsigned char, 64> key{};  // AES-256 uses the first 32 bytes
    std::array<unsigned char, 16> iv{};

    struct Destroy {
        void operator()(CipherParameters* parameters) const;
    };
    using Owner = std::unique_ptr<CipherParameters, Destroy>;

    static Owner create();
    static void destroy(Owner& parameters);
    void setKey(const Bytes& keyBytes);
    void setIv(const Bytes& ivBytes);
    // Replace out only on success; false for inputs of 2^31 bytes or more,
    // and for cipher text that is no whole number of blocks or has bad padding.
    bool encrypt(const Bytes& plain, Bytes& out) const;
    bool decrypt(const Bytes& cipher, Bytes& out) const;
};

enum HashKind : std::int32_t { None = 0, Md5 = 1, Sha1 = 2, Sha256 = 3 };

// One running digest of a HashKind; any other kind makes every update fail.
class HashState {
public:
    explicit HashState(std::int32_t kind);
    ~HashState();
    HashState(const HashState&) = delete;
    HashState& operator=(const HashState&) = delete;

    bool update(const void* data, std::size_t length);
    bool finalize();
    bool finalized() const { return m_finalized; }
    const Bytes& digest() const { return m_digest; }

private:
    std::int32_t m_kind;
    Bytes m_digest;
    bool m_finalized = false;
    void* m_context = nullptr;  // EVP_MD_CTX of kinds 1-3
};

// A stream buffer that writes through a fixed put area.
class PutAreaBuffer : public std::streambuf {
protected:
    // Makes [begin, begin + size) the empty put area and stores c in it
    // unless it is end-of-file; gives 0 for end-of-file, else c.
    int_type restartPutArea(char* begin, std::size_t size, int_type c)
    {
        setp(begin, begin + size);
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return 0;
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
};

class HashStreamBuf : public PutAreaBuffer {
public:
    // Output form over target's buffer.
    HashStreamBuf(std::streambuf* target, std::int32_t kind);
    // Input form over source's buffer, checked against expected.
    HashStreamBuf(std::streambuf* source, std::int32_t kind, Bytes expected);
    ~HashStreamBuf() override;

    // Flushes (output), drains the source (input) and finalises the digest.
    void close();
    Bytes digest();
    bool verify();
    bool failed() const { return m_failed; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    std::streambuf* m_underlying;
    HashState m_hash;
    std::array<char, 4096> m_buffer{};
    bool m_failed = false;
    bool m_closed = false;
    bool m_input;
    Bytes m_expected;
};

class HashOutputStream : public std::ostream {
public:
    HashOutputStream(std::ostream& target, std::int32_t kind);
    ~HashOutputStream() override;
    HashStreamBuf* hashBuffer() { return m_buffer.get(); }

private:
    std::unique_ptr<HashStreamBuf> m_buffer;
};

class HashInputStream : public std::istream {
public:
    HashInputStream(std::istream& source, std::int32_t kind, Bytes expected);
    ~HashInputStream() override;
    HashStreamBuf* hashBuffer() { return m_buffer.get(); }

private:
    std::unique_ptr<HashStreamBuf> m_buffer;
};

// Raw digest of a hash output stream (flushes and closes it); empty when the
// stream's buffer is no HashStreamBuf.
Bytes hashStreamDigest(std::ostream& stream);
// True when the whole source hashed to the expected digest (drains and
// closes the stream); false for a stream whose buffer is no HashStreamBuf.
bool verifyHashStream(std::istream& stream);

Bytes sha1Digest(const Bytes& bytes);
Bytes sha1Digest(const void* data, std::int32_t length);
// Lower-case hex, two characters per byte.
std::string bytesToHex(const Bytes& bytes);
// Inverse of bytesToHex; empty for text of odd length or with a non-hex digit.
Bytes hexToBytes(const std::string& hex);

// The stored form of an enciphered setting: AES-256-CBC under the
// installation's settings key and IV, then Base64. The pair is installation
// configuration: environment variables QUORVANE_SETTINGS_KEY and
// QUORVANE_SETTINGS_IV, or a pair set at start-up, else the reference pair.
struct SettingsCipher {
    static constexpr const char* defaultKey = "Tq7mWcX2hLr9PzKd4VbNe8GsJy3FaHu6";
    static constexpr const char* defaultIv = "Rw5dLq8ZtB2nKv7X";
    static constexpr const char* keyVariable = "QUORVANE_SETTINGS_KEY";
    static constexpr const char* ivVariable = "QUORVANE_SETTINGS_IV";

    // Empty texts return to the environment or the reference pair.
    static void setKeyAndIv(const std::string& key, const std::string& iv);
    static std::string key();
    static std::string iv();

    // Text up to its first zero character, enciphered, as Base64.
    static QString encryptValue(const QString& text);
    // Base64 (characters outside the alphabet skipped), deciphered, read as
    // UTF-8 up to the first zero byte; an empty text when it does not decipher.
    static QString decryptValue(const QString& stored);
};

}  // namespace krv::encryption
