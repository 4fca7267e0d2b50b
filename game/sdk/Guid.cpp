/*
 * Lays two 64-bit random draws out as sixteen bytes, marks them as a version 4 UUID and writes
 * them as hex text.
 */
#include "game/sdk/Guid.h"

#include <cstdint>
#include <random>

namespace TJ {

std::string Guid::New() {
  // Seeded once, on the first call; later calls continue the same sequence.
  static std::mt19937_64 generator{[] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }()};
  uint8_t bytes[16];
  for (int i = 0; i < 16; i += 8) {
    uint64_t v = generator();
    for (int j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(v >> (8 * j));
  }
  // The high half of byte 6 becomes 4, so 0xab turns into 0x4b. The top two bits of byte 8 become
  // 10, which makes the 17th digit 8, 9, a or b.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kHex[bytes[i] >> 4];
    out[2 * i + 1] = kHex[bytes[i] & 0x0f];
  }
  return out;
}

}  // namespace TJ
