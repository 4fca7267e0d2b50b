// The native analytics facade ("tj.GSA.ExApi"): twelve calls of one form, each sending a
// parameter object as JSON. Off Android the JSON text goes to the engine log instead.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace TJ::GSA {

struct Param {
  std::optional<std::string> id;  // the event name
  std::map<std::string, std::string> dic;
  float cash = 0;
  float coin = 0;
  int32_t amount = 0;
  float price = 0;
  int32_t source = 0;
};

class Api {
 public:
  static constexpr const char* kJavaClass = "tj.GSA.ExApi";

  static void Event(const Param& param);
  static void EventBegin(const Param& param);
  static void EventEnd(const Param& param);
  static void PageBegin(const Param& param);
  static void PageEnd(const Param& param);
  static void LevelStart(const Param& param);
  static void LevelFinish(const Param& param);
  static void LevelFail(const Param& param);
  static void Pay(const Param& param);
  static void Buy(const Param& param);
  static void Use(const Param& param);
  static void Bonus(const Param& param);

  static std::string Param2Json(const Param& param);
};

}  // namespace TJ::GSA
