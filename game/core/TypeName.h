// The unqualified name of a C++ type ("CDMgr" for TarvoBasic::Common::CDMgr), used to
// name scene objects that managers create for themselves.
#pragma once

#include <string>
#include <typeinfo>

namespace TarvoBasic::Common {

std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace TarvoBasic::Common
