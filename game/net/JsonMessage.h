// Messages of the HTTP message channel: IMessage turns a message into bytes and back;
// JsonMessage writes its public fields as JSON, keyed by name in declaration order.
// C++ has no reflection, so a message lists its fields once in Fields():
//
//   struct GameRankNickName : JsonMessage {
//     static constexpr MessageIDAttribute ID{2, 8};
//     int KindID = 19;
//     std::string NickName;
//     void Fields(JsonFields& f) override { f.Field("KindID", KindID); f.Field("NickName", NickName); }
//   };
//
// Nested records (array elements) are plain structs with the same Fields() member.
#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace TarvoBasic::Common {

using Bytes = std::vector<uint8_t>;

// The (main, sub) identifier of a message class; picks its URL and routes its answer.
struct MessageIDAttribute {
  uint32_t main;
  uint32_t sub;
};

class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual void ToData(Bytes& out) = 0;
  virtual void FromData(const Bytes& data) = 0;
};

class JsonFields;

template <class T>
concept JsonRecord = requires(T& t, JsonFields& f) {
  t.Fields(f);
};

// Visits a record's fields to write them into, or read them from, a JSON object.
// Reading leaves a field that the text lacks at its current value.
class JsonFields {
 public:
  explicit JsonFields(nlohmann::ordered_json& out) : out_(&out) {}
  explicit JsonFields(const nlohmann::json& in) : in_(&in) {}

  // Why a text does not fit a record, with the place: "list[2].Num: 1e+300 is out of range".
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  template <class T>
  void Field(const char* name, T& v) {
    if (out_) {
      (*out_)[name] = ToJson(v);
    } else if (auto it = in_->find(name); it != in_->end()) {
      try {
        FromJson(*it, v);
      } catch (const Error& e) {
        throw Within(name, e);
      }
    }
  }

  template <class T>
  static nlohmann::ordered_json ToJson(T& v) {
    if constexpr (JsonRecord<T>) {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      JsonFields f(o);
      v.Fields(f);
      return o;
    } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>) {
      nlohmann::ordered_json a = nlohmann::ordered_json::array();
      for (auto& e : v) a.push_back(ToJson(e));
      return a;
    } else {
      return nlohmann::ordered_json(v);
    }
  }

  // Throws Error on a value of the wrong kind or a number outside the field's type.
  template <class T>
  static void FromJson(const nlohmann::json& j, T& v) {
    if constexpr (JsonRecord<T>) {
      if (!j.is_object()) throw Error(": expected an object, found " + std::string(j.type_name()));
      JsonFields f(j);
      v.Fields(f);
    } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>) {
      if (!j.is_array()) throw Error(": expected an array, found " + std::string(j.type_name()));
      v.clear();
      for (size_t i = 0; i < j.size(); ++i) {
        try {
          FromJson(j[i], v.emplace_back());
        } catch (const Error& e) {
          throw Within("[" + std::to_string(i) + "]", e);
        }
      }
    } else {
      std::optional<T> got = engine::JsonAs<T>(j);
      if (!got) {
        if (j.is_number() && std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
          throw Error(
              ": " + j.dump() +
              (std::is_integral_v<T> && j.is_number_float() && std::trunc(j.get<double>()) != j.get<double>()
                   ? " is not a whole number"
                   : " is out of range"));
        throw Error(": expected " + std::string(ExpectedKind<T>()) + ", found " + j.type_name());
      }
      v = std::move(*got);
    }
  }

 private:
  template <class T>
  static constexpr const char* ExpectedKind() {
    if constexpr (std::is_same_v<T, bool>) return "a boolean";
    if constexpr (std::is_same_v<T, std::string>) return "a string";
    if constexpr (std::is_arithmetic_v<T>) return "a number";
    return "a value of another kind";
  }

  // `e` one level further in: "Num: ..." within "[2]" within "list" reads "list[2].Num: ...".
  static Error Within(const std::string& place, const Error& e) {
    const char* inner = e.what();
    return Error(place + (inner[0] == ':' || inner[0] == '[' ? "" : ".") + inner);
  }

  nlohmann::ordered_json* out_ = nullptr;
  const nlohmann::json* in_ = nullptr;
};

void LogMessageError(const std::string& text);

class JsonMessage : public IMessage {
 public:
  virtual void Fields(JsonFields& f) = 0;

  void ToData(Bytes& out) override { out = GetBytes(); }
  void FromData(const Bytes& /*data*/) override {}
  Bytes GetBytes() { return Serialize(*this); }

  template <JsonRecord T>
  static Bytes Serialize(T& obj) {
    std::string text = JsonFields::ToJson(obj).dump();
    return Bytes(text.begin(), text.end());
  }

  // Nothing when the bytes are absent or are not the JSON of a T (logged on "net").
  template <JsonRecord T>
  static std::optional<T> Deserialize(const Bytes* bytes) {
    if (!bytes) return std::nullopt;
    try {
      nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end());
      T obj{};
      JsonFields::FromJson(j, obj);
      return obj;
    } catch (const nlohmann::json::exception& e) {
      LogMessageError(std::string("Deserialize failed: ") + e.what());
      return std::nullopt;
    } catch (const JsonFields::Error& e) {
      // A field's place starts the text; a whole-text mismatch starts with ": ".
      const char* what = e.what();
      LogMessageError(std::string("Deserialize failed: ") + (what[0] == ':' ? what + 2 : what));
      return std::nullopt;
    }
  }
};

}  // namespace TarvoBasic::Common
