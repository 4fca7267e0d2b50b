// The crypto primitives through OpenSSL (desktop builds).
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>

#include "engine/platform/Crypto.h"

namespace engine {

bool Md5(std::string_view bytes, Md5Digest& out) {
  // Sized for the largest digest OpenSSL produces, so `out` is written only once the size is known
  // to be 16.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != out.size())
    return false;
  std::copy(digest, digest + size, out.begin());
  return true;
}

bool HmacSha256(std::string_view key, std::string_view message, Sha256Digest& out) {
  unsigned int size = 0;
  // HMAC returns null on failure, which ends the test before `size` is compared; the digest goes
  // straight into `out`, whose 32 bytes match SHA-256.
  return HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(), &size) &&
         size == out.size();
}

bool SecureRandomBytes(unsigned char* out, size_t size) {
  return RAND_bytes(out, static_cast<int>(size)) == 1;
}

}  // namespace engine
