#pragma once
// Ed25519 signatures: how the player knows a release manifest was made by the project.
// Keys and signatures travel as Base64 of their raw bytes (32 and 64).

#include <string>
#include <string_view>

namespace velmo {

enum class SignatureCheck {
    Valid,
    BadSignature,  // well-formed, but not made by this key over these bytes
    BadKey,        // the key is not 32 bytes of Base64
    Malformed,     // the signature is not 64 bytes of Base64
    CannotVerify,  // the signature library could not be loaded: nothing is verified
};

SignatureCheck CheckEd25519(std::string_view message, std::string_view signatureBase64,
                            std::string_view publicKeyBase64);
// True only for a signature checked and found good (so false without the library).
bool VerifyEd25519(std::string_view message, std::string_view signatureBase64,
                   std::string_view publicKeyBase64);

// Signs with a private key in PEM form; empty when the key or the library cannot be used.
// Releases sign with the openssl tool; this serves tests and tools that make their own keys.
std::string SignEd25519(std::string_view message, std::string_view privateKeyPem);

// A fresh key pair: the private key as PEM and the public key as Base64; both empty when
// the library cannot be used.
struct Ed25519KeyPair {
    std::string privatePem;
    std::string publicBase64;
};
Ed25519KeyPair GenerateEd25519KeyPair();

}  // namespace velmo
