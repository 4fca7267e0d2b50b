/*
 * Reads a whole file into a string and returns a failure to open it as text in the result.
 */
#include "engine/core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

Parsed<std::string> ReadTextFile(const std::filesystem::path& path) {
  std::error_code ec;
  // Tested first because some platforms open a folder as a stream. With ec a missing path does not
  // throw here and fails at the open.
  if (std::filesystem::is_directory(path, ec))
    return Parsed<std::string>::Fail("cannot read \"" + path.string() + "\": it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Parsed<std::string>::Fail("cannot read \"" + path.string() + "\": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Parsed<std::string>::Fail("cannot read \"" + path.string() + "\": read error");
  Parsed<std::string> out;
  out.value = std::move(text).str();
  return out;
}

}  // namespace engine
