/*
 * Resolves one 32-digit id by falling through sources: each machine id file is read, checked and
 * hashed, then the stored id is tried, and last a random one is generated. The id has the same
 * lowercase form whichever source answered. DeviceId runs this once and keeps the result for the
 * life of the process.
 */
#include "engine/platform/DeviceId.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>

#include "engine/core/TextFile.h"
#include "engine/log/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Digest.h"
#include "engine/platform/UserData.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The HMAC message: changing this text changes each id derived from a machine id.
constexpr std::string_view kPurpose = "skiffs device id";

// The id's text when it is 32 hexadecimal digits (white space around allowed).
std::string ValidId(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::string id = text.substr(b, e - b + 1);
  if (id.size() != 32 ||
      !std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return {};
  // Derive hashes the text itself, so both spellings of an id, upper and lower case, must become
  // one here.
  std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

// A keyed hash of the machine id, as systemd recommends for per-application ids.
std::string Derive(const std::string& machineId) {
  Sha256Digest mac;
  if (!HmacSha256(machineId, kPurpose, mac)) return {};
  // The first 16 of the 32 bytes, which gives 32 digits, the length ValidId accepts.
  return HexLower(mac.data(), 16);
}

std::string Generate() {
  unsigned char bytes[16];
  if (!SecureRandomBytes(bytes, sizeof bytes)) {
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  }
  return HexLower(bytes, sizeof bytes);
}

bool Store(const fs::path& file, const std::string& id) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The process id keeps two running copies from writing the same temporary file; it sits beside
  // the target because a rename cannot cross file systems.
  fs::path tmp = file.string() + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!(out << id << '\n') || !out.flush()) return false;
  }
  fs::rename(tmp, file, ec);  // atomic: a reader sees the old file or the whole new one
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

}  // namespace

std::string ResolveDeviceId(const std::vector<fs::path>& machineIdFiles, const fs::path& storedIdFile) {
  for (const fs::path& f : machineIdFiles) {
    Parsed<std::string> text = ReadTextFile(f);
    if (!text) continue;
    if (std::string id = ValidId(*text); !id.empty()) {
      // A failed hash moves on to the next file; the raw machine id is not returned in its place.
      if (std::string derived = Derive(id); !derived.empty()) return derived;
    }
  }
  if (storedIdFile.empty()) {
    Log::Warning("device id: no machine id and no user data folder; using an id for this run only");
    return Generate();
  }
  if (Parsed<std::string> text = ReadTextFile(storedIdFile)) {
    // A stored id is returned unhashed; malformed content counts as absent and leads to a new id.
    if (std::string id = ValidId(*text); !id.empty()) return id;
  }
  std::string id = Generate();
  if (!Store(storedIdFile, id))
    Log::Warning("device id: could not keep the generated id in \"" + storedIdFile.string() +
                 "\"; it will differ on the next run");
  return id;
}

std::string DeviceId() {
  static const std::string id = [] {
    fs::path dir = UserDataDir();
    return ResolveDeviceId({"/etc/machine-id", "/var/lib/dbus/machine-id"},
                           dir.empty() ? fs::path() : dir / "device-id");
  }();
  return id;
}

}  // namespace engine
