#pragma once

#include <QByteArray>

#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

// Holder of one RSA key for enciphering data that only the owner of the
// private key can read: each message gets fresh symmetric key material that
// travels RSA-enciphered in front of the AES-256-CBC ciphertext.
struct AsymmetricKey {
    EVP_PKEY* key = nullptr;
    bool isPrivate = false;
    bool loaded = false;

    static AsymmetricKey* create();
    static void destroy(AsymmetricKey* holder);

    // Reads an RSA key in PEM text: a private key, else a public key in the
    // PKCS#1 form ("BEGIN RSA PUBLIC KEY"). Frees any key held before.
    static bool loadKey(AsymmetricKey* holder, const QByteArray& pem);

    // Output: one RSA block of the modulus size (PKCS#1 v1.5) holding random
    // key material of the modulus size less 11 bytes, then the AES-256-CBC
    // ciphertext of the input under the key material[0, 32) and the
    // initialisation vector material[32, 48). False when no key is loaded,
    // the input is empty or enciphering fails; the output is then untouched.
    static bool encrypt(AsymmetricKey* holder, const QByteArray& input, std::vector<unsigned char>& output);

    // The reverse of encrypt with a private key: takes the RSA block and the
    // ciphertext that follows it; false when either does not decipher.
    static bool decrypt(AsymmetricKey* holder, const QByteArray& input, QByteArray& output);

    // Bytes of the key material at whose start the AES key and IV lie.
    static constexpr int symmetricKeySize = 32;
    static constexpr int initialisationVectorSize = 16;
};
