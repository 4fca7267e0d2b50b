/*
 * Turns bytes into hex text through a digit table; Md5Hex hashes first, and logs an error and
 * returns an empty string when the digest cannot be computed.
 */
#include "engine/platform/Digest.h"

#include "engine/log/Log.h"
#include "engine/platform/Crypto.h"

namespace engine {

std::string HexLower(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // High nibble first: 0x3f becomes '3', then 'f'.
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0xf];
  }
  return out;
}

std::string Md5Hex(std::string_view text) {
  Md5Digest digest;
  if (!Md5(text, digest)) {
    Log::Error("MD5 is not available in this build of the crypto library");
    return {};
  }
  return HexLower(digest.data(), digest.size());
}

}  // namespace engine
