/*
 * Writes bytes as hex text, and hashes text with MD5 through OpenSSL.
 */
#include "engine/platform/Digest.h"

#include <openssl/evp.h>

#include "engine/log/Log.h"

namespace engine {

std::string HexLower(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // High half first: 0x3f becomes '3', then 'f'.
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xf];
  }
  return out;
}

std::string Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // OpenSSL can be set up without MD5; callers then get an empty string.
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
    Log::Error("MD5 is not available in this build of the crypto library");
    return {};
  }
  return HexLower(digest, size);
}

}  // namespace engine
