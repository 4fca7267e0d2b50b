#include "engine/render/Gradient.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {
namespace {
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return glm::mix(get(keys[i - 1]), get(keys[i]), f);
    }
  }
  return get(keys.back());
}
}  // namespace

Gradient Gradient::Solid(const glm::vec4& c) { return Between(c, c); }

Gradient Gradient::Between(const glm::vec4& a, const glm::vec4& b) {
  Gradient g;
  g.colorKeys = {{glm::vec3(a), 0}, {glm::vec3(b), 1}};
  g.alphaKeys = {{a.w, 0}, {b.w, 1}};
  return g;
}

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
  std::stable_sort(colors.begin(), colors.end(), byTime);
  std::stable_sort(alphas.begin(), alphas.end(), byTime);
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
}

glm::vec4 Gradient::Evaluate(float t) const {
  glm::vec3 c = Sample(colorKeys, t, glm::vec3(1), [](const ColorKey& k) { return k.color; });
  float a = Sample(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return glm::vec4(c, a);
}

}  // namespace engine
