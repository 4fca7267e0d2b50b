// A stored record: a concrete record lists its stored members, in declaration
// order, in Describe(); each member lives under the record's key + "_" + its name.
//
//   struct Hero : SStruct {
//     std::unique_ptr<SInt> Level;
//     std::unique_ptr<SLinkList<Item>> Bag;
//     void Describe(SFields& f) override {
//       f.Member("Level", Level, SDefAttribute(5));
//       f.Member("Bag", Bag);
//     }
//   };
//
// A member of a type that is not stored is reported ("<name> no suppot!") and stays unset.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "game/config/storage/SBase.h"

namespace TarvoBasic::Common {

// The default of a stored scalar member.
struct SDefAttribute {
  SDefAttribute(int v) : intv(v) {}
  SDefAttribute(float v) : floatv(v) {}
  SDefAttribute(const char* v) : stringv(v) {}
  SDefAttribute(std::string v) : stringv(std::move(v)) {}
  int intv = 0;
  float floatv = 0.0f;
  std::string stringv;
};

// True when B is a proper base of S (S itself excluded).
template <class S, class B>
constexpr bool IsBaseType() {
  return std::is_base_of_v<B, S> && !std::is_same_v<std::remove_cv_t<S>, std::remove_cv_t<B>>;
}

void ReportUnsupportedMember(const std::string& name);

// Walks a record's members for one operation (read or delete).
class SFields {
 public:
  enum class Mode { Read, Delete };
  SFields(Mode mode, StorageBase* sb, const std::string& key) : mode_(mode), sb_(sb), key_(key) {}

  template <class T>
  void Member(const std::string& name, std::unique_ptr<T>& field,
              std::optional<SDefAttribute> attr = std::nullopt) {
    if constexpr (std::is_base_of_v<SBase, T>) {
      if (mode_ == Mode::Delete) {
        if (field) field->Delete();
        return;
      }
      auto made = std::make_unique<T>();
      if (attr) {
        if constexpr (std::is_same_v<T, SInt>)
          made->SetDef(attr->intv);
        else if constexpr (std::is_same_v<T, SFloat>)
          made->SetDef(attr->floatv);
        else if constexpr (std::is_same_v<T, SString>)
          made->SetDef(attr->stringv);
      }
      made->Init(sb_, key_ + "_" + name);
      field = std::move(made);
    } else {
      Unsupported(name);
    }
  }
  // Any other field: not stored.
  template <class T>
  void Member(const std::string& name, T& /*field*/, std::optional<SDefAttribute> = std::nullopt) {
    Unsupported(name);
  }

 private:
  void Unsupported(const std::string& name) {
    if (mode_ == Mode::Read) ReportUnsupportedMember(name);
  }
  Mode mode_;
  StorageBase* sb_;
  const std::string& key_;
};

class SStruct : public SBase {
 public:
  static constexpr const char* ConnctFormat = "{0}_{1}";

  void Read() override {
    SFields f(SFields::Mode::Read, sb, key);
    Describe(f);
  }
  // Members write themselves when their values change.
  void Write() override {}
  void Delete() override {
    SFields f(SFields::Mode::Delete, sb, key);
    Describe(f);
  }

 protected:
  virtual void Describe(SFields& fields) = 0;
};

}  // namespace TarvoBasic::Common
