/*
 * Holds the string and stream functions of Cryptography to fixed cipher texts and checks that
 * enciphering and deciphering undo each other. One table of known vectors feeds the string test
 * directly, and the failure and stream tests pick rows from it by index. Stream tests compare with
 * the same bytes as the string tests, so both ways into the cipher must agree. The fallback test
 * changes settings of the whole process, the environment included, and therefore runs under a
 * guard that puts them back when the test ends.
 */
#include "util/Cryptography.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <streambuf>

namespace {

using vorl::Cryptography;

// Reads two hex digits per byte, so "33cb" gives the bytes 0x33 and 0xcb. The condition i + 1 <
// size drops an odd last digit and copes with an empty string, where size - 1 would wrap around.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The explicit length keeps zero bytes inside the text; building a string from the bare literal
// would stop at the first one. The count must match the literal: "Volume 42", a zero byte and
// "mask" make 9 + 1 + 4 = 14.
std::string bytesOf(const char* s, std::size_t n) { return std::string(s, n); }

// Cipher texts made once with the command line tool, independently of this
// code: openssl enc -aes-128-cbc -K $(md5 of pass phrase) -iv 000...0
struct Vector {
    std::string plain;
    std::string passPhrase;
    std::string cipherHex;
};

// Tests below use rows 4 and 5 by index, so new rows belong at the end. Those two differ only in
// the case of the pass phrase. The 16 byte "Hello, Quorvane!" has a 32 byte cipher text, because a
// text that fills its last block gets a whole block of padding, while 15 bytes still fit in one
// block.
const Vector knownVectors[] = {
    {"Hello, Quorvane!", "secret", "33ce664786b8420523a88d60e6d2eb22ae744f482becb20f2750d6cdeeb3bbc8"},
    {"", "Wintrobel", "363216f8e418a14019c5a062d8a652ac"},
    {bytesOf("Volume 42\0mask", 14), "Wintrobel", "7e1a647a69596c8c8523ee76716f9905"},
    {bytesOf("abc\0def", 7), bytesOf("Pass\0Word", 9), "512c87cf8234430ce306cb19f9c331ce"},
    {"The quick brown fox jumps over the lazy dog", "Secret",
     "17a9e30cf69efb30be3985245ca2989797c7f56e0ae13ed46d53665d5e848662edd00070d041dc9204bb16e6b49d22cd"},
    {"The quick brown fox jumps over the lazy dog", "secret",
     "c30a75097c627bc77ce64c283dfffee4bcf870c6b102afc49759bf9b9ff1ca8e71765543d8c178b3ebe7db50b4dfa57e"},
    {"fifteen bytes!!", "secret", "d34ddfe1a423a8e717fb676c36d8c97c"},
};

// Keeps the process-wide fallback and its environment variable as they were.
class FallbackGuard {
public:
    FallbackGuard()
    {
        // The value is copied because the pointer from getenv may no longer hold once setenv or
        // unsetenv has run.
        if (const char* v = std::getenv(Cryptography::fallbackPassPhraseVariable))
            m_env = v, m_hadEnv = true;
    }
    ~FallbackGuard()
    {
        // An empty phrase withdraws an explicit fallback, after which the environment variable
        // counts again.
        Cryptography::setFallbackPassPhrase("");
        if (m_hadEnv)
            setenv(Cryptography::fallbackPassPhraseVariable, m_env.c_str(), 1);
        else
            unsetenv(Cryptography::fallbackPassPhraseVariable);
    }

private:
    std::string m_env;
    // Tells an unset variable from one set to the empty string, which m_env alone could not.
    bool m_hadEnv = false;
};

// A source that can neither tell nor seek, as a pipe.
class PipeBuffer : public std::streambuf {
public:
    explicit PipeBuffer(std::string data) : m_data(std::move(data))
    {
        // Begins with an empty get area, so that the first read already goes through underflow.
        // The pointers refer to the member, not to the parameter it was moved from. As seekoff and
        // seekpos are not overridden, the base class answers tell and seek with failure.
        setg(m_data.data(), m_data.data(), m_data.data());
    }

protected:
    int_type underflow() override
    {
        // Hand out three bytes at a time to exercise the read loop.
        char* next = egptr();
        // The end of the last piece is the start of the next, so no separate position is kept. A
        // text of 43 bytes comes as 14 pieces of three and one of a single byte, which std::min
        // cuts short.
        char* end = m_data.data() + m_data.size();
        if (next == end)
            return traits_type::eof();
        setg(next, next, std::min(next + 3, end));
        // to_int_type keeps a byte of 0xff apart from eof; a plain conversion from a signed char
        // could give -1 and end the input early.
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string m_data;
};

TEST(CryptographyTest, MatchesIndependentlyComputedCipherTexts)
{
    for (const Vector& v : knownVectors) {
        SCOPED_TRACE(v.cipherHex);
        const std::string cipher = fromHex(v.cipherHex);
        EXPECT_EQ(Cryptography::encryptString(v.plain, v.passPhrase), cipher);
        EXPECT_EQ(Cryptography::decryptString(cipher, v.passPhrase), v.plain);
        // tryDecryptString returns an optional, so this also requires a value to be present. For
        // the vectors with an empty text that is what separates success from failure.
        EXPECT_EQ(Cryptography::tryDecryptString(cipher, v.passPhrase), v.plain);
    }
}

TEST(CryptographyTest, CipherLengthIsNextWholeBlockAndRoundTripKeepsEveryByte)
{
    std::string text;
    for (std::size_t n = 0; n <= 70; ++n) {
        SCOPED_TRACE(n);
        const std::string cipher = Cryptography::encryptString(text, "key");
        // The text has n bytes here, since each round appends one after the checks. The padding
        // adds 1 to 16 bytes: 0 and 15 give 16, 16 gives 32 and 70 gives 80.
        EXPECT_EQ(cipher.size(), 16 * (n / 16 + 1));
        EXPECT_EQ(Cryptography::decryptString(cipher, "key"), text);
        text += static_cast<char>((n * 37) % 256);  // zero bytes included
    }
}

TEST(CryptographyTest, EmptyPassPhraseUsesTheFallbackSetting)
{
    // Must come before the first change, because the constructor records the environment as it
    // finds it.
    FallbackGuard guard;
    unsetenv(Cryptography::fallbackPassPhraseVariable);
    Cryptography::setFallbackPassPhrase("");
    EXPECT_EQ(Cryptography::fallbackPassPhrase(), "Wintrobel");
    EXPECT_EQ(Cryptography::encryptString("", ""), fromHex("363216f8e418a14019c5a062d8a652ac"));
    EXPECT_EQ(Cryptography::decryptString(fromHex("7e1a647a69596c8c8523ee76716f9905"), ""),
              bytesOf("Volume 42\0mask", 14));

    // The variable is set after the fallback has already been asked for once, so a value cached at
    // the first call would fail here. The order of precedence is explicit setting, then
    // environment, then the built-in phrase.
    setenv(Cryptography::fallbackPassPhraseVariable, "FromEnvironment", 1);
    EXPECT_EQ(Cryptography::fallbackPassPhrase(), "FromEnvironment");
    EXPECT_EQ(Cryptography::encryptString("x", ""), Cryptography::encryptString("x", "FromEnvironment"));

    Cryptography::setFallbackPassPhrase("secret");
    EXPECT_EQ(Cryptography::fallbackPassPhrase(), "secret");
    EXPECT_EQ(Cryptography::encryptString("Hello, Quorvane!", ""),
              fromHex("33ce664786b8420523a88d60e6d2eb22ae744f482becb20f2750d6cdeeb3bbc8"));

    Cryptography::setFallbackPassPhrase("");
    EXPECT_EQ(Cryptography::fallbackPassPhrase(), "FromEnvironment");
}

TEST(CryptographyTest, UndecipherableTextComesBackUnchangedAndIsReported)
{
    const std::string cipher = fromHex(knownVectors[5].cipherHex);  // "secret"
    // The empty case fails because even an empty text enciphers to 16 bytes. The cut one has 40
    // bytes, two and a half blocks. The last has whole blocks but another key, so only the
    // deciphered padding can give it away; key and start vector do not vary, hence neither does
    // the outcome.
    const std::string cases[] = {
        "",
        "fifteen bytes!!",
        cipher.substr(0, 40),                 // not a whole number of blocks
        Cryptography::encryptString("some text", "other"),
    };
    for (const std::string& c : cases) {
        // decryptString hands back its input on failure, so its result alone does not tell a
        // caller whether anything was deciphered; tryDecryptString does.
        EXPECT_EQ(Cryptography::decryptString(c, "secret"), c);
        EXPECT_FALSE(Cryptography::tryDecryptString(c, "secret").has_value());
    }
    // A pass phrase differing only in case does not decipher this text.
    EXPECT_EQ(Cryptography::decryptString(cipher, "Secret"), cipher);
    EXPECT_FALSE(Cryptography::tryDecryptString(cipher, "Secret").has_value());
}

TEST(CryptographyTest, StreamsAreProcessedFromTheReadPositionToTheEnd)
{
    vorl::test::TempDir dir;
    const std::string content = "0123456789The quick brown fox jumps over the lazy dog";
    vorl::test::writeFile(dir.file("plain.bin"), content);

    std::ifstream in(dir.file("plain.bin"), std::ios::binary);
    // Skips the ten digits, which leaves exactly the plain text of vector 4.
    in.seekg(10);
    std::ostringstream cipher;
    ASSERT_TRUE(Cryptography::encryptStream(in, cipher, "Secret"));
    EXPECT_EQ(cipher.str(), fromHex(knownVectors[4].cipherHex));
    // tellg returns -1 on a failed stream, so this also demands that reading to the end leaves the
    // input usable.
    EXPECT_EQ(in.tellg(), std::streampos(static_cast<std::streamoff>(content.size())));

    std::istringstream cipherIn("xx" + cipher.str());
    cipherIn.seekg(2);
    std::ostringstream plain;
    ASSERT_TRUE(Cryptography::decryptStream(cipherIn, plain, "Secret"));
    EXPECT_EQ(plain.str(), content.substr(10));
}

TEST(CryptographyTest, StreamEdgeCases)
{
    {   // Nothing left: one block of cipher text; deciphering it writes nothing.
        std::istringstream in("abc");
        in.seekg(3);
        std::ostringstream out;
        EXPECT_TRUE(Cryptography::encryptStream(in, out, "Wintrobel"));
        EXPECT_EQ(out.str(), fromHex("363216f8e418a14019c5a062d8a652ac"));

        std::istringstream empty;
        std::ostringstream plain;
        // No input is not a valid cipher text, so this reports failure although nothing is there
        // to pass through.
        EXPECT_FALSE(Cryptography::decryptStream(empty, plain, "Wintrobel"));
        EXPECT_EQ(plain.str(), "");
    }
    {   // A failed decipherment passes the input through and says so.
        std::istringstream in("not a cipher text");
        std::ostringstream out;
        EXPECT_FALSE(Cryptography::decryptStream(in, out, "key"));
        EXPECT_EQ(out.str(), "not a cipher text");
    }
    {   // An input that cannot seek is read to its end, not taken as empty.
        PipeBuffer pipe(knownVectors[4].plain);
        // The stream only borrows the buffer, which therefore has to be declared first and outlive
        // it.
        std::istream in(&pipe);
        std::ostringstream out;
        EXPECT_TRUE(Cryptography::encryptStream(in, out, "Secret"));
        EXPECT_EQ(out.str(), fromHex(knownVectors[4].cipherHex));

        // Pieces of three bytes do not line up with blocks of 16, so blocks have to be put
        // together across reads.
        PipeBuffer cipherPipe(out.str());
        std::istream cipherIn(&cipherPipe);
        std::ostringstream plain;
        EXPECT_TRUE(Cryptography::decryptStream(cipherIn, plain, "Secret"));
        EXPECT_EQ(plain.str(), knownVectors[4].plain);
    }
    {   // A broken output is reported.
        std::istringstream in("data");
        std::ofstream out;  // not open
        EXPECT_FALSE(Cryptography::encryptStream(in, out, "key"));
    }
}

}  // namespace
