// A colour over 0..1 from colour keys and alpha keys (each linear between keys,
// held flat beyond the first and last), as trails and particles use it.
#pragma once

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

  glm::vec4 Evaluate(float t) const;
};

}  // namespace engine
