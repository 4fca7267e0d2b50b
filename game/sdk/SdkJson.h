// Small JSON helpers shared by the native facades' serialisers.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Json.h"

namespace TJ {

// A text that may be absent: the string, or JSON null.
inline engine::OrderedJson NullableText(const std::optional<std::string>& text) {
  return text ? engine::OrderedJson(*text) : engine::OrderedJson(nullptr);
}

// A float as the shortest decimal that reads back as it (0.1f is written 0.1, not 0.100000001).
double ShortestDouble(float value);

}  // namespace TJ
