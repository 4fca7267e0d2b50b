// Classes found by name at run time: ad networks register their manager and unit
// classes under their full names ("TarvoBasic.AD.ADMgr_ADMOB", "TarvoBasic.AD.ADBanner_ADMOB").
// This library registers none.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace TarvoBasic::AD {

template <class Base>
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Base>()>;

  static void Register(const std::string& name, Factory factory) { Table()[name] = std::move(factory); }
  template <class T>
  static void Register(const std::string& name) {
    Register(name, [] { return std::make_shared<T>(); });
  }
  static void Unregister(const std::string& name) { Table().erase(name); }
  static void Clear() { Table().clear(); }
  static bool Has(const std::string& name) { return Table().count(name) != 0; }
  // A new instance, or null when no class has that name.
  static std::shared_ptr<Base> Create(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
  }

 private:
  static std::map<std::string, Factory>& Table() {
    static std::map<std::string, Factory> table;
    return table;
  }
};

}  // namespace TarvoBasic::AD
