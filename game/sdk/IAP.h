// The native purchase facade ("tj.IAP.ExApi"): purchase, query of owned products and
// consumption. Off Android a purchase succeeds at once (Reward) and the rest do nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/CallbackInfo.h"

namespace TJ::IAP {

struct Product {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> description;
  float price = 0;
  bool restore = false;
  bool subs = false;
};

struct Order {
  // 100-nanosecond ticks since 0001-01-01 00:00 at the 1970 epoch.
  static constexpr int64_t kUnixEpochTicks = 621355968000000000;
  static int64_t TicksOf(std::chrono::system_clock::time_point time);

  std::optional<std::string> id;
  int64_t date = 0;  // the order time in ticks; written as a decimal text
};

struct Param {
  std::shared_ptr<CallbackInfo> cbi = std::make_shared<CallbackInfo>();
  Product product;
  Order order;
};

class Api {
 public:
  static constexpr const char* kJavaClass = "tj.IAP.ExApi";

  static void Purchase(const Param& param);
  // Owned products arrive as a one-argument Complete handler taking std::vector<Param>.
  static void QueryAll(const Param& param);
  static void Consume(const Param& param);
  static bool exist();

  // The JSON text of `param`; registers its handler set under a fresh identifier each time.
  static std::string Param2Json(const Param& param);
  // The owned products of a native Complete answer (a JSON array of such texts); elements
  // that are no object are skipped with a log line, and nothing comes of a text that is no array.
  static std::optional<std::vector<Param>> ParseOwned(const std::string& json);
};

}  // namespace TJ::IAP
