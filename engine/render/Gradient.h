// A colour over 0..1 from colour keys and alpha keys (each linear between keys,
// held flat beyond the first and last), as trails and particles use it.
#pragma once

#include <cstdint>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Gradient {
 public:
  struct ColorKey {
    glm::vec3 color;
    float time;
  };
  struct AlphaKey {
    float alpha;
    float time;
  };

  // White throughout.
  Gradient() = default;
  static Gradient Solid(const glm::vec4& c);
  // From `a` at 0 to `b` at 1.
  static Gradient Between(const glm::vec4& a, const glm::vec4& b);
  // Keys in any order; they are sorted by time.
  void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);

  // Sorted by time.
  std::span<const ColorKey> ColorKeys() const {
    return more_ ? std::span<const ColorKey>(more_->colors) : std::span<const ColorKey>(colors_, colorCount_);
  }
  std::span<const AlphaKey> AlphaKeys() const {
    return more_ ? std::span<const AlphaKey>(more_->alphas) : std::span<const AlphaKey>(alphas_, alphaCount_);
  }

  // Inline: trails and particles evaluate one for each of tens of thousands of points a frame.
  glm::vec4 Evaluate(float t) const {
    const glm::vec3 c = Sample(ColorKeys(), t, glm::vec3(1), [](const ColorKey& k) { return k.color; });
    const float a = Sample(AlphaKeys(), t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return glm::vec4(c, a);
  }

 private:
  template <class Key, class Value, class Get>
  static Value Sample(std::span<const Key> keys, float t, Value fallback, Get get) {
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

  // Up to two keys of each kind (what nearly every gradient has) stay inside it: the
  // thousands of trails evaluated a frame read their keys from memory they are reading
  // anyway. More go to a shared block that copies of the gradient keep pointing at.
  static constexpr size_t kInline = 2;
  struct More {
    std::vector<ColorKey> colors;
    std::vector<AlphaKey> alphas;
  };
  ColorKey colors_[kInline] = {{glm::vec3(1), 0}, {glm::vec3(1), 1}};
  AlphaKey alphas_[kInline] = {{1, 0}, {1, 1}};
  uint8_t colorCount_ = 2, alphaCount_ = 2;
  std::shared_ptr<const More> more_;
};

}  // namespace engine
