#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DeviceId.h"
#include "engine/platform/Digest.h"
#include "tests/support/ScratchDir.h"

namespace {
namespace fs = std::filesystem;

TEST(Md5Hex, MatchesTheReferenceDigests) {
  struct Case {
    std::string text;
    const char* hex;
  };
  // Test suite of RFC 1321, plus bytes beyond ASCII and an embedded zero.
  for (const Case& c :
       {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
        Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
             "57edf4a22be3c955ac49da2e2107b67a"},
        Case{std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::Md5Hex(c.text), c.hex);
  }
}

// The shape shared by hex MD5 digests and device ids. The size check comes first because an empty
// string has no wrong character and would otherwise pass.
bool IsLowerHex32(const std::string& s) {
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceId, IsStableAndDoesNotRevealTheMachineId) {
  test::ScratchDir dir;
  const std::string machineId = "0123456789ABCDEF0123456789abcdef";
  std::ofstream(dir / "machine-id") << machineId << "\n";
  std::ofstream(dir / "empty-id") << "\n";
  // Order matters: a missing file and one holding only a newline must both be passed over before
  // the usable third one is reached.
  std::vector<fs::path> sources{dir / "absent", dir / "empty-id", dir / "machine-id"};

  std::string id = engine::ResolveDeviceId(sources, dir / "stored");
  EXPECT_TRUE(IsLowerHex32(id)) << id;
  // The machine id is in mixed case, so this compares with its lowercase form; an id that was
  // merely lowercased would pass the shape check above.
  EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(engine::ResolveDeviceId(sources, dir / "stored"), id);
  EXPECT_FALSE(fs::exists(dir / "stored"));  // nothing to keep when the machine has an id

  std::ofstream(dir / "other-id") << "fedcba9876543210fedcba9876543210";
  EXPECT_NE(engine::ResolveDeviceId({dir / "other-id"}, dir / "stored"), id);

  // On a machine without a machine id the real one is generated and kept: keep it out of $HOME.
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
  std::string real = engine::DeviceId();
  old ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(IsLowerHex32(real)) << real;
  // XDG_DATA_HOME has its previous value again here, so the answer must not change with the
  // directory.
  EXPECT_EQ(engine::DeviceId(), real);
}

TEST(DeviceId, WithoutAMachineIdAGeneratedIdIsKept) {
  test::ScratchDir dir;
  fs::path stored = dir / "data" / "device-id";
  std::string first = engine::ResolveDeviceId({dir / "absent"}, stored);
  EXPECT_TRUE(IsLowerHex32(first)) << first;
  ASSERT_TRUE(fs::exists(stored));
  EXPECT_EQ(engine::ResolveDeviceId({dir / "absent"}, stored), first);

  // A damaged stored id is replaced by a new valid one.
  std::ofstream(stored) << "not an id";
  // With no sources, the damaged file is the only input.
  std::string replaced = engine::ResolveDeviceId({}, stored);
  EXPECT_TRUE(IsLowerHex32(replaced));
  EXPECT_NE(replaced, first);
  EXPECT_EQ(engine::ResolveDeviceId({}, stored), replaced);
}

}  // namespace
