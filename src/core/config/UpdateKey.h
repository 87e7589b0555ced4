#pragma once
// The public key an installer offered as an update must be signed with
// (Network/UPDATE KEY): Base64 of the 32 raw bytes of an Ed25519 public key. Without the
// setting the project's own release key is used.

#include <string>

namespace velmo {

class TDKConfig;

// The project's release key; its private half never leaves the release machine.
inline constexpr const char* kReleaseUpdateKey = "gn0qDZhJIeDBYQiIFLJLYkxzwa9LCyyxJI7JjTus74E=";

// The configured key, or the release key when the setting is missing or blank.
std::string ReadUpdateKey(TDKConfig& config);

}  // namespace velmo
