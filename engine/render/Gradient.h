// A colour over 0..1 from colour keys and alpha keys (each linear between keys,
// held flat beyond the first and last), as trails and particles use it.
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

struct Gradient {
  struct ColorKey {
    glm::vec3 color;
    float time;
  };
  struct AlphaKey {
    float alpha;
    float time;
  };
  std::vector<ColorKey> colorKeys{{glm::vec3(1), 0}, {glm::vec3(1), 1}};
  std::vector<AlphaKey> alphaKeys{{1, 0}, {1, 1}};

  static Gradient Solid(const glm::vec4& c);
  // From `a` at 0 to `b` at 1.
  static Gradient Between(const glm::vec4& a, const glm::vec4& b);
  // Keys in any order; they are sorted by time.
  void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);

  // Inline: trails and particles evaluate one for each of tens of thousands of points a frame.
  glm::vec4 Evaluate(float t) const {
    const glm::vec3 c = Sample(colorKeys, t, glm::vec3(1), [](const ColorKey& k) { return k.color; });
    const float a = Sample(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return glm::vec4(c, a);
  }

 private:
  template <class Key, class Value, class Get>
  static Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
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
};

}  // namespace engine
