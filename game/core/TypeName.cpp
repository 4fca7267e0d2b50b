/*
 * Demangles a runtime type name and trims it to the bare class name.
 */
#include "game/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace TarvoBasic::Common {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop template arguments, then namespaces.
  if (size_t lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // Safe only after the '<' cut: in a::B<c::D> the last "::" sits inside the arguments.
  if (size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace TarvoBasic::Common
