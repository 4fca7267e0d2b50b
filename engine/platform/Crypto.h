// The few cryptographic primitives the platform layer needs, from the crypto library the
// build chose (OpenSSL on the desktop, libmd's code in the browser): both give the same bits.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

using Md5Digest = std::array<unsigned char, 16>;
using Sha256Digest = std::array<unsigned char, 32>;

// False when the library cannot compute it (MD5 switched off in a restricted build).
bool Md5(std::string_view bytes, Md5Digest& out);
// HMAC (RFC 2104) over SHA-256.
bool HmacSha256(std::string_view key, std::string_view message, Sha256Digest& out);
// Bytes from the system's secure random source; false when it has none.
bool SecureRandomBytes(unsigned char* out, size_t size);

}  // namespace engine
