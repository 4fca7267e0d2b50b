// The crypto primitives through libmd's MD5 and SHA-256 (the browser build, which has no
// OpenSSL); HMAC is built on SHA-256 as RFC 2104 gives it.
#include <md5.h>
#include <sha2.h>
#include <unistd.h>

#include <algorithm>

#include "engine/platform/Crypto.h"

namespace engine {
namespace {

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

bool Md5(std::string_view bytes, Md5Digest& out) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  MD5Update(&ctx, Bytes(bytes), bytes.size());
  MD5Final(out.data(), &ctx);
  return true;
}

bool HmacSha256(std::string_view key, std::string_view message, Sha256Digest& out) {
  std::array<uint8_t, SHA256_BLOCK_LENGTH> block{};
  SHA2_CTX ctx;
  if (key.size() > block.size()) {
    SHA256Init(&ctx);
    SHA256Update(&ctx, Bytes(key), key.size());
    SHA256Final(block.data(), &ctx);
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::array<uint8_t, SHA256_BLOCK_LENGTH> pad;
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = static_cast<uint8_t>(block[i] ^ 0x36);
  Sha256Digest inner;
  SHA256Init(&ctx);
  SHA256Update(&ctx, pad.data(), pad.size());
  SHA256Update(&ctx, Bytes(message), message.size());
  SHA256Final(inner.data(), &ctx);
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = static_cast<uint8_t>(block[i] ^ 0x5c);
  SHA256Init(&ctx);
  SHA256Update(&ctx, pad.data(), pad.size());
  SHA256Update(&ctx, inner.data(), inner.size());
  SHA256Final(out.data(), &ctx);
  return true;
}

bool SecureRandomBytes(unsigned char* out, size_t size) {
  // getentropy gives at most 256 bytes a call; in the browser it is crypto.getRandomValues.
  while (size > 0) {
    size_t n = std::min<size_t>(size, 256);
    if (getentropy(out, n) != 0) return false;
    out += n;
    size -= n;
  }
  return true;
}

}  // namespace engine
