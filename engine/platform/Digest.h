// Message digests for identifiers (not for secrets): MD5 as lowercase hex.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The MD5 digest (RFC 1321) of the bytes of `text`, as 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view text);

// Two lowercase hexadecimal digits per byte.
std::string HexLower(const unsigned char* bytes, size_t size);

}  // namespace engine
