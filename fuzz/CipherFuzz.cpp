// The pass-phrase cipher's decrypt path on arbitrary bytes. Besides the
// sanitizers: what deciphers enciphers back to the same bytes (the cipher is
// deterministic), the stream form agrees with the string form, and any
// input enciphered deciphers to itself.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "util/Cryptography.h"

using vorl::Cryptography;

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    for (const char* plain : {"", "a", "sixteen bytes!!!", "project settings\nkey = value\n"})
        for (const char* phrase : {"", "secret"}) {
            const std::string control = std::string(1, char(std::string(phrase).size())) + phrase;
            vorl::fuzz::addSeed(add, control + Cryptography::encryptString(plain, phrase));
        }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A pass phrase of up to 15 bytes, then the cipher text.
    const vorl::fuzz::Controls length(data, size, 1);
    const std::size_t phraseLength = std::min<std::size_t>(length.byte(0) % 16, size);
    const std::string phrase(reinterpret_cast<const char*>(data), phraseLength);
    const std::string cipherText(reinterpret_cast<const char*>(data) + phraseLength, size - phraseLength);

    const auto plain = Cryptography::tryDecryptString(cipherText, phrase);
    const std::string decrypted = Cryptography::decryptString(cipherText, phrase);
    if (decrypted != (plain ? *plain : cipherText))
        std::abort();
    if (plain && Cryptography::encryptString(*plain, phrase) != cipherText)
        std::abort();

    std::istringstream in(cipherText);
    std::ostringstream out;
    if (Cryptography::decryptStream(in, out, phrase) != plain.has_value() || out.str() != decrypted)
        std::abort();

    if (Cryptography::decryptString(Cryptography::encryptString(cipherText, phrase), phrase) != cipherText)
        std::abort();
    return 0;
}
