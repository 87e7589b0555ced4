// The installer check with whatever an update description and a server can hand over:
// a signature and key of any text, over any bytes. It must never crash, and nothing but the
// one genuine signature may pass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/Base64.h"
#include "core/update/Ed25519.h"

namespace {

// A fixed key pair made once; signing the fuzzer's bytes with it gives the one signature
// that must pass.
const velmo::Ed25519KeyPair& Keys() {
    static const velmo::Ed25519KeyPair keys = velmo::GenerateEd25519KeyPair();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // "signature\nkey\nmessage": the first two lines are the texts, the rest the file.
    const std::size_t first = input.find('\n');
    const std::size_t second =
        first == std::string_view::npos ? first : input.find('\n', first + 1);
    const std::string_view signature = input.substr(0, first);
    const std::string_view key = first == std::string_view::npos
                                     ? std::string_view()
                                     : input.substr(first + 1, second - first - 1);
    const std::string_view message =
        second == std::string_view::npos ? std::string_view() : input.substr(second + 1);

    velmo::VerifyEd25519(message, signature, key);
    // Against our own key only our own signature of these very bytes is valid (in whatever
    // Base64 spelling: the decoding is lenient).
    const std::string genuine = velmo::SignEd25519(message, Keys().privatePem);
    if (!velmo::VerifyEd25519(message, genuine, Keys().publicBase64))
        std::abort();
    if (velmo::Base64Decode(signature) != velmo::Base64Decode(genuine) &&
        velmo::VerifyEd25519(message, signature, Keys().publicBase64))
        std::abort();
    return 0;
}
