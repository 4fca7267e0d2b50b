// Typed values that keep themselves in a StorageBase under one key each: the base
// and the three scalar kinds. Composite values (SStruct, SLinkList) derive their
// members' keys from their own. The store must outlive every value given it.
#pragma once

#include <string>
#include <type_traits>

#include "game/config/storage/StorageBase.h"

namespace TarvoBasic::Common {

class SBase {
 public:
  virtual ~SBase() = default;

  // Binds the value to a store and key, then runs OnInit (by default: Read).
  void Init(StorageBase* store, std::string k) {
    sb = store;
    key = std::move(k);
    OnInit();
  }
  void Save() {
    if (sb) sb->Save();
  }
  const std::string& Key() const { return key; }

  virtual void OnInit() { Read(); }
  virtual void Write() = 0;
  virtual void Read() = 0;
  virtual void Delete() = 0;

 protected:
  StorageBase* sb = nullptr;
  std::string key;
};

// The shared body of SInt, SFloat and SString.
template <class V>
class SScalar : public SBase {
 public:
  const V& Value() const { return value; }
  // An equal value writes nothing.
  void SetValue(const V& v) {
    if (v == value) return;
    value = v;
    Write();
  }
  const V& Def() const { return def; }
  void SetDef(const V& d) { def = d; }

  void Read() override {
    if (sb) value = Get(def);
  }
  void Write() override {
    if (sb) Set(value);
  }
  void Delete() override {
    if (sb) sb->Delete(key);
    value = def;
  }

 protected:
  V value{};
  V def{};

 private:
  V Get(const V& d) {
    if constexpr (std::is_same_v<V, int>)
      return sb->GetInt(key, d);
    else if constexpr (std::is_same_v<V, float>)
      return sb->GetFloat(key, d);
    else
      return sb->GetSrting(key, d);
  }
  void Set(const V& v) {
    if constexpr (std::is_same_v<V, int>)
      sb->SetInt(key, v);
    else if constexpr (std::is_same_v<V, float>)
      sb->SetFloat(key, v);
    else
      sb->SetSrting(key, v);
  }
};

class SInt : public SScalar<int> {};
class SFloat : public SScalar<float> {};
class SString : public SScalar<std::string> {};

}  // namespace TarvoBasic::Common
