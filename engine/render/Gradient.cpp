#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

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

}  // namespace engine
