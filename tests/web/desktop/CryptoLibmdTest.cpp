// The browser's crypto primitives (libmd) give the desktop's bits (OpenSSL), on the
// published test vectors and on inputs around the hash's block size.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "engine/platform/Crypto.h"

namespace engine {
namespace {

// Writes two lowercase digits per byte, high half first, so 0xd4 becomes "d4" and N bytes give 2N
// characters. The published digests below are in the same form, so plain string comparison works.
template <size_t N>
std::string Hex(const std::array<unsigned char, N>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 0xf];
  }
  return s;
}

std::string OpenSslMd5(const std::string& text) {
  std::array<unsigned char, 16> d{};
  unsigned int n = 0;
  // The null engine selects OpenSSL's default implementation. The length returned in n goes unused
  // because an MD5 digest is always 16 bytes.
  EVP_Digest(text.data(), text.size(), d.data(), &n, EVP_md5(), nullptr);
  return Hex(d);
}

std::string OpenSslHmac(const std::string& key, const std::string& text) {
  std::array<unsigned char, 32> d{};
  unsigned int n = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), d.data(), &n);
  return Hex(d);
}

std::string OursMd5(const std::string& text) {
  Md5Digest d{};
  // A failed call is recorded but does not stop the test; the digest starts zeroed, so Hex never
  // reads uninitialised bytes.
  EXPECT_TRUE(Md5(text, d));
  return Hex(d);
}

std::string OursHmac(const std::string& key, const std::string& text) {
  Sha256Digest d{};
  EXPECT_TRUE(HmacSha256(key, text, d));
  return Hex(d);
}

TEST(CryptoLibmd, PublishedVectors) {
  EXPECT_EQ(OursMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(OursMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // RFC 4231, cases 1 and 6 (a key longer than the block is hashed first).
  EXPECT_EQ(OursHmac(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(OursHmac(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(CryptoLibmd, SameBitsAsOpenSslAroundTheBlockSize) {
  // Padding adds at least 9 bytes to a 64-byte block: 55 bytes still fit in one block, 56 need a
  // second, and 119 and 120 repeat this one block later.
  for (size_t n : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u, 1000u}) {
    std::string text(n, '\0');
    // The factor is odd, so the bytes (7, 138, 13, ...) go through all 256 values before
    // repeating, and blocks within that run differ.
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(i * 131 + 7);
    EXPECT_EQ(OursMd5(text), OpenSslMd5(text)) << n;
    // Here the text is the key: up to 64 bytes it is zero-padded, from 65 it is hashed first.
    EXPECT_EQ(OursHmac(text, "skiffs device id"), OpenSslHmac(text, "skiffs device id")) << n;
    EXPECT_EQ(OursHmac("key", text), OpenSslHmac("key", text)) << n;
  }
}

TEST(CryptoLibmd, RandomBytesFillTheWholeRequest) {
  std::vector<unsigned char> a(1000, 0), b(1000, 0);
  ASSERT_TRUE(SecureRandomBytes(a.data(), a.size()));
  ASSERT_TRUE(SecureRandomBytes(b.data(), b.size()));
  // Both buffers start as zeros, so a call that reports success but writes nothing fails here.
  EXPECT_NE(a, b);
  // Past getentropy's 256 bytes a call the tail is filled too.
  EXPECT_NE(std::vector<unsigned char>(a.begin() + 900, a.end()), std::vector<unsigned char>(100, 0));
}

}  // namespace
}  // namespace engine
