#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace vorl {

// Symmetric cipher keyed by a pass phrase: AES-128-CBC with PKCS#7 padding,
// key = MD5 of the pass phrase's bytes, all-zero initialisation vector. The
// enciphered form is the bare cipher text (no header, no length, no encoding),
// so equal inputs always give equal outputs.
class Cryptography {
public:
    // Used in place of an empty pass phrase. Data enciphered with an empty
    // pass phrase decipher only while the fallback keeps its value.
    static constexpr const char* defaultFallbackPassPhrase = "Wintrobel";
    // Environment variable that replaces the default fallback when set and
    // not empty.
    static constexpr const char* fallbackPassPhraseVariable = "VORL_UTIL_FALLBACK_PASSPHRASE";

    // The fallback in force: the value given to setFallbackPassPhrase, else the
    // environment variable, else defaultFallbackPassPhrase.
    static std::string fallbackPassPhrase();
    // Process-wide; an empty value returns to the environment or the default.
    static void setFallbackPassPhrase(const std::string& passPhrase);

    // Cipher text of plainText; empty if the cipher itself fails.
    static std::string encryptString(std::string plainText, std::string passPhrase);
    // Plain text, or cipherText unchanged when it does not decipher (wrong
    // length, bad padding, which is how a wrong pass phrase shows in most cases).
    static std::string decryptString(std::string cipherText, std::string passPhrase);
    // As decryptString, but says whether it deciphered.
    static std::optional<std::string> tryDecryptString(std::string cipherText, std::string passPhrase);

    // Encipher everything from the input's read position to its end and write
    // the cipher text to output. Returns false if reading, the cipher or the
    // write failed.
    static bool encryptStream(std::istream& input, std::ostream& output, std::string passPhrase);
    // Decipher the rest of input into output; when it does not decipher the
    // input bytes are written unchanged and false is returned.
    static bool decryptStream(std::istream& input, std::ostream& output, std::string passPhrase);
};

}  // namespace vorl
